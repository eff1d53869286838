// The Paper Config dialog driven by the scripted user: what it shows at opening, the edit filters,
// the sliders, the lists, Reset To Defaults, and what OK and Cancel leave in current_tuning.
#include <map>
#include <optional>
#include <ostream>

#include "paper_dialogs_fixture.h"
#include "pngwrite/png_writer.h"
#include "properties/dlg_detail_setting.h"

namespace {

using namespace paper_dialogs_test;
using namespace zwin::control;
namespace u = zwin::control::user;

constexpr int reset_button = 1031, cut_list = 1032, thick_edit = 1033, ink_slider = 1034, feed_edit = 1035,
              ink_edit = 1036, delay_edit = 1037, delay_slider = 1038, feed_slider = 1039, vacuum_slider = 1040,
              gap_list = 1041, roller_list = 1042;

// What the dialog shows: the four edits, the four sliders and the three lists.
struct Shown {
  std::string ink, delay, feed, thick;
  int ink_pos, delay_pos, feed_pos, vacuum_pos;
  int cut, gap, roller;
  bool operator==(const Shown&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << "edits \"" << s.ink << "\" \"" << s.delay << "\" \"" << s.feed << "\" \"" << s.thick << "\" sliders "
             << s.ink_pos << " " << s.delay_pos << " " << s.feed_pos << " " << s.vacuum_pos << " lists " << s.cut << " "
             << s.gap << " " << s.roller;
}

}  // namespace

// Printed by gtest in failures.
void PrintTo(const PaperConfigTuning& t, std::ostream* out) {
  *out << "{ink " << t.inkdensity << " delay " << t.delaytime << " feed " << t.feedoffset << " vacuum " << t.vacuum
       << " cut " << t.adjustmode << " thick " << t.paperthick << " gap " << t.gap << " roller " << t.roller << "}";
}

namespace {

// The dialog, observed when OK or Cancel ends it.
class ObservedPaperConfig : public CDlgDetailSetting {
 public:
  std::optional<Shown> shown;
  PaperConfigTuning values{};  // the dialog's value members
  std::map<int, DWORD> carets;  // the caret (end of the selection) of each edit
  std::string dump;
  Picture picture;

 protected:
  void OnOK() override {
    observe();
    CDlgDetailSetting::OnOK();
  }
  void OnCancel() override {
    observe();
    CDlgDetailSetting::OnCancel();
  }

