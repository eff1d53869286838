// Export... and Import... of the Custom Properties dialog: when each is refused and with which
// message, what is copied where, and what an import changes in the dialog and the paper blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "afx/afxdlgs.h"
#include "custom_dialog_fixture.h"
#include "definitions_fixture.h"
#include "win/control.h"

namespace {

using namespace custom_dialog_test;
using namespace zwin::control;
namespace u = zwin::control::user;
using test_support::read_file;
using test_support::wide;
using test_support::write_file;

// Control identifiers of the Import... and Export... buttons, the button that opens Paper Config,
// and the paper list, which the scripted user clicks or selects by these numbers.
constexpr int import_button = 1033, export_button = 1034, paper_config = 1032, paper_list = 1002;
// Every error box of these tests must carry this caption, and both file dialogs this filter;
// messages() and the dialog checks compare against them.
const std::u16string caption = u"Custom Properties Error";
const std::u16string filter = u"Advanced Definitions (zarvo100.px_)|*.px_||";

// Formats a tuning into the text of one paper block, so a block of the golden document can be
// found and swapped as text; the buffer holds formatted_block_size characters.
std::string fields(const PaperTuning& t) {
  char text[formatted_block_size];
  FormatPaperTuning(text, sizeof text, t);
  return text;
}

// The golden document with paper 01 of the 360 dpi section holding other values.
std::string document_with_paper01(const PaperTuning& t) {
  // The fields {1, 1, 0, 0, 0, 0, 0, 1, 0, 0} are paper 01's defaults; since replace_after starts
  // at "<dpi360>", only the 360 dpi block changes, even if other sections hold the same text.
  return definitions_test::replace_after(definitions_test::golden_document(), "<dpi360>",
                                         fields(PaperTuning{1, 1, 0, 0, 0, 0, 0, 1, 0, 0}), fields(t));
}

// Upper-cases byte by byte; the cast to unsigned char keeps toupper defined for bytes above 127.
// Used to build a path that differs from the drivers folder only in letter case.
std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// elsewhere() is a sibling of the drivers folder, so a file chosen there is outside the driver's
// own folder.
class ExportImportTest : public CustomDialogTest {
 protected:
  std::filesystem::path elsewhere() const { return folder().parent_path() / "elsewhere"; }
  // The messages shown, as text.
  static std::vector<std::u16string> messages() {
    std::vector<std::u16string> texts;
    for (const auto& box : message_boxes()) {
      EXPECT_EQ(box.caption, caption);
      EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONERROR));
      texts.push_back(box.text);
    }
    return texts;
  }

  // The host's settings, kept across the runs of one test: values stored by an OK in one run are
  // what the next run opens with.
  HostDefinition host_;
};

// ---- Export ----

TEST_F(ExportImportTest, ExportIsRefusedUntilOkHasConfirmedTheSettings) {
  // Filled by the callback with the dialog's window, so the box's owner can be checked against it
  // after the run.
  HWND shown_by = nullptr;
  ASSERT_EQ(run(host_, {u::click(export_button), u::click(IDCANCEL)}, [&](ObservedDialog& d) { shown_by = d.m_hWnd; }),
            IDCANCEL);
  // One box and no file dialog: the refusal comes before any folder is asked for.
  ASSERT_EQ(message_boxes().size(), 1u);
  EXPECT_EQ(message_boxes()[0].owner, shown_by);  // the box belongs to the dialog
  EXPECT_EQ(messages(), std::vector<std::u16string>{u"You cannot export until the Custom Properties settings have been "
                                                    u"set.\n\nPush the OK button to close Custom Properties,\nthen "
                                                    u"re-open Custom Properties to export."});
  EXPECT_TRUE(afx::control::file_dialogs().empty());

  // After OK and a reopening it is allowed; a change of the paper refuses it again.
  ASSERT_EQ(run(host_, {u::click(IDOK)}), IDOK);
  clear_message_boxes();
  ASSERT_EQ(run(host_, {u::select(paper_list, 3), u::click(export_button), u::click(IDCANCEL)}), IDCANCEL);
  EXPECT_EQ(message_boxes().size(), 1u);
  EXPECT_TRUE(afx::control::file_dialogs().empty());
}

