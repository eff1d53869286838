// The driver as the host sees it: the plug-in loaded from disk, its exported class factory, the
// caps loader on the real DRC file, and plothost info.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "driver_copy.h"
#include "plotcfg/class_factory.h"
#include "tvreg/tvreg.h"
#include "win/win32.h"

namespace {

using namespace entry_test;
using test_support::TempDir;
using test_support::wide;

// A loaded plug-in and the class factory the host constructs from its export.
struct HostView {
  // The plug-in's handle; the module must stay loaded as long as the factory exists, since the
  // factory's code lives in it.
  HMODULE module;
  std::unique_ptr<TV_Plotter_Class_Factory> factory;

  explicit HostView(const fs::path& plugin) : module(LoadLibraryW(wide(plugin).c_str())) {
    if (!module) throw std::runtime_error("plug-in does not load");
    // The export is looked up by its symbol name and called as a constructor on raw memory, the
    // way the host builds the factory without linking to the driver.
    auto construct = reinterpret_cast<void (*)(void*)>(GetProcAddress(module, "_ZN31TV_RASTER_Plotter_Class_FactoryC1Ev"));
    // The memory comes from TV_Object's operator new, so TV_Allocation_Control counts it and the
    // fixture's leak check covers the factory.
    void* memory = TV_Object::operator new(sizeof(TV_Std_Plotter_Class_Factory));
    construct(memory);
    factory.reset(static_cast<TV_Plotter_Class_Factory*>(memory));
  }
  ~HostView() {
    // The factory is destroyed before FreeLibrary because its destructor and virtual table live in
    // the plug-in; unloading first would leave them unmapped.
    factory.reset();
    FreeLibrary(module);
  }
};

struct HostViewTest : testing::Test {
  TempDir dir;
  DriverCopy copy{dir / "drv"};
  TV_Smart_Pointer<TV_Error_Handler> handler = new TV_Error_Handler;
  // Declared after the handler, so the handler's allocation is part of the baseline; TearDown runs
  // before the members are destroyed and so compares like with like.
  long baseline = TV_Allocation_Control::live_objects();
  void TearDown() override { EXPECT_EQ(TV_Allocation_Control::live_objects(), baseline); }
};

TEST_F(HostViewTest, TheCapsLoaderFillsTheCapabilitiesAndMarksTheIoCapabilities) {
  HostView host(copy.plugin());
  TV_Smart_Pointer<TV_Plotter_Definition> definition = host.factory->TD_Create_Plotter_Definition(handler);
  ASSERT_TRUE(definition);
  std::unique_ptr<TV_Caps_Loader> loader(host.factory->TD_Create_Caps_Loader(handler));
  ASSERT_TRUE(loader->Load(definition, TV_Caps_Loader::Replace));
  auto caps = definition->get_plotter_capabilities();
  // The loader marks exactly one IO capability entry, and the two list counts below are those read
  // from the real DRC file.
  EXPECT_EQ(caps->get_io_capabilities()->get_capability_flags(), (std::vector<std::pair<int, int>>{{5, 4}}));
  EXPECT_EQ(caps->get_media_capabilities()->get_media_size_list().get_count(), 46);
  EXPECT_EQ(caps->get_res_color_mem_capabilities()->get_res_color_mem_list().get_count(), 5);

  // Without its DRC file the host's loader fails and the flags stay as they were.
  fs::remove(copy.drc());
  // With Replace, a failed load leaves the earlier flags in place: the single entry is still
  // there, not cleared.
  EXPECT_FALSE(loader->Load(definition, TV_Caps_Loader::Replace));
  EXPECT_EQ(caps->get_io_capabilities()->get_capability_flags().size(), 1u);
}

TEST_F(HostViewTest, TheOwnCreatorsMakeTheDriversObjectsOrNull) {
  HostView host(copy.plugin());
  // Null and non-null names must give the same dynamic type, and each product already holds a
  // custom capabilities object.
  std::unique_ptr<TV_Plotter_Capabilities> caps(host.factory->TD_Create_Plotter_Capabilities(nullptr, nullptr, nullptr));
  std::unique_ptr<TV_Plotter_Capabilities> named(host.factory->TD_Create_Plotter_Capabilities(u"a", u"b", u"c"));
  ASSERT_TRUE(caps && named);
  EXPECT_EQ(typeid(*caps), typeid(*named));
  EXPECT_TRUE(caps->get_custom_capabilities() && named->get_custom_capabilities());
  std::unique_ptr<TV_Plotter_Configuration> config(host.factory->TD_Create_Plotter_Configuration(nullptr, nullptr, nullptr));
  ASSERT_TRUE(config && config->get_custom_configuration());
  std::unique_ptr<TV_Media_Capabilities> standard(host.factory->TD_Create_Media_Capabilities());
  EXPECT_TRUE(standard);

  // From the first allocation on, every allocation fails, so each creator must report running out
  // of memory as a null result. The reset below restores normal allocation before the fixture's
  // leak check.
  TV_Allocation_Control::fail_from(1);
  EXPECT_EQ(host.factory->TD_Create_Plotter_Definition(handler), nullptr);
  EXPECT_EQ(host.factory->TD_Create_Plotter_Capabilities(nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(host.factory->TD_Create_Plotter_Configuration(nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(host.factory->TD_Create_Caps_Loader(handler), nullptr);
  TV_Allocation_Control::reset();
}

TEST_F(HostViewTest, ADefinitionErrorCarriesTheCompanionLibrary) {
  HostView host(copy.plugin());
  fs::remove(copy.drc());
  try {
    // The delete matters only if creation returns; the expected path throws before anything is
    // returned.
    delete host.factory->TD_Create_Plotter_Definition(handler);
    FAIL() << "no exception";
  } catch (const TV_Error& e) {
    EXPECT_EQ(std::u16string(e.get_what()), u"DRC File");
    // The error's module is the companion library, found loaded by its path through
    // GetModuleHandleW.
    EXPECT_EQ(e.get_module(), GetModuleHandleW(wide(copy.companion()).c_str()));
  }
}

// From generation 11 on the DRC file is looked for only in the language subfolder.
TEST_F(HostViewTest, TheGeneration11DriverReadsItsDrcFileFromTheLanguageFolder) {
  const std::string gen11 = "zarvo_qa100_en13_32_11";
  fs::path folder = dir / "gen11";
  test_support::copy_into(test_support::driver_plugin(gen11), folder / (gen11 + ".tvk"));
  test_support::copy_into(test_support::driver_folder(gen11) / "en" / (gen11 + "Res.dll"), folder / "en" / (gen11 + "Res.dll"));
  // At first the DRC file sits only beside the plug-in, where this generation does not look, so
  // creating a definition throws.
  test_support::copy_into(test_support::driver_folder(gen11) / "en" / (gen11 + ".DRC"), folder / (gen11 + ".DRC"));
  HostView host(folder / (gen11 + ".tvk"));
  EXPECT_THROW(delete host.factory->TD_Create_Plotter_Definition(handler), TV_Error);
  // Once the DRC file is also in the en folder, the same factory succeeds without reloading the
  // plug-in.
  test_support::copy_into(folder / (gen11 + ".DRC"), folder / "en" / (gen11 + ".DRC"));
  TV_Smart_Pointer<TV_Plotter_Definition> definition = host.factory->TD_Create_Plotter_Definition(handler);
  EXPECT_EQ(std::u16string(definition->get_meta_capabilities()->get_driver_version()), u"1.01");
  EXPECT_EQ(std::u16string(definition->get_meta_capabilities()->get_model()->get_descriptor()), u"QA100 Series");
}

TEST(PlothostInfo, PrintsTheHostsViewOfTheBuiltDriver) {
  std::string command = test_support::build_path("bin/plothost").string() + " info " +
                        test_support::driver_plugin(variant).string() + " 2>&1";
  // The shell redirection merges the tool's standard error into the pipe, so the failure messages
  // below show everything it printed.
  std::FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_TRUE(pipe);
  std::string out;
  char chunk[4096];
  while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) out.append(chunk, n);
  // pclose gives the child's exit status; a non-zero status fails the test with the whole output
  // attached.
  EXPECT_EQ(::pclose(pipe), 0) << out;
  // Each line is looked for anywhere in the output, so their order and any extra lines do not
  // matter.
  for (const char* line : {
           "driver version: 1.01\n",
           "driver description: \" - by ZARVO\"\n",
           "family: \"ZARVO\" / \"ZARVO large-format ink-jet printers\"\n",
           "model: \"QA100 Series\" / \"QA100 raster driver\"\n",
           "locale: 4B00409\n",
           "caps loader: ok\n",
           "media source P0 (Roll):\n",
           "  A4_Roll_Paper_Portrait: 209.973 x 296.968 mm, printable 2.963..207.010 x 2.963..294.005\n",
           "media source P4 (Paper Tray):\n",
           "  ARCH_B_Paper_Tray: 304.800 x 457.200 mm, printable 2.963..301.837 x 8.467..448.733\n",
           "color setting \"256 Colors\": colors 256, color system 0, resolutions 360x360, 720x720\n",
           "color setting \"Monochrome\": colors -2, color system 2, resolutions 360x360, 720x720\n",
       })
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

}  // namespace
