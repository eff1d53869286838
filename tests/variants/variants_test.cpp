// Every driver variant as the host meets it: the plug-in loaded from disk with its companion
// library and DRC file where its generation looks for them, and the host's language folder set to
// the variant's language.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "plotcfg/class_factory.h"
#include "test_support/temp_dir.h"
#include "tvreg/tvreg.h"
#include "win/control.h"
#include "win/gui_control.h"
#include "win/win32.h"

namespace {

using namespace test_support;

// One driver build and the values the test expects from it once it is loaded.
struct Variant {
  std::string name;
  int generation;  // the major generation: where the files lie
  std::string language;
  std::u16string message_100;  // the companion library's string 100
  std::u16string version;
  std::u16string locale;
  std::u16string settings_file;
  std::u16string help_file;
};

// Expected text of string 100 in each language's companion library.
const std::u16string en_100 = u"INTERNAL ERROR - Memory allocation";
const std::u16string fr_100 = u"ERREUR INTERNE - Allocation de mémoire";
const std::u16string ge_100 = u"INTERNER FEHLER - Speicherzuweisung";
const std::u16string it_100 = u"ERRORE INTERNO - Allocazione della memoria";
const std::u16string sp_100 = u"ERROR INTERNO - Asignación de memoria";
const std::u16string sc_100 = u"内部错误 - 内存分配";
const std::u16string tc_100 = u"內部錯誤 - 記憶體配置";

// Generation picks the layout. From 11 on, the companion library and DRC file lie in a subfolder
// named after the language; generation 10 keeps them beside the plug-in. From 12 on, the settings
// file is written to the temporary folder instead of the plug-in's folder.
const Variant variants[] = {
    {"zarvo_qa100_en11_32_10", 10, "en", en_100, u"1.01", u"4B00409", u"zarvo100.px_", u"drv_zarvo_qa100_en.chm"},
    {"zarvo_qa100_fr11_32_10", 10, "fr", fr_100, u"1.01", u"4B0040C", u"zarvo100.px_", u"drv_zarvo_qa100_fr.chm"},
    {"zarvo_qa100_sp11_32_10", 10, "sp", sp_100, u"1.01", u"4B00C0A", u"zarvo100.px_", u"drv_zarvo_qa100_sp.chm"},
    {"zarvo_qa100_ge11_32_10", 10, "ge", ge_100, u"1.01", u"4B00407", u"zarvo100.px_", u"drv_zarvo_qa100_ge.chm"},
    {"zarvo_qa100_it11_32_10", 10, "it", it_100, u"1.01", u"4B00410", u"zarvo100.px_", u"drv_zarvo_qa100_it.chm"},
    {"zarvo_qa100_fr13_32_11", 11, "fr", fr_100, u"1.01", u"4B0040C", u"zarvo100.px_", u"drv_zarvo_qa100_fr.chm"},
    {"zarvo_qa100_sc13_32_11", 11, "sc", sc_100, u"1.01", u"4B00804", u"zarvo100.px_", u"drv_zarvo_qa100_sc.chm"},
    {"zarvo_qa100_en13_32_11", 11, "en", en_100, u"1.01", u"4B00409", u"zarvo100.px_", u"drv_zarvo_qa100_en.chm"},
    {"zarvo_qa200_it13_32_11", 11, "it", it_100, u"1.01", u"4B00410", u"zarvo200.px_", u"drv_zarvo_qa200_it.chm"},
    {"zarvo_qa200_it14_32_11", 11, "it", it_100, u"1.00", u"4B00410", u"zarvo200.px_", u"drv_zarvo_qa200_it.chm"},
    {"zarvo_qa200_tc14_32_11", 11, "tc", tc_100, u"1.00", u"4B00404", u"zarvo200.px_", u"drv_zarvo_qa200_tc.chm"},
    {"zarvo_qa200_en14_32_11", 11, "en", en_100, u"1.00", u"4B00409", u"zarvo200.px_", u"drv_zarvo_qa200_en.chm"},
    {"zarvo_qa200_ge15_32_12", 12, "ge", ge_100, u"1.00", u"4B00407", u"zarvo200.px_", u"drv_zarvo_qa200_ge.chm"},
    {"zarvo_qa100_sp15_32_12", 12, "sp", sp_100, u"1.00", u"4B00C0A", u"zarvo100.px_", u"drv_zarvo_qa100_sp.chm"},
    {"zarvo_qa100_en15_32_12", 12, "en", en_100, u"1.00", u"4B00409", u"zarvo100.px_", u"drv_zarvo_qa100_en.chm"},
    {"zarvo_qa100_it15_32_12", 12, "it", it_100, u"1.00", u"4B00410", u"zarvo100.px_", u"drv_zarvo_qa100_it.chm"},
};

// The plug-in, and its companion library and DRC file in the folder its generation reads them from.
fs::path install(const Variant& v, const fs::path& folder) {
  fs::path built = driver_folder(v.name);
  // Example: generation 11, language "fr" copies to folder/fr/<name>Res.dll. For generation 10 the
  // empty path adds no folder, so the file lands directly in folder.
  fs::path files = v.generation >= 11 ? fs::path(v.language) : fs::path();
  // The plug-in is copied under the .tvk extension; its path is what the function returns.
  copy_into(driver_plugin(v.name), folder / (v.name + ".tvk"));
  copy_into(built / files / (v.name + "Res.dll"), folder / files / (v.name + "Res.dll"));
  copy_into(built / files / (v.name + ".DRC"), folder / files / (v.name + ".DRC"));
  return folder / (v.name + ".tvk");
}

// The loaded plug-in and the class factory the host constructs from its export.
struct LoadedVariant {
  // Null when loading failed; the factory then stays empty.
  HMODULE module;
  std::unique_ptr<TV_Plotter_Class_Factory> factory;