// Only the folder of the chosen path is used; the copy keeps the driver's file name, so "mine.px_"
// is never created and an older zarvo100.px_ there is replaced.
TEST_F(ExportImportTest, ExportCopiesTheFileUnderItsOwnNameIntoTheChosenFolder) {
  ASSERT_EQ(run(host_, {u::click(IDOK)}), IDOK);
  std::string file = read_file(definitions_file());
  write_file(elsewhere() / "zarvo100.px_", "an older export");
  ASSERT_EQ(run(host_, {u::click(export_button), u::choose_file(wide(elsewhere() / "mine.px_")), u::click(IDCANCEL)}),
            IDCANCEL);
  EXPECT_TRUE(message_boxes().empty());
  EXPECT_EQ(read_file(elsewhere() / "zarvo100.px_"), file);  // overwritten without a question
  EXPECT_FALSE(std::filesystem::exists(elsewhere() / "mine.px_"));

  // A save dialog, as open is false, with the fixed name, extension, filter and flags, no parent
  // window, and the vista style.
  ASSERT_EQ(afx::control::file_dialogs().size(), 1u);
  const auto& d = afx::control::file_dialogs()[0];
  EXPECT_FALSE(d.open);
  EXPECT_EQ(d.default_extension, u"px_");
  EXPECT_EQ(d.file_name, u"zarvo100.px_");
  EXPECT_EQ(d.filter, filter);
  EXPECT_EQ(d.flags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
  EXPECT_EQ(d.parent, nullptr);
  EXPECT_EQ(d.size, 0u);
  EXPECT_TRUE(d.vista_style);
  EXPECT_EQ(d.initial_dir, u"c:\\");
  EXPECT_EQ(d.title, u"Select Folder");
}

TEST_F(ExportImportTest, ExportIntoTheDriversFolderOrNowhereIsRefused) {
  ASSERT_EQ(run(host_, {u::click(IDOK)}), IDOK);
  std::string file = read_file(definitions_file());
  // Three refusals: the drivers folder itself, the same folder spelled in upper case, which must
  // still be recognised as the drivers folder, and a folder that does not exist, where the copy
  // fails; each gives the same message.
  const std::filesystem::path refused[] = {
      folder() / "mine.px_",
      folder().parent_path() / upper(folder().filename().string()) / "zarvo100.px_",  // other letter case
      elsewhere() / "missing" / "zarvo100.px_",  // a folder that does not exist: the copy fails
  };
  for (const auto& path : refused) {
    SCOPED_TRACE(path.string());
    clear_message_boxes();
    // Each run ends with OK, and after each the driver's own file is unchanged.
    ASSERT_EQ(run(host_, {u::click(export_button), u::choose_file(wide(path)), u::click(IDOK)}), IDOK);
    EXPECT_EQ(messages(), std::vector<std::u16string>{u"The selected folder cannot be used for export."});
    EXPECT_EQ(read_file(definitions_file()), file);
  }
  // Cancel in the file dialog: no message, nothing copied.
  clear_message_boxes();
  // answer(IDCANCEL) closes the file dialog unanswered; elsewhere() is never created, so no copy
  // began.
  ASSERT_EQ(run(host_, {u::click(export_button), u::answer(IDCANCEL), u::click(IDOK)}), IDOK);
  EXPECT_TRUE(message_boxes().empty());
  EXPECT_FALSE(std::filesystem::exists(elsewhere()));
}

// ---- Import ----

struct RefusedImport {
  // Names the case in failure output.
  const char* what;
  std::string name;     // the file chosen in the folder "elsewhere"; "" for the driver's own file
  std::string content;  // written there first, unless "missing"
  std::u16string message;
};

// Each case must end with exactly its one message, the driver's file still golden, the gamma shown
// as 0 and the 360 dpi paper 0 block at its defaults.
TEST_F(ExportImportTest, ImportRefusesWithItsMessageAndChangesNothing) {
  const std::string valid = document_with_paper01({2, 0, 9, 9, 9, 1, 1, 9, 1, 1});
  // valid differs from the golden document only in paper 01, so a case refused for its name or its
  // contents could not pass as an import that changed nothing.
  const RefusedImport cases[] = {
      {"the driver's own file, in other letter case", "", "", u"You cannot import the selected file."},
      {"a valid document of another name", "other.px_", valid, u"You cannot import this kind of file."},
      {"a file that cannot be opened", "zarvo100.px_", "missing", u"The selected file cannot be read."},
      {"an empty file", "zarvo100.px_", "", u"Contents of the selected file are incorrect."},
      {"a document without its root's end", "zarvo100.px_", valid.substr(0, valid.size() - 9),
       u"Contents of the selected file are incorrect."},
      {"a valid document too large for the text buffer", "zarvo100.px_", valid + std::string(40000, ' '),
       u"Contents of the selected file are incorrect."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::path chosen =
        c.name.empty() ? folder().parent_path() / upper(folder().filename().string()) / "zarvo100.px_" : elsewhere() / c.name;
    // Nothing is written for the driver's own file; for "missing" any file left by an earlier case
    // is removed so the open fails.
    if (!c.name.empty() && c.content != "missing") write_file(chosen, c.content);
    if (c.content == "missing") std::filesystem::remove(chosen);
    clear_message_boxes();
    ASSERT_EQ(run(host_, {u::click(import_button), u::choose_file(wide(chosen)), u::click(IDCANCEL)}), IDCANCEL);
    EXPECT_EQ(messages(), std::vector<std::u16string>{c.message});
    EXPECT_EQ(read_file(definitions_file()), definitions_test::golden_document());
    EXPECT_EQ(dialog().at_cancel.gamma_mode, 0);
    PaperTuning block{};
    // A result of 1 is what the other tests expect for a block that parses; the block must still
    // hold paper 01's defaults, so a refused import touched no block.
    ASSERT_EQ(ParsePaperTuning(PaperBlockBuffer(360.0, 0, 0), block), 1);
    EXPECT_EQ(block, (PaperTuning{1, 1, 0, 0, 0, 0, 0, 1, 0, 0}));
  }
  const auto& d = afx::control::file_dialogs().back();
  EXPECT_TRUE(d.open);
  EXPECT_EQ(d.default_extension, u"px_");
  EXPECT_EQ(d.file_name, u"*.px_");
  EXPECT_EQ(d.filter, filter);
  EXPECT_EQ(d.flags, static_cast<DWORD>(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY));
  EXPECT_EQ(d.parent, nullptr);
  EXPECT_EQ(d.initial_dir, u"c:\\");
  EXPECT_EQ(d.title, u"Select Advanced Definitions File to Import");
}

// The bothway of 1 set in the host must give way to the imported 0.
TEST_F(ExportImportTest, ImportReplacesTheFileAndShowsTheSelectedPapersValues) {
  host_.set(u"BothSideProcess_360", 1);
  // Confirmed by an OK before, which the import leaves as it is.
  ASSERT_EQ(run(host_, {u::click(IDOK)}), IDOK);
  const std::string imported = document_with_paper01({1, 0, 12, 3, -4, 2, 1, 5, 3, 2});
  // An upper-case name is accepted, so the name check ignores letter case.
  write_file(elsewhere() / "ZARVO100.PX_", imported);
  std::filesystem::path export_folder = folder().parent_path() / "exported";
  std::filesystem::create_directories(export_folder);
  // After the import, Paper Config is opened and closed with Escape, then Export runs; it is
  // allowed because the OK before confirmed the settings and the import does not take that back.
  ASSERT_EQ(run(host_, {u::click(import_button), u::choose_file(wide(elsewhere() / "ZARVO100.PX_")),
                        u::click(paper_config), u::key(VK_ESCAPE).in(133), u::click(export_button),
                        u::choose_file(wide(export_folder / "x.px_")), u::click(IDCANCEL)}),
            IDCANCEL);
  EXPECT_TRUE(message_boxes().empty());
  const Snapshot& at = dialog().at_cancel;
  EXPECT_EQ(at.gamma_mode, 1);
  // The imported gamma 1 selects row 1 of the gamma list.
  EXPECT_EQ(at.controls.at(1012).selection, 1);  // "1.8"
  EXPECT_EQ(at.both_side, 0);
  EXPECT_EQ(at.controls.at(1028).checked, 0);
  // The last eight imported fields reach the Paper Config values in the same order.
  EXPECT_EQ(at.tuning, (PaperConfigTuning{12, 3, -4, 2, 1, 5, 3, 2}));
  // The file and the blocks are the imported ones at once, and Cancel does not undo them.
  EXPECT_EQ(read_file(definitions_file()), imported);
  EXPECT_EQ(read_file(export_folder / "zarvo100.px_"), imported);
  PaperTuning block{};
  ASSERT_EQ(ParsePaperTuning(PaperBlockBuffer(360.0, 0, 0), block), 1);
  EXPECT_EQ(block, (PaperTuning{1, 0, 12, 3, -4, 2, 1, 5, 3, 2}));
}

// A gamma of 7 matches no list row, and a bothway of 5 is not one the check box shows.
TEST_F(ExportImportTest, AnImportedGammaOutsideTheListIsKeptAndWrittenByOk) {
  host_.set(u"BothSideProcess_360", 1);
  write_file(elsewhere() / "zarvo100.px_", document_with_paper01({7, 5, 0, 0, 0, 0, 0, 1, 0, 0}));
  ASSERT_EQ(run(host_, {u::click(import_button), u::choose_file(wide(elsewhere() / "zarvo100.px_")), u::click(IDOK)}),
            IDOK);
  // No gamma row is selected, and the check box keeps the host's 1; OK still stores the imported 7
  // and 5 in the host rather than values read from the controls.
  EXPECT_EQ(dialog().at_ok.controls.at(1012).selection, -1);
  EXPECT_EQ(dialog().at_ok.controls.at(1028).checked, 1);  // a bothway of 5 leaves the box alone
  EXPECT_EQ(host_.get(u"GammaMode_360"), 7);
  EXPECT_EQ(host_.get(u"BothSideProcess_360"), 5);
}

}  // namespace
