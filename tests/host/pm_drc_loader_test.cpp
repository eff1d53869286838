// The DRC caps loader on the English QA100 DRC file.
#include <gtest/gtest.h>

#include "pm/pm.h"
#include "test_support/temp_dir.h"
#include "tvreg/tvreg.h"
#include "win/path.h"

namespace {

using test_support::TempDir;
using test_support::wide;

// The size names of each source, in list order, without the user-defined size.
const std::vector<std::u16string> canonical_sizes[] = {
    {u"Letter_Roll_Paper", u"A4_Roll_Paper_Portrait", u"A4_Roll_Paper_Landscape", u"A3_Roll_Paper_Portrait",
     u"A3_Roll_Paper_Landscape", u"A2_Roll_Paper_Portrait", u"ANSI_B_Roll_Paper_Portrait", u"ANSI_B_Roll_Paper_Landscape",
     u"ANSI_C_Roll_Paper_Portrait", u"ARCH_A_Roll_Paper_Portrait", u"ARCH_A_Roll_Paper_Landscape", u"ARCH_B_Roll_Paper_Portrait"},
    {u"Letter_Save_Roll_Paper", u"A4_Save_Roll_Paper", u"A3_Save_Roll_Paper", u"A2_Save_Roll_Paper", u"ANSI_B_Save_Roll_Paper",
     u"ANSI_C_Save_Roll_Paper", u"ARCH_A_Save_Roll_Paper", u"ARCH_B_Save_Roll_Paper"},
    {u"Letter_Roll_Borderless_Portrait", u"A4_Roll_Borderless_Portrait", u"A4_Roll_Borderless_Landscape",
     u"A3_Roll_Borderless_Portrait", u"A3_Roll_Borderless_Landscape", u"A2_Roll_Borderless_Portrait",
     u"ANSI_B_Roll_Borderless_Landscape", u"ANSI_C_Roll_Borderless_Portrait", u"ARCH_A_Roll_Borderless_Landscape",
     u"ARCH_B_Roll_Borderless_Portrait"},
    {u"Letter_Manual_Feed", u"A4_Manual_Feed", u"A3_Manual_Feed", u"A2_Manual_Feed", u"ANSI_B_Manual_Feed",
     u"ANSI_C_Manual_Feed", u"ARCH_A_Manual_Feed", u"ARCH_B_Manual_Feed"},
    {u"Letter_Paper_Tray", u"A4_Paper_Tray", u"A3_Paper_Tray", u"A2_Paper_Tray", u"ANSI_B_Paper_Tray", u"ANSI_C_Paper_Tray",
     u"ARCH_A_Paper_Tray", u"ARCH_B_Paper_Tray"},
};

// Each test gets a fresh temporary folder and a definition whose driver path is dir/drv.tvk; the
// tests below put the DRC file beside it as drv.DRC or in a language subfolder, and with no such
// file the load gives false.
struct DrcLoaderTest : testing::Test {
  TempDir dir;
  TV_Smart_Pointer<TV_Std_Plotter_Definition> definition = new TV_Std_Plotter_Definition;

