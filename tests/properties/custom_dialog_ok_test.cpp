// OK of the Custom Properties dialog: the custom configuration items of both resolution families
// and the advanced definitions file it writes.
#include <gtest/gtest.h>

#include "custom_dialog_fixture.h"
#include "definitions_fixture.h"
#include "tovik/tv_object.h"
#include "win/control.h"

namespace {

using namespace custom_dialog_test;
using test_support::read_file;
using test_support::write_file;
using zwin::control::user::click;
using zwin::control::user::select;

// The ten fields of one paper in the file's order.
std::string fields(const PaperTuning& t) {
  char text[formatted_block_size];
  FormatPaperTuning(text, sizeof text, t);
  return text;
}

// document with the fields of paper (1..19) of section ("dpi360", "dpi720") replaced.
std::string with_paper(std::string document, const std::string& section, int paper, const std::string& new_fields) {
  char tag[16];
  std::snprintf(tag, sizeof tag, "<paper%02d>", paper);
  std::size_t at = document.find(tag, document.find("<" + section + ">"));
  std::size_t first = document.find("<gamma>", at);
  std::size_t last = document.find("</roller>", first) + std::string("</roller>").size();
  document.replace(first, last - first, new_fields);
  return document;
}

PaperTuning default_row(int list_index, float resolution, int photo_black) {
  return DefaultTuningTable[static_cast<std::size_t>(PaperRowIndex(list_index, resolution, photo_black))];
}

const PaperTuning stored_720{0, 0, -7, 12, -33, 3, 2, 9, 4, 2};

struct OkTest : CustomDialogTest {
  // The values a family of items holds, in the order gamma, bothway, then the eight Paper Config
  // keys in PaperTuning order.
  static PaperTuning family(const HostDefinition& host, const std::u16string& s) {
    auto v = [&](const char16_t* base) { return static_cast<std::int32_t>(host.get(base + s)); };
    return {v(u"GammaMode"),    v(u"BothSideProcess"), v(u"InkDensity"),    v(u"PathDelayTime"), v(u"FeedOffset"),
            v(u"VacuumIndex"), v(u"CutAdjustMode"),   v(u"PaperThick"),    v(u"PlatenGapMode"), v(u"EjectRollerMode")};
  }
  static void set_family(HostDefinition& host, const std::u16string& s, const PaperTuning& t) {
    host.set(u"GammaMode" + s, t.gamma);
    host.set(u"BothSideProcess" + s, t.bothway);
    host.set(u"InkDensity" + s, t.inkdensity);
    host.set(u"PathDelayTime" + s, t.delaytime);
    host.set(u"FeedOffset" + s, t.feedoffset);
    host.set(u"VacuumIndex" + s, t.vacuum);
    host.set(u"CutAdjustMode" + s, t.adjustmode);
    host.set(u"PaperThick" + s, t.paperthick);
    host.set(u"PlatenGapMode" + s, t.gap);
    host.set(u"EjectRollerMode" + s, t.roller);
  }
};

TEST_F(OkTest, BothFamiliesEndWithTheSelectedPaper) {
  struct Case {
    float resolution;
    const char16_t *current, *other;
    const char *current_section, *other_section;
  };
  for (const Case& c : {Case{360.0f, u"_360", u"_720", "dpi360", "dpi720"},
                        Case{720.0f, u"_720", u"_360", "dpi720", "dpi360"}}) {
    SCOPED_TRACE(c.current_section);
    reset_custom_settings_state();
    // Paper 03 of the other section holds values of its own.
    write_file(definitions_file(),
               with_paper(definitions_test::golden_document(), c.other_section, 3, fields(stored_720)));
    HostDefinition host;
    host.set_resolution(c.resolution);
    host.set(u"PaperKindMode_mk", 2);
    host.set(u"PaperKindMode_pk", 4);
    host.set(u"Device_ID", 12);
    host.set(u"Color8Mode", 1);
    const PaperTuning shown{0, 1, 5, 6, 7, 2, 1, 3, 2, 1};
    set_family(host, c.current, shown);
    ASSERT_EQ(run(host, {select(1012, 2), click(IDOK)}), IDOK);

    PaperTuning expected_current = shown;
    expected_current.gamma = 2;
    EXPECT_EQ(family(host, c.current), expected_current);
    EXPECT_EQ(family(host, c.other), stored_720);
    EXPECT_EQ(host.get(u"PaperKindMode_mk"), 2);
    EXPECT_EQ(host.get(u"PaperKindMode_pk"), 4);
    EXPECT_EQ(host.get(u"Device_ID"), 12);
    EXPECT_EQ(host.get(u"Color8Mode"), 1);
    EXPECT_EQ(host.get(u"CartrigeOpt"), 0);
    EXPECT_EQ(settings_confirmed, 1);
    // The file: the shown values in the current section, the other section unchanged.
    std::string expected = with_paper(definitions_test::golden_document(), c.other_section, 3, fields(stored_720));
    expected = with_paper(expected, c.current_section, 3, fields(expected_current));
    EXPECT_EQ(read_file(definitions_file()), expected);
    // The dialog ends holding the other resolution's values.
    EXPECT_EQ(dialog().m_gamma_mode, stored_720.gamma);
    EXPECT_EQ(current_tuning, (PaperConfigTuning{-7, 12, -33, 3, 2, 9, 4, 2}));
  }
}

TEST_F(OkTest, ThePhotoBlackCartridgeSelectsItsOwnPaper) {
  HostDefinition host;
  host.set(u"Color8Mode", 1);
  host.set(u"CartrigeOpt", 1);
  host.set(u"PaperKindMode_mk", 5);
  host.set(u"PaperKindMode_pk", 0);
  ASSERT_EQ(run(host, {click(IDOK)}), IDOK);
  EXPECT_EQ(host.get(u"PaperKindMode_mk"), 5);
  EXPECT_EQ(host.get(u"PaperKindMode_pk"), 0);
  EXPECT_EQ(host.get(u"CartrigeOpt"), 1);
  // Paper 09 (photo-black index 0) takes the shown values, all 0 from the items.
  std::string expected =
      with_paper(definitions_test::golden_document(), "dpi360", 9, fields(PaperTuning{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(read_file(definitions_file()), expected);
  EXPECT_EQ(family(host, u"_720"), default_row(0, 720.0f, 1));
}

TEST_F(OkTest, MissingItemsAreSkippedAndTheRestWritten) {
  HostDefinition host;
  host.set(u"BothSideProcess_360", 1);
  host.remove_item(u"BothSideProcess_720");
  host.remove_item(u"RASTER_Draw2Black");
  auto before = host.values();
  ASSERT_EQ(run(host, {click(1001), click(IDOK)}), IDOK);
  auto after = host.values();
  EXPECT_FALSE(host.has_item(u"BothSideProcess_720"));
  EXPECT_FALSE(host.has_item(u"RASTER_Draw2Black"));
  EXPECT_EQ(after[u"RASTER_ChangeColor"], 1);
  EXPECT_EQ(after[u"BothSideProcess_360"], 1);
  EXPECT_EQ(after[u"GammaMode_720"], default_row(0, 720.0f, 0).gamma);
  EXPECT_EQ(after.size(), before.size());
}

TEST_F(OkTest, AConfigurationWithoutItemsStillConfirmsAndRewritesTheFile) {
  HostDefinition host;
  for (const Key& key : all_keys()) host.remove_item(key.name);
  write_file(definitions_file(), with_paper(definitions_test::golden_document(), "dpi720", 7,
                                            "<roller>0</roller><gap>0</gap><gamma>01</gamma><bothway>1</bothway>"
                                            "<inkdensity>0</inkdensity><delaytime>0</delaytime><feedoffset>0"
                                            "</feedoffset><vacuum>0</vacuum><adjustmode>0</adjustmode>"
                                            "<paperthick>02</paperthick>"));
  ASSERT_EQ(run(host, {click(IDOK)}), IDOK);
  EXPECT_TRUE(host.values().empty());
  EXPECT_EQ(settings_confirmed, 1);
  // Paper 01 at 360 took the shown values (all 0, paper thickness 1); paper 07 of the 720
  // section is written back in the fixed order and plain decimal.
  std::string expected =
      with_paper(definitions_test::golden_document(), "dpi360", 1, fields(PaperTuning{0, 0, 0, 0, 0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(read_file(definitions_file()), expected);
}

TEST_F(OkTest, ColoursAreTheItemDataOfTheSelectedEntryAndNoSelectionIsMinusOne) {
  HostDefinition host;
  host.set(u"RASTER_RGB_Compare1_IndexColor", 0x545454);  // no name: the list shows "White"
  host.set(u"RASTER_RGB_Swap1_IndexColor", 0x545454);     // "Other Colors" with that colour
  host.set(u"RASTER_RGB_Compare2_IndexColor", 0x0000FF);  // "Red", its selection then taken away
  auto clear_selection = [](ObservedDialog& d) { d.SendDlgItemMessage(1006, CB_SETCURSEL, static_cast<WPARAM>(-1)); };
  ASSERT_EQ(run(host, {click(IDOK)}, clear_selection), IDOK);
  EXPECT_EQ(host.get(u"RASTER_RGB_Compare1_IndexColor"), 0x000000);
  EXPECT_EQ(host.get(u"RASTER_RGB_Swap1_IndexColor"), 0x545454);
  EXPECT_EQ(host.get(u"RASTER_RGB_Compare2_IndexColor"), -1);
}

TEST_F(OkTest, AValueObjectThatCannotBeMadeSkipsOnlyItsItem) {
  HostDefinition host;
  host.set(u"RASTER_RGB_Compare1_IndexColor", 0x545454);
  host.set(u"RASTER_RGB_Compare2_IndexColor", 0x545454);
  // The first allocation of OK is the value object of the first colour item.
  auto fail_first = [](ObservedDialog&) { TV_Allocation_Control::fail_nth(1); };
  ASSERT_EQ(run(host, {click(IDOK)}, fail_first), IDOK);
  EXPECT_EQ(host.get(u"RASTER_RGB_Compare1_IndexColor"), 0x545454);
  EXPECT_EQ(host.get(u"RASTER_RGB_Compare2_IndexColor"), 0x000000);  // its list shows "White"
}

TEST_F(OkTest, TwoOpeningsWithoutAChangeWriteTheSameItemsAndFile) {
  HostDefinition host;
  host.set(u"PaperKindMode_mk", 4);
  host.set(u"InkDensity_360", 9);
  ASSERT_EQ(run(host, {click(IDOK)}), IDOK);
  auto items = host.values();
  std::string file = read_file(definitions_file());
  ASSERT_EQ(run(host, {click(IDOK)}), IDOK);
  EXPECT_EQ(host.values(), items);
  EXPECT_EQ(read_file(definitions_file()), file);
}

}  // namespace