  explicit LoadedVariant(const fs::path& plugin) : module(LoadLibraryW(wide(plugin).c_str())) {
    // With no module nothing is constructed; the test checks the module before using the factory.
    if (!module) return;
    auto construct = reinterpret_cast<void (*)(void*)>(GetProcAddress(module, "_ZN31TV_RASTER_Plotter_Class_FactoryC1Ev"));
    void* memory = TV_Object::operator new(sizeof(TV_Std_Plotter_Class_Factory));
    construct(memory);
    factory.reset(static_cast<TV_Plotter_Class_Factory*>(memory));
  }
  // The factory is destroyed before the library is freed, because its destructor and the code it
  // calls were constructed from the module's code.
  ~LoadedVariant() {
    factory.reset();
    if (module) FreeLibrary(module);
  }
  HMODULE companion() const { return test_support::resource_module_of(module); }
};

// A definition as the host prepares it for the Custom Properties dialog: capabilities from the DRC
// file, a default item for each custom capability, the first colour setting and resolution.
void prepare(TV_Plotter_Class_Factory& factory, TV_Smart_Pointer<TV_Plotter_Definition>& definition,
             TV_Smart_Pointer<TV_Error_Handler>& handler) {
  // A failed ASSERT here returns only from prepare, not from the calling test.
  std::unique_ptr<TV_Caps_Loader> loader(factory.TD_Create_Caps_Loader(handler));
  ASSERT_TRUE(loader->Load(definition, TV_Caps_Loader::Replace));
  auto capabilities = definition->get_plotter_capabilities();
  auto configuration = definition->get_plotter_configuration();
  // Defaults can be added only after Load has filled the definition's capabilities, which these
  // calls read.
  configuration->get_custom_configuration()->add_defaults(*capabilities->get_custom_capabilities());
  configuration->get_res_color_mem_configuration()->select(*capabilities->get_res_color_mem_capabilities(), 0, 0);
}

// Each variant gets a fresh folder, and the temporary path and language are set before its plug-in
// is loaded.
TEST(Variants, EachStartsInItsLanguageAndGenerationAndKeepsItsFamilysSettingsFile) {
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    TempDir dir;
    fs::path temp = dir / "temp";
    fs::create_directories(temp);
    // The temporary path is passed with a trailing slash.
    zwin::control::set_temp_path(wide(temp) + u"/");
    tvreg::control::set_language(wide(v.language));
    {
      // The inner block ensures the plug-in is unloaded before the controls are reset for the next
      // variant.
      LoadedVariant loaded(install(v, dir / "drv"));
      ASSERT_NE(loaded.module, nullptr);
      // Loading must not raise any message box.
      EXPECT_TRUE(zwin::control::message_boxes().empty());
      WCHAR text[256];
      // LoadStringW returns the number of characters copied, or 0 when the string is absent, so a
      // missing string 100 stops this variant here.
      ASSERT_GT(LoadStringW(loaded.companion(), 100, text, 256), 0);
      EXPECT_EQ(std::u16string(text), v.message_100);

      TV_Smart_Pointer<TV_Error_Handler> handler = new TV_Error_Handler;
      TV_Smart_Pointer<TV_Plotter_Definition> definition = loaded.factory->TD_Create_Plotter_Definition(handler);
      ASSERT_TRUE(definition);
      EXPECT_EQ(std::u16string(definition->get_meta_capabilities()->get_driver_version()), v.version);
      EXPECT_EQ(std::u16string(definition->get_meta_capabilities()->get_model()->get_locale()), v.locale);
      TV_String help_file, topic;
      ASSERT_TRUE(definition->get_driver_hints_helpfile(help_file, topic));
      EXPECT_EQ(help_file.str(), v.help_file);

      // OK writes the advanced definitions file under the family's name.
      prepare(*loaded.factory, definition, handler);
      HWND host = zwin::control::create_host_window(u"Host");
      // The OK click is queued before CustomConfigure opens the dialog, so the dialog closes as
      // accepted and the call returns true.
      zwin::control::script({zwin::control::user::click(IDOK)});
      EXPECT_TRUE(definition->CustomConfigure(host));
      // Generation 12 writes the settings file to the temporary folder set above; earlier
      // generations write it beside the plug-in in dir/drv.
      fs::path settings_folder = v.generation >= 12 ? temp : dir / "drv";
      EXPECT_TRUE(fs::exists(settings_folder / zwin::to_utf8(v.settings_file)));
    }
    // Runs after the block's plug-in is freed, so nothing set up for one variant carries over to
    // the next.
    zwin::control::reset();
  }
}

}  // namespace