 private:
  int position(int slider) const { return static_cast<int>(SendDlgItemMessage(slider, TBM_GETPOS)); }
  int selection(int list) const { return static_cast<int>(SendDlgItemMessage(list, CB_GETCURSEL)); }
  void observe() {
    shown = Shown{text_of(m_hWnd, ink_edit),  text_of(m_hWnd, delay_edit),  text_of(m_hWnd, feed_edit),
                  text_of(m_hWnd, thick_edit), position(ink_slider),        position(delay_slider),
                  position(feed_slider),       position(vacuum_slider),     selection(cut_list),
                  selection(gap_list),         selection(roller_list)};
    values = {m_ink_density, m_delay_time, m_feed_offset, m_vacuum, m_cut_mode, m_paper_thick, m_platen_gap, m_eject_roller};
    for (int edit : {ink_edit, delay_edit, feed_edit, thick_edit}) {
      DWORD end = 0;
      SendDlgItemMessage(edit, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&end));
      carets[edit] = end;
    }
    dump = dump_window(m_hWnd);
    picture = render_window(m_hWnd);
  }
};

// Values apart from every default, so a field that is not shown or not taken back shows.
constexpr PaperConfigTuning some_tuning{-20, 12, 35, 3, 2, 7, 4, 1};

class PaperConfigTest : public DriverDialogTest {
 protected:
  INT_PTR run(const std::vector<UserAction>& steps) {
    script(steps);
    return dialog.DoModal();
  }
  ObservedPaperConfig dialog;
};

TEST_F(PaperConfigTest, OpensWithTheValuesOfThePaperShown) {
  current_tuning = some_tuning;
  EXPECT_EQ(run({u::key(VK_ESCAPE)}), IDCANCEL);
  ASSERT_TRUE(dialog.shown);
  EXPECT_EQ(*dialog.shown, (Shown{"-20", "12", "35", "7", -20, 12, 35, 3, 2, 4, 1}));
  EXPECT_EQ(dialog.values, some_tuning);
  // The sliders' set-up and the edits' limits, as the dump tells them.
  for (const char* expected :
       {"1034 trackbar \"\" enabled visible range -50..50 position -20 tick frequency 50 page size 1",
        "1038 trackbar \"\" enabled visible range 0..50 position 12 tick frequency 1 page size 1",
        "1039 trackbar \"\" enabled visible range -70..70 position 35 tick frequency 70 page size 1",
        "1040 trackbar \"\" enabled visible range 0..4 position 3 tick frequency 1 page size 1",
        "1036 edit \"-20\" enabled visible limit 3", "1037 edit \"12\" enabled visible limit 2",
        "1035 edit \"35\" enabled visible limit 3", "1033 edit \"7\" enabled visible limit 2",
        "item 2 \"Thick Paper, Fast\"", "item 4 \"Narrow\"", "item 3 \"No Roller-Roll Normal\""})
    EXPECT_NE(dialog.dump.find(expected), std::string::npos) << expected << "\n" << dialog.dump;

  // A picture and the dump for people to look at (build/gui-pictures/paper_config.*).
  auto folder = test_support::build_path("gui-pictures");
  std::filesystem::create_directories(folder);
  std::string error;
  EXPECT_TRUE(pngwrite::write_png((folder / "paper_config.png").string(), dialog.picture.width, dialog.picture.height,
                                  dialog.picture.pixels, &error))
      << error;
  test_support::write_file(folder / "paper_config.txt", dialog.dump);
}

TEST_F(PaperConfigTest, ValuesOutsideTheRangesAreClampedWhenShown) {
  current_tuning = {99, 60, -90, 0, 7, 0, 0, 0};
  EXPECT_EQ(run({u::click(IDOK)}), IDOK);
  EXPECT_EQ(*dialog.shown, (Shown{"50", "50", "-70", "1", 50, 50, -70, 0, -1, 0, 0}));
  // A list row outside its list is kept as it was.
  EXPECT_EQ(current_tuning, (PaperConfigTuning{50, 50, -70, 0, 7, 1, 0, 0}));
}

TEST_F(PaperConfigTest, OkGivesTheValuesBackAndCancelKeepsThem) {
  const std::vector<UserAction> edits = {u::drag(ink_slider, 20),  u::replace_text(delay_edit, u"30"),
                                         u::replace_text(feed_edit, u"-15"), u::drag(vacuum_slider, 4),
                                         u::select(cut_list, 3),    u::replace_text(thick_edit, u"9"),
                                         u::select(gap_list, 1),    u::select(roller_list, 2)};
  const PaperConfigTuning edited{20, 30, -15, 4, 3, 9, 1, 2};
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    current_tuning = some_tuning;
    std::vector<UserAction> steps = edits;
    steps.push_back(ok ? u::click(IDOK) : u::click(IDCANCEL));
    ObservedPaperConfig run_dialog;
    script(steps);
    EXPECT_EQ(run_dialog.DoModal(), ok ? IDOK : IDCANCEL);
    EXPECT_EQ(run_dialog.values, edited);
    EXPECT_EQ(current_tuning, ok ? edited : some_tuning);
  }
}

struct FilterCase {
  const char* what;
  int edit;
  std::u16string typed;
  std::string text;  // what the edit shows afterwards
  int value;         // the field's value afterwards, which OK stores
  int slider;        // the slider's position afterwards (0: the field has none)
};

// From ink 10, delay 5, feed 10, thickness 3.
const FilterCase filter_cases[] = {
    {"a lone minus stays, the value too", ink_edit, u"-", "-", 10, 10},
    {"a minus after a digit is cut off", ink_edit, u"5-", "5", 5, 5},
    // The slider moved, and its next paint writes its position back as a plain number.
    {"a plus sign goes when the slider repaints", ink_edit, u"+7", "7", 7, 7},
    {"below the range: the low bound", ink_edit, u"-99", "-50", -50, -50},
    {"typing stops at three characters", ink_edit, u"1234", "50", 50, 50},
    {"a letter first empties the edit", ink_edit, u"x", "", 10, 10},
    {"no sign in drying time", delay_edit, u"-", "", 5, 5},
    {"a letter after a digit is cut off", delay_edit, u"7a", "7", 7, 7},
    {"above the range: the high bound", feed_edit, u"99", "70", 70, 70},
    {"no sign in thickness", thick_edit, u"-", "", 3, 0},
    {"thickness 0 becomes 1", thick_edit, u"0", "1", 1, 0},
    {"thickness 20 becomes 15", thick_edit, u"20", "15", 15, 0},
};

