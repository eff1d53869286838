// The opening of the Custom Properties dialog: the advanced definitions file, the values and
// controls taken from the custom configuration items, and the screen palette.
#include <gtest/gtest.h>

#include "custom_dialog_fixture.h"
#include "definitions_fixture.h"
#include "plotcfg/control.h"
#include "win/control.h"

namespace {

using namespace custom_dialog_test;
using zwin::control::user::answer;
using zwin::control::user::click;
using test_support::read_file;
using test_support::write_file;

using OpeningTest = CustomDialogTest;

// The eight papers expected in list 1002 when the photo list is not in use; photo_names builds on
// it, so its order fixes the indexes that stored selections are compared against.
const std::vector<std::u16string> matte_names = {u"Plain Paper",
                                                 u"Plain Paper (line drawing)",
                                                 u"Plain Paper (draft)",
                                                 u"Tracing Paper",
                                                 u"Photo Quality Ink Jet Paper",
                                                 u"Enhanced Matte Paper",
                                                 u"Archival Matte Paper",
                                                 u"Singleweight Matte Paper"};

// The eight matte names followed by three photo papers, giving the 11-entry list. Index 9 here is
// "Premium Glossy Photo Paper (250)", the entry that PaperKindMode_pk 9 selects below.
std::vector<std::u16string> photo_names() {
  std::vector<std::u16string> names = matte_names;
  for (const char16_t* n : {u"Premium Luster Photo Paper (260)", u"Premium Glossy Photo Paper (250)",
                            u"Premium Semigloss Photo Paper (250)"})
    names.push_back(n);
  return names;
}

// With no definitions file present, opening writes the default document without any message box,
// and Cancel hands nothing back to the host. The snapshot of the host's values taken before the
// run must still match after it. The gamma list still selects the stored GammaMode_360 of 2, so
// writing the default file does not override the host's own items.
TEST_F(OpeningTest, WithoutAFileTheDefaultsAreWrittenSilentlyAndCancelWritesNoItem) {
  HostDefinition host;
  host.set(u"GammaMode_360", 2);
  auto before = host.values();
  EXPECT_EQ(run(host, {click(IDCANCEL)}), IDCANCEL);
  EXPECT_TRUE(dialog().cancel_seen);
  EXPECT_TRUE(zwin::control::message_boxes().empty());
  EXPECT_EQ(read_file(definitions_file()), definitions_test::golden_document());
  EXPECT_EQ(host.values(), before);
  EXPECT_EQ(dialog().at_cancel.controls[1012].selection, 2);
}

// The tag is misspelled only after "<dpi720>", so validation fails on a single paper yet the file
// is still replaced as a whole.
TEST_F(OpeningTest, ADamagedFileIsReportedOnceAndReplacedByTheDefaults) {
  // Paper 01 of the 720 section lacks its vacuum tag.
  std::string damaged =
      definitions_test::replace_after(definitions_test::golden_document(), "<dpi720>", "<vacuum>", "<vacuun>");
  write_file(definitions_file(), damaged);
  HostDefinition host;
  // The OK answer is scripted ahead of the Cancel click because the error box comes up while the
  // dialog is opening, before Cancel can be pressed.
  EXPECT_EQ(run(host, {answer(IDOK), click(IDCANCEL)}), IDCANCEL);
  ASSERT_EQ(zwin::control::message_boxes().size(), 1u);
  const auto& box = zwin::control::message_boxes()[0];
  EXPECT_EQ(box.text, u"The contents of the definition file are incorrect.\nDefaults will be used.");
  EXPECT_EQ(box.caption, u"Custom Properties Error");
  EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONERROR | MB_OK));
  EXPECT_NE(box.owner, nullptr);
  EXPECT_EQ(read_file(definitions_file()), definitions_test::golden_document());
}

