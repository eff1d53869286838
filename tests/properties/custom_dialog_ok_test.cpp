// OK of the Custom Properties dialog: the custom configuration items of both resolution families
// and the advanced definitions file it writes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "custom_dialog_fixture.h"
#include "definitions_fixture.h"
#include "plotcfg/control.h"
#include "tovik/tv_object.h"
#include "win/control.h"

namespace {

using namespace custom_dialog_test;
using test_support::read_file;
using test_support::write_file;
using zwin::control::user::click;
using zwin::control::user::select;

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
               with_paper(definitions_test::golden_document(), c.other_section, 3, stored_720));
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
    std::string expected = with_paper(definitions_test::golden_document(), c.other_section, 3, stored_720);
    expected = with_paper(expected, c.current_section, 3, expected_current);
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
      with_paper(definitions_test::golden_document(), "dpi360", 9, PaperTuning{0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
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
      with_paper(definitions_test::golden_document(), "dpi360", 1, PaperTuning{0, 0, 0, 0, 0, 0, 0, 1, 0, 0});
  EXPECT_EQ(read_file(definitions_file()), expected);
}

// The user's step before OK: list 1006 loses its selection.
void clear_selection_of_1006(ObservedDialog& d) { d.SendDlgItemMessage(1006, CB_SETCURSEL, static_cast<WPARAM>(-1)); }

// Every item write of one OK, in order: the current family's items from what the dialog shows,
// then, once the ten per-resolution items are re-pointed, the other family's from the paper's
// stored block. The colours are the item data of each list's selected entry: a colour without a
// name shows "White" (0), and a list without a selection gives -1.
TEST_F(OkTest, WritesTheCurrentFamilyThenTheOtherInTheFixedOrder) {
  const PaperTuning stored{1, 1, -7, 12, -33, 3, 2, 9, 4, 2};
  write_file(definitions_file(), with_paper(definitions_test::golden_document(), "dpi720", 3, stored));
  HostDefinition host;
  const std::pair<const char16_t*, long> items[] = {
      {u"RASTER_RGB_Compare1_IndexColor", 0xFF0000},  // "Blue"
      {u"RASTER_RGB_Compare2_IndexColor", 0x0000FF},
      {u"RASTER_RGB_Compare3_IndexColor", 0x545454},  // no name: "White" is shown
      {u"RASTER_RGB_Swap1_IndexColor", 0x545454},     // "Other Colors"
      {u"RASTER_RGB_Swap2_IndexColor", 0xFFFFFF},     // "Black"
      {u"RASTER_ChangeColor", 1},
      {u"RASTER_ConvertColor1", 1},
      {u"RASTER_ConvertColor3", 1},
      {u"Device_ID", 12},
      {u"PaperKindMode_mk", 2},
      {u"PaperKindMode_pk", 4},
      {u"ColorCorrectMode", 1},
      {u"Color8Mode", 1},
  };
  for (const auto& [key, value] : items) host.set(key, value);
  set_family(host, u"_360", PaperTuning{0, 1, 5, 6, 7, 2, 1, 3, 2, 1});
  auto clear_records = [](ObservedDialog& d) {
    clear_selection_of_1006(d);
    plotcfg::control::clear_item_writes();
    plotcfg::control::clear_lookups();
  };
  ASSERT_EQ(run(host, {select(1012, 2), click(IDOK)}, clear_records), IDOK);

  std::vector<std::u16string> writes;
  for (const auto& w : plotcfg::control::item_writes()) writes.push_back(w.key + u"=" + w.value);
  const std::vector<std::u16string> expected = {
      u"RASTER_RGB_Compare1_IndexColor=16711680",
      u"RASTER_RGB_Compare2_IndexColor=-1",
      u"RASTER_RGB_Compare3_IndexColor=0",
      u"RASTER_RGB_Swap1_IndexColor=5526612",
      u"RASTER_RGB_Swap2_IndexColor=16777215",
      u"RASTER_RGB_Swap3_IndexColor=0",
      u"RASTER_ChangeColor=true",
      u"RASTER_Draw2Black=false",
      u"RASTER_ConvertColor1=true",
      u"RASTER_ConvertColor2=false",
      u"RASTER_ConvertColor3=true",
      u"Device_ID=12",
      u"PaperKindMode_mk=2",
      u"PaperKindMode_pk=4",
      u"GammaMode_360=2",
      u"ColorCorrectMode=1",
      u"BothSideProcess_360=1",
      u"CartrigeOpt=0",
      u"Color8Mode=1",
      u"CutAdjustMode_360=1",
      u"FeedOffset_360=7",
      u"InkDensity_360=5",
      u"PathDelayTime_360=6",
      u"PaperThick_360=3",
      u"VacuumIndex_360=2",
      u"PlatenGapMode_360=2",
      u"EjectRollerMode_360=1",
      u"GammaMode_720=1",
      u"BothSideProcess_720=1",
      u"CutAdjustMode_720=2",
      u"FeedOffset_720=-33",
      u"InkDensity_720=-7",
      u"PathDelayTime_720=12",
      u"PaperThick_720=9",
      u"VacuumIndex_720=3",
      u"PlatenGapMode_720=4",
      u"EjectRollerMode_720=2",
  };
  EXPECT_EQ(writes, expected);
  // The re-pointing looks up only the other family's items, gamma and bothway first.
  std::vector<std::u16string> lookups;
  for (const auto& l : plotcfg::control::lookups()) lookups.push_back(l.kind + u":" + l.key);
  std::vector<std::u16string> expected_lookups;
  for (const auto& key : family_keys(u"_720")) expected_lookups.push_back(u"item:" + key);
  EXPECT_EQ(lookups, expected_lookups);
}

TEST_F(OkTest, AValueObjectThatCannotBeMadeSkipsOnlyItsItem) {
  HostDefinition host;
  host.set(u"RASTER_RGB_Compare1_IndexColor", 0x545454);
  host.set(u"RASTER_RGB_Compare2_IndexColor", 0x545454);
  // The first allocation of OK is the value object of the first colour item.
  auto fail_first = [](ObservedDialog& d) {
    clear_selection_of_1006(d);
    TV_Allocation_Control::fail_nth(1);
  };
  ASSERT_EQ(run(host, {click(IDOK)}, fail_first), IDOK);
  EXPECT_EQ(host.get(u"RASTER_RGB_Compare1_IndexColor"), 0x545454);
  EXPECT_EQ(host.get(u"RASTER_RGB_Compare2_IndexColor"), -1);
}

TEST_F(OkTest, TheListTextsAreExchangedButTheIndexesComeFromTheLists) {
  HostDefinition host;
  host.set(u"PaperKindMode_mk", 3);
  host.set(u"ColorCorrectMode", 1);
  host.set(u"GammaMode_360", 1);
  ASSERT_EQ(run(host, {click(IDOK)}), IDOK);
  EXPECT_EQ(dialog().m_paper_text.str(), u"Tracing Paper");
  EXPECT_EQ(dialog().m_color_correct_text.str(), u"Vivid");
  EXPECT_EQ(dialog().m_gamma_text.str(), u"1.8");
  EXPECT_EQ(host.get(u"PaperKindMode_mk"), 3);
  EXPECT_EQ(host.get(u"ColorCorrectMode"), 1);
  EXPECT_EQ(host.get(u"GammaMode_360"), 1);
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