int value_of(const PaperConfigTuning& t, int edit) {
  switch (edit) {
    case ink_edit: return t.inkdensity;
    case delay_edit: return t.delaytime;
    case feed_edit: return t.feedoffset;
    default: return t.paperthick;
  }
}
int slider_of(const Shown& s, int edit) {
  switch (edit) {
    case ink_edit: return s.ink_pos;
    case delay_edit: return s.delay_pos;
    case feed_edit: return s.feed_pos;
    default: return 0;
  }
}
std::string text_in(const Shown& s, int edit) {
  switch (edit) {
    case ink_edit: return s.ink;
    case delay_edit: return s.delay;
    case feed_edit: return s.feed;
    default: return s.thick;
  }
}

TEST_F(PaperConfigTest, EditFiltersCorrectTheTextInPlace) {
  for (const auto& c : filter_cases) {
    SCOPED_TRACE(c.what);
    current_tuning = {10, 5, 10, 0, 0, 3, 0, 0};
    ObservedPaperConfig run_dialog;
    script({u::replace_text(c.edit, c.typed), u::click(IDOK)});
    ASSERT_EQ(run_dialog.DoModal(), IDOK);
    EXPECT_EQ(text_in(*run_dialog.shown, c.edit), c.text);
    EXPECT_EQ(value_of(current_tuning, c.edit), c.value);
    EXPECT_EQ(slider_of(*run_dialog.shown, c.edit), c.slider);
  }
}

TEST_F(PaperConfigTest, ClampingMovesTheCaretToTheEnd) {
  script({u::replace_text(feed_edit, u"99"), u::click(IDOK)});
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.carets[feed_edit], 2u);
}

TEST_F(PaperConfigTest, EditsFollowTheirSliders) {
  current_tuning = {0, 5, 0, 0, 0, 1, 0, 0};
  EXPECT_EQ(run({u::drag(ink_slider, -30), u::key_on(delay_slider, VK_RIGHT), u::key_on(delay_slider, VK_RIGHT),
                 u::key_on(feed_slider, VK_END), u::key_on(vacuum_slider, VK_RIGHT), u::click(IDOK)}),
            IDOK);
  EXPECT_EQ(*dialog.shown, (Shown{"-30", "7", "70", "1", -30, 7, 70, 1, 0, 0, 0}));
  // The suction value follows the slider only when the mouse lets it go.
  EXPECT_EQ(current_tuning, (PaperConfigTuning{-30, 7, 70, 0, 0, 1, 0, 0}));

  ObservedPaperConfig dragged;
  script({u::drag(vacuum_slider, 3), u::click(IDOK)});
  ASSERT_EQ(dragged.DoModal(), IDOK);
  EXPECT_EQ(current_tuning.vacuum, 3);
}

struct ResetCase {
  int row;
  int paper_thick;
};

TEST_F(PaperConfigTest, ResetToDefaultsShowsThePapersDefaultsUntilOk) {
  // Enhanced Matte (matte black), Archival Matte (photo black), Premium Luster, Plain Paper,
  // Singleweight Matte at 720 dpi, Premium Semigloss at 720 dpi, and a row outside the table,
  // which falls back to the first row.
  const ResetCase cases[] = {{5, 2}, {14, 2}, {16, 3}, {0, 1}, {39, 1}, {50, 3}, {-1, 1}};
  for (const auto& c : cases) {
    for (bool ok : {false, true}) {
      SCOPED_TRACE("row " + std::to_string(c.row) + (ok ? " OK" : " Cancel"));
      current_tuning = some_tuning;
      current_row = c.row;
      ObservedPaperConfig run_dialog;
      script({u::click(reset_button), ok ? u::click(IDOK) : u::key(VK_ESCAPE)});
      run_dialog.DoModal();
      std::string thick = std::to_string(c.paper_thick);
      EXPECT_EQ(*run_dialog.shown, (Shown{"0", "0", "0", thick, 0, 0, 0, 0, 0, 0, 0}));
      const PaperConfigTuning defaults{0, 0, 0, 0, 0, c.paper_thick, 0, 0};
      EXPECT_EQ(current_tuning, ok ? defaults : some_tuning);
    }
  }
}

TEST(WideStringLength, CountsTheCharactersBeforeTheFirstZero) {
  EXPECT_EQ(wide_string_length(u""), 0);
  EXPECT_EQ(wide_string_length(u"-50"), 3);
  EXPECT_EQ(wide_string_length(u"ab\0cd"), 2);
  EXPECT_EQ(wide_string_length(nullptr), 0);
}

}  // namespace