// Each case runs a fresh dialog at one resolution. Row offsets follow from the blocks table: 720
// dpi rows start 32 above the 360 dpi rows.
TEST_F(OpeningTest, ControlsShowTheItemsOfTheCurrentResolution) {
  struct Case {
    float resolution;
    const char16_t* suffix;
    const char16_t* quality;
    int row_offset;
  };
  for (const Case& c : {Case{360.0f, u"_360", u"Quality Selection: Fast", 0},
                        Case{720.0f, u"_720", u"Quality Selection: High", 32}}) {
    SCOPED_TRACE(static_cast<int>(c.resolution));
    HostDefinition host;
    host.set_resolution(c.resolution);
    host.set(u"RASTER_ChangeColor", 1);
    host.set(u"RASTER_ConvertColor2", 1);
    host.set(u"Device_ID", 77);
    host.set(u"ColorCorrectMode", 1);
    host.set(u"Color8Mode", 1);
    host.set(u"CartrigeOpt", 1);
    host.set(u"PaperKindMode_mk", 3);
    host.set(u"PaperKindMode_pk", 9);
    const std::u16string s = c.suffix;
    // The other resolution's GammaMode and InkDensity get distinct values, 2 and 11, so that
    // reading the wrong family would show up in the snapshot.
    const std::u16string other = s == u"_360" ? u"_720" : u"_360";
    host.set(u"GammaMode" + s, 1);
    host.set(u"BothSideProcess" + s, 1);
    host.set(u"InkDensity" + s, -20);
    host.set(u"PathDelayTime" + s, 30);
    host.set(u"FeedOffset" + s, 40);
    host.set(u"VacuumIndex" + s, 2);
    host.set(u"CutAdjustMode" + s, 3);
    host.set(u"PaperThick" + s, 5);
    host.set(u"PlatenGapMode" + s, 4);
    host.set(u"EjectRollerMode" + s, 1);
    host.set(u"GammaMode" + other, 2);
    host.set(u"InkDensity" + other, 11);
    ASSERT_EQ(run(host, {click(IDCANCEL)}), IDCANCEL);
    Snapshot& at = dialog().at_cancel;
    EXPECT_EQ(at.resolution, c.resolution);
    EXPECT_EQ(at.device_id, 77);
    EXPECT_EQ(at.color_mode, 1);
    EXPECT_EQ(at.controls[1011].items, (std::vector<std::u16string>{u"Photo-realistic", u"Vivid"}));
    EXPECT_EQ(at.controls[1011].selection, 1);
    EXPECT_TRUE(at.controls[1011].enabled);
    EXPECT_EQ(at.controls[1031].text, c.quality);
    EXPECT_EQ(at.cartridge_opt, 1);
    EXPECT_EQ(at.controls[1037].checked, 1);
    EXPECT_EQ(at.controls[1038].checked, 0);
    // CartrigeOpt 1 together with Color8Mode 1 shows the 11-entry photo list selected by
    // PaperKindMode_pk. PaperKindMode_mk, 3, is kept in paper_kind_mk although it is not
    // displayed.
    EXPECT_EQ(at.controls[1002].items, photo_names());
    EXPECT_EQ(at.controls[1002].selection, 9);
    EXPECT_EQ(at.paper_kind_mk, 3);
    EXPECT_EQ(at.controls[1012].items, (std::vector<std::u16string>{u"1.5", u"1.8", u"2.2"}));
    EXPECT_EQ(at.controls[1012].selection, 1);
    EXPECT_EQ(at.controls[1028].checked, 1);
    // The field order of PaperConfigTuning, as mapped here, is InkDensity, PathDelayTime,
    // FeedOffset, VacuumIndex, CutAdjustMode, PaperThick, PlatenGapMode, EjectRollerMode.
    EXPECT_EQ(at.tuning, (PaperConfigTuning{-20, 30, 40, 2, 3, 5, 4, 1}));
    // Index 9 with photo black is row 8 + 9 = 17 at 360 dpi and 17 + 32 = 49 at 720 dpi.
    EXPECT_EQ(at.row, PaperRowIndex(9, c.resolution, 1));
    EXPECT_EQ(at.row, 17 + c.row_offset);
    EXPECT_EQ(at.controls[1001].checked, 1);
    EXPECT_EQ(at.controls[1022].checked, 1);
  }
}