  void SetUp() override {
    // The plotter capabilities start as an empty standard set, so everything the tests read back
    // was filled in by the loader.
    auto* meta = new TV_Meta_Capabilities;
    meta->set_driver_path(wide(dir / "drv.tvk").c_str());
    definition->set_meta_capabilities(meta);
    definition->set_plotter_capabilities(new TV_Std_Plotter_Capabilities);
  }
  void install_drc(const std::string& relative) {
    // Every installed copy is the same English resource file; only the target path relative to the
    // folder changes.
    test_support::copy_into(test_support::source_path("resources/en/zarvo_qa100.DRC"), dir / relative);
  }
  // A new loader is made for each call, so one load keeps nothing for the next; the default policy
  // is Replace.
  bool load(TV_Caps_Loader::Load_Policy policy = TV_Caps_Loader::Replace) {
    PM_DRC_Caps_Loader loader;
    return loader.Load(definition, policy);
  }
  // Read back from the definition on each call, so the result reflects the latest load.
  TV_Smart_Pointer<TV_Plotter_Capabilities> caps() const { return definition->get_plotter_capabilities(); }
};

TEST_F(DrcLoaderTest, FillsTheMediaOfEverySourceWithTheCanonicalNames) {
  install_drc("drv.DRC");
  ASSERT_TRUE(load());
  auto media = caps()->get_media_capabilities();
  const TV_Media_Source_List& sources = media->get_media_source_list();
  // The five sources are named P0 to P4 in list order, and source s holds exactly the names of
  // canonical_sizes[s], in the same order.
  ASSERT_EQ(sources.get_count(), 5);
  for (int s = 0; s < 5; ++s) {
    TV_Smart_Pointer<TV_Media_Source> source = sources.get(s);
    // The expected name is "P" followed by the digit for s, so s = 3 gives u"P3"; this holds only
    // while there are fewer than ten sources.
    EXPECT_EQ(source->get_name().str(), u"P" + std::u16string(1, char16_t(u'0' + s)));
    std::vector<std::u16string> names;
    for (int i = 0; i < source->get_entries().get_count(); ++i) names.push_back(source->get_entries().get(i)->get_name().str());
    EXPECT_EQ(names, canonical_sizes[s]);
    for (const auto& name : names) {
      // Each entry is checked in both directions: the size found by name points back to the source
      // that lists it and to a description in millimetres.
      auto size = media->get_media_size(name.c_str());
      ASSERT_TRUE(size);
      EXPECT_EQ(std::u16string(size->get_media_source()), source->get_name().str());
      auto description = media->get_media_description_list()->find(size->get_media_description());
      ASSERT_TRUE(description) << std::string(name.begin(), name.end());
      EXPECT_TRUE(description->get_units_mm());
    }
  }
  // A4 portrait on the roll: 2976 x 4209 dots at 360 dpi, 42 dots of margin on each side.
  auto a4 = media->get_media_description_list()->find(u"A4_Roll_Paper_Portrait");
  // The bounds hold the x range in b[0] and b[1] and the y range in b[2] and b[3], in mm. 42 dots
  // at 360 dpi is 42 / 360 * 25.4 = 2.963 mm; the widths are 2976 - 2 * 42 = 2892 and 4209 - 2 *
  // 42 = 4125 dots.
  const float* b = a4->get_printable_bounds();
  EXPECT_NEAR(b[0], 2.963, 1e-3);
  EXPECT_NEAR((b[1] - b[0]) / 25.4 * 360, 2892, 0.05);
  EXPECT_NEAR((b[3] - b[2]) / 25.4 * 360, 4125, 0.05);
  // 46 is 12 + 8 + 10 + 8 + 8, the lengths of the five canonical rows, so the size-name list holds
  // nothing beyond them.
  EXPECT_EQ(media->get_media_size_name_list().get_count(), 46);
}

TEST_F(DrcLoaderTest, FillsTheColourSettingsWithBothResolutions) {
  install_drc("drv.DRC");
  ASSERT_TRUE(load());
  auto rcm = caps()->get_res_color_mem_capabilities();
  // Pairs of colour count and colour system, in list order; the check at 268 rules out extra
  // entries.
  const std::pair<int, int> expected[] = {{256, 0}, {-256, 0}, {4, 1}, {-4, 1}, {-2, 2}};
  ASSERT_EQ(rcm->get_res_color_mem_list().get_count(), 5);
  for (int i = 0; i < 5; ++i) {
    auto entry = rcm->get_res_color_mem(i);
    EXPECT_EQ(entry->get_color_count(), expected[i].first);
    EXPECT_EQ(entry->get_color_system(), expected[i].second);
    // Every colour setting carries both resolutions: 360 as the x of the first and 720 as the y of
    // the second.
    ASSERT_EQ(entry->get_resolution_list().get_count(), 2);
    EXPECT_EQ(entry->get_resolution(0)->get_resolution_xy()[0], 360.0f);
    EXPECT_EQ(entry->get_resolution(1)->get_resolution_xy()[1], 720.0f);
  }
}

TEST_F(DrcLoaderTest, FillsACustomCapabilityForEveryCustomKey) {
  install_drc("drv.DRC");
  ASSERT_TRUE(load());
  auto custom = caps()->get_custom_capabilities();
  std::vector<std::u16string> booleans = {u"RASTER_ChangeColor", u"RASTER_Draw2Black", u"RASTER_ConvertColor1",
                                          u"RASTER_ConvertColor2", u"RASTER_ConvertColor3"};
  std::vector<std::u16string> longs = {u"RASTER_RGB_Compare1_IndexColor", u"RASTER_RGB_Compare2_IndexColor",
                                       u"RASTER_RGB_Compare3_IndexColor", u"RASTER_RGB_Swap1_IndexColor",
                                       u"RASTER_RGB_Swap2_IndexColor", u"RASTER_RGB_Swap3_IndexColor",
                                       u"RASTER_RGB_Back_Color", u"Device_ID", u"ColorCorrectMode", u"CartrigeOpt",
                                       u"Color8Mode", u"PaperKindMode_mk", u"PaperKindMode_pk"};
  // Ten families with two suffixes each add 20 long keys to the 13 above, 33 in all.
  for (const char16_t* family : {u"GammaMode", u"BothSideProcess", u"CutAdjustMode", u"FeedOffset", u"InkDensity",
                                 u"PathDelayTime", u"PaperThick", u"VacuumIndex", u"PlatenGapMode", u"EjectRollerMode"})
    for (const char16_t* suffix : {u"_360", u"_720"}) longs.push_back(std::u16string(family) + suffix);
  // 5 booleans plus 33 longs makes 38, so the loader makes no capability beyond these keys.
  EXPECT_EQ(custom->get_capability_list().get_count(), static_cast<int>(booleans.size() + longs.size()));
  for (const auto& key : booleans)
    EXPECT_EQ(custom->find_custom_capability(key.c_str())->get_data_type(), TV_Custom_Data_Type::Boolean);
  for (const auto& key : longs) {
    auto capability = custom->find_custom_capability(key.c_str());
    ASSERT_TRUE(capability) << std::string(key.begin(), key.end());
    EXPECT_EQ(capability->get_data_type(), TV_Custom_Data_Type::Long);
  }
  // get_value writes the default into thick; PaperThick_720 defaults to 1.
  LONG thick = 0;
  custom->find_custom_capability(u"PaperThick_720")->get_default_value()->get_value(thick);
  EXPECT_EQ(thick, 1);
}

// A French file with a single 100 dpi resolution sits in dir/fr while the English copy stays in
// dir.
TEST_F(DrcLoaderTest, FindsTheFileInTheLanguageFolderFirst) {
  install_drc("drv.DRC");
  test_support::write_file(dir / "fr" / "drv.DRC", "resolutions { R100 = 100, 100 }\ncolor_settings { C = \"c\", 4, 1 }\n");
  tvreg::control::set_language(u"fr");
  ASSERT_TRUE(load());
  EXPECT_EQ(caps()->get_res_color_mem_capabilities()->get_res_color_mem(0)->get_resolution(0)->get_resolution_xy()[0], 100.0f);
  // Only one load is recorded, so the English file is not read after the French one is found.
  ASSERT_EQ(pm::control::loads().size(), 1u);
  EXPECT_EQ(zwin::native_path(pm::control::loads()[0].path), (dir / "fr" / "drv.DRC").string());
}

// A second Replace leaves 5 colour settings rather than 10; a Merge after it adds the file's 5
// again.
TEST_F(DrcLoaderTest, ReplaceEmptiesTheListsAndMergeAddsToThem) {
  install_drc("drv.DRC");
  ASSERT_TRUE(load());
  ASSERT_TRUE(load(TV_Caps_Loader::Replace));
  EXPECT_EQ(caps()->get_res_color_mem_capabilities()->get_res_color_mem_list().get_count(), 5);
  ASSERT_TRUE(load(TV_Caps_Loader::Merge));
  EXPECT_EQ(caps()->get_res_color_mem_capabilities()->get_res_color_mem_list().get_count(), 10);
}

// No file and a null definition both give false, and the first records no load; a malformed media
// row throws instead.
TEST_F(DrcLoaderTest, MissingPiecesGiveFalseAndBadRowsThrow) {
  EXPECT_FALSE(load());  // no DRC file
  EXPECT_TRUE(pm::control::loads().empty());
  EXPECT_FALSE(PM_DRC_Caps_Loader().Load(nullptr, TV_Caps_Loader::Replace));
  test_support::write_file(dir / "drv.DRC", "media { P0 { A4 = mm, 1, 2 } }\n");
  try {
    load();
    // Reached only if load returns instead of throwing.
    FAIL();
  } catch (const TV_Error& e) {
    EXPECT_EQ(std::u16string(e.get_what()), u"bad entry A4");
  }
}

}  // namespace
