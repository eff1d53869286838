// The definition's contents: meta, family and model data from the platform, the version
// resource and the DRC file; the containers and the shoebox.
#include <gtest/gtest.h>

#include "driver_copy.h"
#include "entry/rasterplcf.h"
#include "entry/rasterpldef.h"
#include "plotcfg/class_factory.h"
#include "win/control.h"

namespace {

using namespace entry_test;
using test_support::TempDir;
using test_support::wide;
using test_support::write_file;

// getDriverLocale is made public so the locale test can call it directly.
struct OpenDefinition : TV_RASTER_Plotter_Definition {
  using TV_RASTER_Plotter_Definition::getDriverLocale;
  using TV_RASTER_Plotter_Definition::TV_RASTER_Plotter_Definition;
};

struct DefinitionTest : testing::Test {
  TempDir dir;
  DriverCopy copy{dir / "drv"};
  TV_Smart_Pointer<TV_Error_Handler> handler = new TV_Error_Handler;

  TV_Smart_Pointer<OpenDefinition> make() {
    // The driver code points at the copy only while the constructor runs; the definition keeps
    // what it read.
    InProcessDriver driver(copy);
    return new OpenDefinition(handler);
  }
};

std::vector<std::u16string> calls(const TV_Setter_Record& record) { return record.get_calls(); }

TEST_F(DefinitionTest, MetaFamilyAndModelReceiveTheirValuesInOrder) {
  // Only the first three parts of the version set here reach the model, as "2,10,0".
  zwin::control::set_os_version({2, 10, 0, 19041});
  TV_Smart_Pointer<OpenDefinition> d = make();
  auto meta = d->get_meta_capabilities();
  std::u16string path = wide(copy.plugin());
  // The setters are recorded in call order, so the expected lists fix the order as well as the
  // values; the path is the plugin copy in the temporary folder.
  EXPECT_EQ(calls(*meta), (std::vector<std::u16string>{u"set_driver_version(\"1.01\")", u"set_value_a(0)",
                                                       u"set_driver_path(\"" + path + u"\")",
                                                       u"set_driver_description(\" - by ZARVO\")",
                                                       u"set_family(\"ZARVO\")", u"set_model(\"QA100 Series\")"}));
  EXPECT_EQ(calls(*meta->get_family()),
            (std::vector<std::u16string>{u"set_value_a(0)", u"set_descriptor(\"ZARVO\")",
                                         u"set_info(\"ZARVO large-format ink-jet printers\")"}));
  EXPECT_EQ(calls(*meta->get_model()),
            (std::vector<std::u16string>{
                u"set_value_c(0)", u"set_value_b(0)", u"set_text_a(\"\")", u"set_text_b(\"\")", u"set_text_e(\"\")",
                u"set_text_c(\"\")", u"set_text_d(\"\")", u"set_text_f(\"\")", u"set_os_version(\"2,10,0\")",
                u"set_locale(\"4B00409\")", u"set_value_d(1)", u"set_value_a(0)", u"set_capability_flag(5,3)",
                u"set_capability_flag(5,4)", u"set_capability_flag(5,7)", u"set_capability_flag(5,8)",
                u"set_descriptor(\"QA100 Series\")", u"set_info(\"QA100 raster driver\")"}));
}

TEST_F(DefinitionTest, OnlyTheFirstChildOfTheDirectoryIsRead) {
  write_file(copy.drc(),
             "DPIA_directory {\n"
             "  First { descriptor = \"F1\", \"M1\"; info = \"F1 info\", \"M1 info\" }\n"
             "  Second { descriptor = \"F2\", \"M2\"; info = \"F2 info\", \"M2 info\" }\n"
             "}\n");
  // The family and model take the first and second parts of descriptor and info from the first
  // child only.
  auto meta = make()->get_meta_capabilities();
  EXPECT_EQ(std::u16string(meta->get_family()->get_descriptor()), u"F1");
  EXPECT_EQ(std::u16string(meta->get_model()->get_descriptor()), u"M1");
  EXPECT_EQ(std::u16string(meta->get_family()->get_info()), u"F1 info");
  EXPECT_EQ(std::u16string(meta->get_model()->get_info()), u"M1 info");
}

TEST_F(DefinitionTest, NoDrcFileFailsBeforeThePropertyFileIsTouched) {
  fs::remove(copy.drc());
  EXPECT_THROW(make(), TV_Error);
  // An empty load list shows that the missing DRC file is detected before any property-file load
  // is attempted.
  EXPECT_TRUE(pm::control::loads().empty());
}

TEST_F(DefinitionTest, TheLocaleJoinsTheTranslationsInTheirOrder) {
  struct Case {
    std::vector<std::uint32_t> words;
    const char16_t* locale;
  } cases[] = {
      {{0x04B00409}, u"4B00409"},
      {{0x04B00409, 0x04E4040C}, u"4B00409,4E4040C"},
      {{}, u""},
  };
  TV_Smart_Pointer<OpenDefinition> d = make();
  for (const Case& c : cases) {
    fs::path file = dir / "probe.tvk";
    // Each case starts from a fresh copy of the plugin, so the previous case's patched version
    // data is not carried over.
    test_support::copy_into(copy.plugin(), file);
    set_translations(file, c.words);
    TV_String locale(u"old");
    EXPECT_TRUE(d->getDriverLocale(wide(file).c_str(), locale));
    EXPECT_EQ(locale.str(), c.locale);
  }
}

TEST_F(DefinitionTest, TheDescriptionFillsOnlyOneTextConversion) {
  // Both formats are eight characters long, as patch_text requires. Only the first %s is filled
  // with the maker name; "-%d-%s" stays as literal text.
  patch_text(copy.companion(), u" - by %s", u"%s-%d-%s");
  EXPECT_EQ(std::u16string(make()->get_meta_capabilities()->get_driver_description()), u"ZARVO-%d-%s");
}

TEST_F(DefinitionTest, WithoutTheMakerFormatTheDescriptionIsEmpty) {
  TV_Smart_Pointer<OpenDefinition> d;
  {
    InProcessDriver driver(copy);
    // The resource module is cleared before construction, and the definition is read after the
    // driver scope has ended.
    driver.set_resource_module(nullptr);
    d = new OpenDefinition(handler);
  }
  EXPECT_EQ(std::u16string(d->get_meta_capabilities()->get_driver_description()), u"");
}

// The driver path is read into a buffer of 64 characters first, doubled until it fits with
// its terminator.
TEST_F(DefinitionTest, TheDriverPathBufferGrowsUntilThePathFits) {
  // A 62-character path is read with a single call of size 64, while a 63-character path needs a
  // second call of size 128.
  for (auto [length, sizes] : {std::pair{62, std::vector<DWORD>{64}}, std::pair{63, std::vector<DWORD>{64, 128}}}) {
    TempDir place;
    std::string name = variant + ".tvk";
    // The padding folder's name length is the wanted path length minus the temporary folder's
    // path, the two separators and the file name.
    long pad = length - static_cast<long>(place.path().string().size()) - 2 - static_cast<long>(name.size());
    if (pad < 1) GTEST_SKIP() << "the temporary folder's path is too long";
    DriverCopy padded(place / std::string(pad, 'p'));
    ASSERT_EQ(wide(padded.plugin()).size(), static_cast<std::size_t>(length));
    InProcessDriver driver(padded);
    // The recorded calls are cleared so that only the constructor's calls count, and the filter
    // keeps only calls made for the driver's module.
    zwin::control::clear_module_file_name_calls();
    TV_Smart_Pointer<OpenDefinition> d = new OpenDefinition(handler);
    std::vector<DWORD> seen;
    for (const auto& call : zwin::control::module_file_name_calls())
      if (call.module == driver.module()) seen.push_back(call.count);
    EXPECT_EQ(seen, sizes) << length;
    EXPECT_EQ(std::u16string(d->get_meta_capabilities()->get_driver_path()), wide(padded.plugin()));
  }
}

TEST_F(DefinitionTest, ContainersStartWithEmptyAreasAndTheShoeboxHasItsTemporaryFolder) {
  TV_Smart_Pointer<OpenDefinition> d = make();
  auto caps = d->get_plotter_capabilities();
  EXPECT_TRUE(caps->get_media_capabilities() && caps->get_io_capabilities() && caps->get_phys_pen_capabilities() &&
              caps->get_raster_capabilities() && caps->get_linetype_capabilities() &&
              caps->get_res_color_mem_capabilities() && caps->get_init_term_capabilities() && caps->get_custom_capabilities());
  EXPECT_EQ(caps->get_media_capabilities()->get_media_size_list().get_count(), 0);
  EXPECT_EQ(caps->get_custom_capabilities()->get_capability_list().get_count(), 0);
  auto config = d->get_plotter_configuration();
  EXPECT_TRUE(config->get_media_configuration() && config->get_io_configuration() &&
              config->get_res_color_mem_configuration() && config->get_init_term_configuration() &&
              config->get_phys_pen_configuration() && config->get_custom_configuration());
  EXPECT_EQ(config->get_custom_configuration()->get_item_list().get_count(), 0);
  // The shoebox's temporary folder is the fixed "c:\\". The help topic replaces "old".
  EXPECT_EQ(std::u16string(d->get_shoebox()->get_app_shoebox()->get_temp_directory()), u"c:\\");
  EXPECT_TRUE(dynamic_cast<TV_RASTER_Plotter_Class_Factory*>(d->get_class_factory().get()));
  TV_String help, topic(u"old");
  EXPECT_TRUE(d->get_driver_hints_helpfile(help, topic));
  EXPECT_EQ(help.str(), u"drv_zarvo_qa100_en.chm");
  EXPECT_EQ(topic.str(), u"html/menu01");
  EXPECT_TRUE(d->Custom_Config_UI_Available());
}

}  // namespace