// Each 720 key is set to 3 and its capability is removed: the values read come out as zero, but
// the item flags stay set, so OK still has items to write. PaperThick_720 loses its item entirely,
// and its slot reads 1 rather than 0.
TEST_F(OpeningTest, ValuesAreReadOnlyWhereTheCapabilityExistsButTheItemIsKeptForOK) {
  HostDefinition host;
  host.set_resolution(720.0f);
  for (const auto& key : family_keys(u"_720")) {
    host.set(key, 3);
    host.remove_capability(key);
  }
  host.remove_item(u"PaperThick_720");
  host.set(u"Device_ID", 5);
  host.remove_capability(u"Device_ID");
  host.set(u"RASTER_ChangeColor", 1);
  // RASTER_ChangeColor is still read as 1 even without its capability, as change_color shows
  // below.
  host.remove_capability(u"RASTER_ChangeColor");  // Booleans need no capability
  ASSERT_EQ(run(host, {click(IDCANCEL)}), IDCANCEL);
  Snapshot& at = dialog().at_cancel;
  EXPECT_EQ(at.tuning, (PaperConfigTuning{0, 0, 0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(at.gamma_mode, 0);
  EXPECT_EQ(at.device_id, 0);
  EXPECT_EQ(at.change_color, 1);
  EXPECT_TRUE(dialog().m_item_Device_ID);
  EXPECT_TRUE(dialog().m_item_InkDensity);
  EXPECT_FALSE(dialog().m_item_PaperThick);
}

// The lookup log is cleared first so that only this run's lookups are compared. The eleven RASTER
// keys are looked up as items only. Every other key is looked up as an item and then as a
// capability, in this exact order, and only the _360 family is consulted at the host's default
// resolution.
TEST_F(OpeningTest, LookupsGoItemFirstThenCapabilityInTheReadingOrder) {
  HostDefinition host;
  plotcfg::control::clear_lookups();
  ASSERT_EQ(run(host, {click(IDCANCEL)}), IDCANCEL);
  std::vector<std::u16string> seen;
  for (const auto& l : plotcfg::control::lookups()) seen.push_back(l.kind + u":" + l.key);
  std::vector<std::u16string> expected;
  for (const char16_t* k : {u"RASTER_RGB_Compare1_IndexColor", u"RASTER_RGB_Compare2_IndexColor",
                            u"RASTER_RGB_Compare3_IndexColor", u"RASTER_RGB_Swap1_IndexColor",
                            u"RASTER_RGB_Swap2_IndexColor", u"RASTER_RGB_Swap3_IndexColor", u"RASTER_ChangeColor",
                            u"RASTER_Draw2Black", u"RASTER_ConvertColor1", u"RASTER_ConvertColor2",
                            u"RASTER_ConvertColor3"})
    expected.push_back(std::u16string(u"item:") + k);
  for (const char16_t* k : {u"Device_ID", u"ColorCorrectMode", u"CartrigeOpt", u"Color8Mode", u"PaperKindMode_mk",
                            u"PaperKindMode_pk", u"GammaMode_360", u"BothSideProcess_360", u"CutAdjustMode_360",
                            u"FeedOffset_360", u"InkDensity_360", u"PathDelayTime_360", u"PaperThick_360",
                            u"VacuumIndex_360", u"PlatenGapMode_360", u"EjectRollerMode_360"}) {
    expected.push_back(std::u16string(u"item:") + k);
    expected.push_back(std::u16string(u"capability:") + k);
  }
  EXPECT_EQ(seen, expected);
}

// Given this second argument to set_resolution, color_mode reads 0. List 1011 is then left empty
// and disabled, while ColorCorrectMode 1 survives in color_correct_mode.
TEST_F(OpeningTest, AGreyConfigurationOffersNoColourCorrectionButKeepsTheStoredRow) {
  HostDefinition host;
  host.set_resolution(360.0f, -256);
  host.set(u"ColorCorrectMode", 1);
  ASSERT_EQ(run(host, {click(IDCANCEL)}), IDCANCEL);
  Snapshot& at = dialog().at_cancel;
  EXPECT_EQ(at.color_mode, 0);
  EXPECT_EQ(at.color_correct_mode, 1);
  EXPECT_TRUE(at.controls[1011].items.empty());
  EXPECT_FALSE(at.controls[1011].enabled);
}

// A non-zero CartrigeOpt counts only when Color8Mode is 1. In case two, 5 shows as 1, the photo
// list of 11 appears and PaperKindMode_pk 10 is selected. With Color8Mode 0 the photo box is
// hidden, and the 8-entry list selects PaperKindMode_mk 6.
TEST_F(OpeningTest, TheCartridgeFollowsThePhotoBlackOption) {
  struct Case {
    long color8, cartridge;
    int cartridge_shown, photo_checked, matte_checked;
    bool photo_visible;
    std::size_t list_size;
    int selection;
  };
  for (const Case& c : {Case{0, 1, 0, 0, 1, false, 8, 6}, Case{1, 5, 1, 1, 0, true, 11, 10},
                        Case{1, 0, 0, 0, 1, true, 8, 6}}) {
    SCOPED_TRACE(testing::Message() << c.color8 << " " << c.cartridge);
    HostDefinition host;
    host.set(u"Color8Mode", c.color8);
    host.set(u"CartrigeOpt", c.cartridge);
    host.set(u"PaperKindMode_mk", 6);
    host.set(u"PaperKindMode_pk", 10);
    ASSERT_EQ(run(host, {click(IDCANCEL)}), IDCANCEL);
    Snapshot& at = dialog().at_cancel;
    EXPECT_EQ(at.cartridge_opt, c.cartridge_shown);
    EXPECT_EQ(at.controls[1037].checked, c.photo_checked);
    EXPECT_EQ(at.controls[1038].checked, c.matte_checked);
    EXPECT_EQ(at.controls[1037].visible, c.photo_visible);
    EXPECT_EQ(at.controls[1002].items.size(), c.list_size);
    EXPECT_EQ(at.controls[1002].selection, c.selection);
  }
}

// Index 9 lies beyond the 8 matte names and gamma 7 beyond the three gamma entries, so both lists
// select -1 and the row is -1. The stored numbers are still kept in gamma_mode and both_side.
// BothSideProcess 2 leaves 1028 unchecked.
TEST_F(OpeningTest, StoredIndexesOutsideTheirListsSelectNothing) {
  HostDefinition host;
  host.set(u"PaperKindMode_mk", 9);
  host.set(u"GammaMode_360", 7);
  host.set(u"BothSideProcess_360", 2);
  ASSERT_EQ(run(host, {click(IDCANCEL)}), IDCANCEL);
  Snapshot& at = dialog().at_cancel;
  EXPECT_EQ(at.controls[1002].items, matte_names);
  EXPECT_EQ(at.controls[1002].selection, -1);
  EXPECT_EQ(at.controls[1012].selection, -1);
  EXPECT_EQ(at.gamma_mode, 7);
  EXPECT_EQ(at.both_side, 2);
  EXPECT_EQ(at.controls[1028].checked, 0);
  EXPECT_EQ(at.row, -1);
}

// Enabled state of 1005, the three "Apply" boxes and the six colour lists.
std::string enabling(Snapshot& at) {
  // The digits are built in a fixed order: 1005, the three boxes 1021 to 1023, then the list pairs
  // (1004, 1008), (1006, 1009) and (1007, 1010).
  std::string s;
  for (int id : {1005, 1021, 1022, 1023, 1004, 1008, 1006, 1009, 1007, 1010}) s += at.controls[id].enabled ? '1' : '0';
  return s;
}

// RASTER_ChangeColor 0 disables everything, and Draw2Black 1 leaves only 1005. Otherwise each list
// pair follows its ConvertColor value: for 1, 0, 1 the pairs read 11, 00, 11. 1001 is enabled in
// every case.
TEST_F(OpeningTest, TheColourControlsAreEnabledByTheCheckValues) {
  struct Case {
    long change, black, c1, c2, c3;
    const char* expected;  // 1005, 1021..1023, then the lists pair by pair
  };
  for (const Case& c : {Case{0, 1, 1, 1, 1, "0000000000"}, Case{1, 1, 1, 1, 1, "1000000000"},
                        Case{1, 0, 1, 0, 1, "1111110011"}, Case{1, 0, 0, 1, 0, "1111001100"}}) {
    SCOPED_TRACE(c.expected);
    HostDefinition host;
    host.set(u"RASTER_ChangeColor", c.change);
    host.set(u"RASTER_Draw2Black", c.black);
    host.set(u"RASTER_ConvertColor1", c.c1);
    host.set(u"RASTER_ConvertColor2", c.c2);
    host.set(u"RASTER_ConvertColor3", c.c3);
    ASSERT_EQ(run(host, {click(IDCANCEL)}), IDCANCEL);
    EXPECT_EQ(enabling(dialog().at_cancel), c.expected);
    EXPECT_TRUE(dialog().at_cancel.controls[1001].enabled);
  }
}

// With the Swap2 item gone, list 1009 has no entries, yet ConvertColor2 still enables it. Slot 4
// shows "White" with index 0 and colour 0, and m_item_RGB_Swap2 is false, so OK has no item to
// write for that slot.
TEST_F(OpeningTest, ColourListsWithoutTheirItemStayEmptyWithTheWhiteText) {
  HostDefinition host;
  host.remove_item(u"RASTER_RGB_Swap2_IndexColor");
  host.set(u"RASTER_ChangeColor", 1);
  host.set(u"RASTER_ConvertColor2", 1);
  ASSERT_EQ(run(host, {click(IDCANCEL)}), IDCANCEL);
  Snapshot& at = dialog().at_cancel;
  EXPECT_TRUE(at.controls[1009].items.empty());
  EXPECT_TRUE(at.controls[1009].enabled);
  EXPECT_EQ(at.slot_text[4], u"White");
  EXPECT_EQ(at.slot_other_index[4], 0);
  EXPECT_EQ(at.slot_color[4], 0);
  EXPECT_FALSE(dialog().m_item_RGB_Swap2);
}

// On the default display no palette is made. After switching to a 256-colour palette display, the
// first run creates one and the third run reuses the same object.
TEST_F(OpeningTest, TheScreenPaletteIsMadeOnceOnAPaletteDisplay) {
  HostDefinition host;
  ASSERT_EQ(run(host, {click(IDCANCEL)}), IDCANCEL);
  EXPECT_EQ(screen_palette, nullptr);

  zwin::control::set_display(zwin::control::Display::palette_256);
  ASSERT_EQ(run(host, {click(IDCANCEL)}), IDCANCEL);
  ASSERT_NE(screen_palette, nullptr);
  CPalette* first = screen_palette;
  PALETTEENTRY entries[256];
  ASSERT_EQ(GetPaletteEntries(*screen_palette, 0, 256, entries), 256u);
  // The cube: entry 10 + (r * 6 + g) * 6 + b; the grey ramp at 226 to 245.
  EXPECT_EQ(entries[10].peRed, 0);
  EXPECT_EQ(entries[225].peRed, 255);
  EXPECT_EQ(entries[225].peFlags, PC_NOCOLLAPSE);
  // 10 + 5 * 36 is r = 5, g = 0, b = 0, pure red. Entry 225 is 10 + 215, white. Entries 9 and 246
  // lie outside the cube and the ramp and carry no flags.
  EXPECT_EQ(entries[10 + 5 * 36].peRed, 255);
  EXPECT_EQ(entries[10 + 5 * 36].peGreen, 0);
  EXPECT_EQ(entries[227].peRed, 13);
  EXPECT_EQ(entries[245].peBlue, 255);
  EXPECT_EQ(entries[245].peFlags, PC_NOCOLLAPSE);
  EXPECT_EQ(entries[246].peFlags, 0);
  EXPECT_EQ(entries[9].peFlags, 0);

  ASSERT_EQ(run(host, {click(IDCANCEL)}), IDCANCEL);
  EXPECT_EQ(screen_palette, first);
  // Exactly one palette stays alive across the runs, and no device contexts remain open after
  // them.
  EXPECT_EQ(zwin::control::gdi_live_objects().palettes, 1u);
  EXPECT_EQ(zwin::control::gdi_live_objects().device_contexts, 0u);
}

}  // namespace
