// The control handlers of the Custom Properties dialog: help, the colour-conversion boxes, the
// lists, the cartridge buttons, bidirectional printing and Cancel, and when each clears the flag
// that Export needs.
#include <gtest/gtest.h>

#include "custom_dialog_fixture.h"
#include "definitions_fixture.h"
#include "tvreg/tvreg.h"
#include "win/control.h"

namespace {

using namespace custom_dialog_test;
using test_support::write_file;
using zwin::control::user::click;
using zwin::control::user::key;
using zwin::control::user::select;

using ControlsTest = CustomDialogTest;

// The fields of one paper in the file's order.
std::string fields(const PaperTuning& t) {
  // FormatPaperTuning writes one paper's fields as text into a buffer of formatted_block_size, and
  // that text is what with_paper splices in and what the file tests compare against.
  char text[formatted_block_size];
  FormatPaperTuning(text, sizeof text, t);
  return text;
}

// Replaces the fields of one paper in one section of a definitions document with the text for t
// and returns the changed copy.
std::string with_paper(std::string document, const std::string& section, int paper, const PaperTuning& t) {
  char tag[16];
  std::snprintf(tag, sizeof tag, "<paper%02d>", paper);
  // The paper tag is searched for only after the section's opening tag, so the same paper number
  // in the other resolution section is left untouched.
  std::size_t at = document.find(tag, document.find("<" + section + ">"));
  std::size_t first = document.find("<gamma>", at);
  // The span replaced runs from the paper's first <gamma> tag through the end of the first
  // </roller> after it.
  std::size_t last = document.find("</roller>", first) + std::string("</roller>").size();
  document.replace(first, last - first, fields(t));
  return document;
}

// Reads back the block the dialog keeps for one paper of one resolution and cartridge, for example
// (1, 720, 0) for paper 02 of the matte-black list. A parse result other than 1 is recorded as a
// failure, and t is still returned, zero where parsing did not fill it.
PaperTuning block_of(int list_index, float resolution, int photo_black) {
  PaperTuning t{};
  EXPECT_EQ(ParsePaperTuning(PaperBlockBuffer(resolution, photo_black, list_index), t), 1);
  return t;
}

// Gamma and bidirectional come from the dialog's own members and the other eight from
// current_tuning, in PaperTuning's field order, so the result compares directly with a stored
// block.
PaperTuning shown(const Snapshot& at) {
  const PaperConfigTuning& c = at.tuning;
  return {at.gamma_mode, at.both_side, c.inkdensity, c.delaytime, c.feedoffset,
          c.vacuum,      c.adjustmode, c.paperthick, c.gap,       c.roller};
}

TEST_F(ControlsTest, OnlyTheHelpButtonOpensTheHelpFile) {
  HostDefinition host;
  // F1 and button 1003 are both sent, but exactly one help request is expected, so the F1 key must
  // not open the help file.
  ASSERT_EQ(run(host, {key(VK_F1), click(1003), click(IDCANCEL)}), IDCANCEL);
  EXPECT_EQ(tvreg::control::help_requests(),
            (std::vector<tvreg::control::HelpRequest>{{u"drv_zarvo_qa100_en.chm", u"html/menu02", 0}}));
}

// Enabled state of 1005, the three "Apply" boxes and the six colour lists, pair by pair.
std::string enabling(Snapshot& at) {
  std::string s;
  // Example: "1111110011" means 1005 and the three Apply boxes are enabled, pair 1 (1004, 1008) is
  // enabled, pair 2 (1006, 1009) is disabled and pair 3 (1007, 1010) is enabled.
  for (int id : {1005, 1021, 1022, 1023, 1004, 1008, 1006, 1009, 1007, 1010}) s += at.controls[id].enabled ? '1' : '0';
  return s;
}
std::string checks(Snapshot& at) {
  std::string s;
  // Each digit is the control's BM_GETCHECK answer, in the order 1001, 1005, 1021, 1022, 1023.
  for (int id : {1001, 1005, 1021, 1022, 1023}) s += static_cast<char>('0' + at.controls[id].checked);
  return s;
}

TEST_F(ControlsTest, TheColourConversionBoxesEnableEachOther) {
  struct Case {
    std::vector<int> clicks;
    const char* checks;    // 1001, 1005, 1021..1023
    const char* enabling;  // 1005, 1021..1023, then the lists pair by pair
  };
  // Start: conversion on, pairs 1 and 3 applied.
  for (const Case& c : {Case{{1001}, "00101", "0000000000"}, Case{{1001, 1001}, "10101", "1111110011"},
                        Case{{1005}, "11101", "1000000000"}, Case{{1005, 1005}, "10101", "1111110011"},
                        Case{{1022}, "10111", "1111111111"}, Case{{1021}, "10001", "1111000011"},
                        Case{{1005, 1001}, "01101", "0000000000"},
                        Case{{1005, 1001, 1001}, "11101", "1000000000"}}) {
    SCOPED_TRACE(c.checks + std::string(" ") + c.enabling);
    HostDefinition host;
    host.set(u"RASTER_ChangeColor", 1);
    host.set(u"RASTER_ConvertColor1", 1);
    host.set(u"RASTER_ConvertColor3", 1);
    std::vector<zwin::control::UserAction> steps;
    for (int id : c.clicks) steps.push_back(click(id));
    steps.push_back(click(IDCANCEL));
    // The flag is set before the run so the test can see whether a box clears it; the snapshot is
    // taken before Cancel's own clearing.
    settings_confirmed = 1;
    ASSERT_EQ(run(host, steps), IDCANCEL);
    Snapshot& at = dialog().at_cancel;
    EXPECT_EQ(checks(at), c.checks);
    EXPECT_EQ(enabling(at), c.enabling);
    // The five members must match the box string digit for digit, so every click also updates its
    // member.
    EXPECT_EQ(std::to_string(at.change_color) + std::to_string(at.draw_to_black) + std::to_string(at.convert[0]) +
                  std::to_string(at.convert[1]) + std::to_string(at.convert[2]),
              c.checks);
    EXPECT_EQ(at.confirmed, 1);
  }
}

TEST_F(ControlsTest, WhichChangesMakeExportWaitForTheNextOK) {
  struct Case {
    const char* name;
    zwin::control::UserAction step;
    int confirmed;
  };
  // Only colour correction and help leave the flag set. Gamma, any paper selection (even the one
  // already shown), the matte-black button and the bidirectional box each clear it.
  for (const Case& c : {Case{"colour correction", select(1011, 1), 1}, Case{"gamma", select(1012, 0), 0},
                        Case{"paper", select(1002, 3), 0}, Case{"same paper", select(1002, 0), 0},
                        Case{"matte black again", click(1038), 0}, Case{"bidirectional", click(1028), 0},
                        Case{"help", click(1003), 1}}) {
    SCOPED_TRACE(c.name);
    HostDefinition host;
    host.set(u"Color8Mode", 1);
    settings_confirmed = 1;
    ASSERT_EQ(run(host, {c.step, click(IDCANCEL)}), IDCANCEL);
    EXPECT_EQ(dialog().at_cancel.confirmed, c.confirmed);
    // Unlike at_cancel.confirmed, this is read after Cancel has run.
    EXPECT_EQ(settings_confirmed, 0);  // Cancel clears it in every case
  }
}

TEST_F(ControlsTest, TheListsSetTheirMembersFromTheirSelection) {
  HostDefinition host;
  // Every item starts at 0, so the single click on 1028 turns bidirectional printing on and
  // both_side becomes 1.
  ASSERT_EQ(run(host, {select(1011, 1), select(1012, 2), click(1028), click(IDCANCEL)}), IDCANCEL);
  Snapshot& at = dialog().at_cancel;
  EXPECT_EQ(at.color_correct_mode, 1);
  EXPECT_EQ(at.gamma_mode, 2);
  EXPECT_EQ(at.both_side, 1);
}

TEST_F(ControlsTest, ChangingThePaperStoresTheShownValuesAndLoadsTheNewPapersBlock) {
  const PaperTuning paper4{2, 0, 7, 8, 9, 1, 2, 6, 3, 2};
  write_file(definitions_file(), with_paper(definitions_test::golden_document(), "dpi720", 4, paper4));
  HostDefinition host;
  host.set_resolution(720.0f);
  host.set(u"PaperKindMode_mk", 1);
  host.set(u"GammaMode_720", 0);
  host.set(u"InkDensity_720", -5);
  host.set(u"BothSideProcess_720", 0);
  host.set(u"PaperThick_720", 4);
  // The gamma choice of 2 is made before the paper changes, so it must be saved into paper 02's
  // block: gamma 2 beside the items' ink density -5 and thickness 4.
  ASSERT_EQ(run(host, {select(1012, 2), select(1002, 3), click(IDCANCEL)}), IDCANCEL);
  Snapshot& at = dialog().at_cancel;
  // Paper 02 (left) holds what was shown; paper 04 is shown.
  EXPECT_EQ(block_of(1, 720.0f, 0), (PaperTuning{2, 0, -5, 0, 0, 0, 0, 4, 0, 0}));
  EXPECT_EQ(shown(at), paper4);
  EXPECT_EQ(at.paper_kind_mk, 3);
  // After the switch the lists show paper 04's stored block: gamma 2 selected, and bidirectional
  // 0, so 1028 is unchecked.
  EXPECT_EQ(at.controls[1012].selection, 2);
  EXPECT_EQ(at.controls[1028].checked, 0);
}

TEST_F(ControlsTest, ChoosingTheShownPaperAgainLoadsItsBlockOverTheItemsValues) {
  HostDefinition host;
  host.set(u"PaperKindMode_mk", 2);
  host.set(u"GammaMode_360", 2);
  host.set(u"InkDensity_360", 30);
  ASSERT_EQ(run(host, {select(1002, 2), click(IDCANCEL)}), IDCANCEL);
  Snapshot& at = dialog().at_cancel;
  // The items put gamma at 2 and ink density at 30, but choosing paper index 2 again shows that
  // paper's block from the file, the default table row for 360 dpi matte black.
  EXPECT_EQ(shown(at), DefaultTuningTable[static_cast<std::size_t>(PaperRowIndex(2, 360.0f, 0))]);
  EXPECT_EQ(at.controls[1012].selection, at.gamma_mode);
}

TEST_F(ControlsTest, EachCartridgeReturnsToItsPaperWithTheValuesItLeft) {
  HostDefinition host;
  host.set(u"Color8Mode", 1);
  host.set(u"CartrigeOpt", 0);
  host.set(u"PaperKindMode_mk", 5);
  host.set(u"PaperKindMode_pk", 1);
  // Photo Black, paper 10 of its list (photo paper), gamma 2.2, Matte Black, Photo Black again.
  ASSERT_EQ(run(host, {click(1037), select(1002, 10), select(1012, 0), click(1038), click(1037), click(IDCANCEL)}),
            IDCANCEL);
  Snapshot& at = dialog().at_cancel;
  EXPECT_EQ(at.cartridge_opt, 1);
  EXPECT_EQ(at.paper_kind_pk, 10);
  EXPECT_EQ(at.paper_kind_mk, 5);
  // The photo-black list holds 11 papers, so index 10 is its last.
  EXPECT_EQ(at.controls[1002].items.size(), 11u);
  EXPECT_EQ(at.controls[1002].selection, 10);
  EXPECT_EQ(at.gamma_mode, 0);
  EXPECT_EQ(at.controls[1012].selection, 0);
  // The gamma of 0 chosen on the photo-black paper went into its block when Matte Black was
  // clicked, and came back when Photo Black was chosen again.
  EXPECT_EQ(block_of(10, 360.0f, 1).gamma, 0);
  // The matte-black paper was left with the values the items gave it.
  EXPECT_EQ(block_of(5, 360.0f, 0), (PaperTuning{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ControlsTest, ABothwayOtherThanZeroOrOneLeavesTheBoxAlone) {
  PaperTuning odd = DefaultTuningTable[static_cast<std::size_t>(PaperRowIndex(3, 360.0f, 0))];
  odd.bothway = 2;
  write_file(definitions_file(), with_paper(definitions_test::golden_document(), "dpi360", 4, odd));
  HostDefinition host;
  host.set(u"BothSideProcess_360", 1);
  ASSERT_EQ(run(host, {select(1002, 3), click(IDCANCEL)}), IDCANCEL);
  Snapshot& at = dialog().at_cancel;
  // The block's bothway of 2 reaches the member, but the box keeps the check the item gave it.
  EXPECT_EQ(at.both_side, 2);
  EXPECT_EQ(at.controls[1028].checked, 1);
}

TEST_F(ControlsTest, CancelWritesNothing) {
  HostDefinition host;
  auto before = host.values();
  ASSERT_EQ(run(host, {click(1001), select(1002, 4), select(1012, 2), click(IDCANCEL)}), IDCANCEL);
  // The items keep their values and the definitions file is still the golden document after
  // conversion, paper and gamma changes.
  EXPECT_EQ(host.values(), before);
  EXPECT_EQ(test_support::read_file(definitions_file()), definitions_test::golden_document());
}

TEST_F(ControlsTest, TheCloseBoxCancelsToo) {
  HostDefinition host;
  settings_confirmed = 1;
  // Closing the window runs OnCancel, so DoModal returns IDCANCEL and the flag is cleared just as
  // with the Cancel button.
  ASSERT_EQ(run(host, {zwin::control::user::close()}), IDCANCEL);
  EXPECT_TRUE(dialog().cancel_seen);
  EXPECT_EQ(settings_confirmed, 0);
}

}  // namespace
