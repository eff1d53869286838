/*
 * Sets up what the plot device tests share. A global test environment copies the built plug-in,
 * its resource library and its DRC file into a temporary folder, points the platform's executable
 * path there, and calls DllMain once for the whole test program. make_host_definition turns a
 * Plot_Setup into a host plotter definition. Device_Test creates devices, gives them an error
 * handler and that definition, and keeps them until the test ends or one is taken.
 */
#include "device_fixture.h"

#include "plotcfg/class_factory.h"
#include "test_support/temp_dir.h"
#include "win/control.h"
#include "win/loader.h"

// The plug-in's entry point is linked into the test program and called directly, in place of the
// loader.
extern "C" BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID);

namespace {

// Base name of the built plug-in files; the suffixes .tvk, Res.dll and .DRC complete the three
// names that are copied.
const std::string variant = "zarvo_qa100_en11_32_10";

// The driver starts once in the test program, as the loader would start the plug-in: with the
// running module's path in a folder that holds the plug-in's companion library and DRC file.
class Driver_Start : public testing::Environment {
 public:
  void SetUp() override {
    for (const char* suffix : {".tvk", "Res.dll", ".DRC"}) {
      test_support::copy_into(test_support::driver_folder(variant) / (variant + suffix), folder_ / (variant + suffix));
    }
    // Because the executable path is set before DllMain, the attach step runs with the temporary
    // folder as the running module's folder.
    use_driver_folder();
    ASSERT_TRUE(DllMain(GetModuleHandleW(nullptr), DLL_PROCESS_ATTACH, nullptr));
  }
  void TearDown() override { DllMain(GetModuleHandleW(nullptr), DLL_PROCESS_DETACH, nullptr); }
  static const test_support::TempDir& folder() { return folder_; }

 private:
  static test_support::TempDir folder_;
};
// A single folder for the whole program, which test_driver_path reaches through folder().
test_support::TempDir Driver_Start::folder_;

// Registering the environment during static initialization makes gtest run SetUp before the first
// test and TearDown after the last; gtest takes ownership of the pointer.
[[maybe_unused]] testing::Environment* const driver_start = testing::AddGlobalTestEnvironment(new Driver_Start);

}  // namespace

std::u16string test_driver_path() { return test_support::wide(Driver_Start::folder() / (variant + ".tvk")); }

void use_driver_folder() { zwin::control::set_executable_path(test_driver_path()); }

std::unique_ptr<TV_Std_Plotter_Definition> make_host_definition(const Plot_Setup& setup) {
  std::unique_ptr<TV_Std_Plotter_Definition> definition(new TV_Std_Plotter_Definition);
  if (setup.meta) definition->set_meta_capabilities(new TV_Meta_Capabilities);

  if (setup.capabilities) {
    auto* capabilities = new TV_Std_Plotter_Capabilities;
    TV_Media_Capabilities media;
    TV_Media_Size size(u"Roll");
    size.set_media_description(setup.size_description.c_str());
    media.add_media_size(&size);
    TV_Media_Description description(u"Roll paper");
    description.set_units_mm(setup.units_mm);
    media.add_media_description(&description);
    capabilities->set_media_capabilities(&media);
    if (setup.res_color_mem) {
      TV_Resolution resolution(u"dpi");
      resolution.set_resolution_xy(setup.dpi_x, setup.dpi_y);
      TV_ResColorMem entry(u"colour");
      entry.set_color_system(setup.color_system);
      entry.set_color_count(setup.color_count);
      entry.add_resolution(&resolution);
      TV_ResColorMem_Capabilities offered;
      offered.add_res_color_mem(&entry);
      capabilities->set_res_color_mem_capabilities(&offered);
    }
    definition->set_plotter_capabilities(capabilities);
  }

  if (setup.configuration) {
    auto* configuration = new TV_Std_Plotter_Configuration;
    TV_Media_Configuration media;
    media.set_media_size(setup.configured_size.c_str());
    media.set_actual_printable_bounds(setup.bounds[0], setup.bounds[1], setup.bounds[2], setup.bounds[3]);
    configuration->set_media_configuration(&media);
    if (setup.res_color_mem) {
      TV_ResColorMem_Configuration chosen;
      configuration->set_res_color_mem_configuration(&chosen);
    }
    TV_Custom_Configurations items;
    for (const Custom_Item& item : setup.items) {
      TV_Custom_Config_Item config_item(item.key.c_str());
      TV_Std_Long_Custom_Data long_value;
      TV_Std_Boolean_Custom_Data bool_value;
      long_value.set_value(static_cast<LONG>(item.value));
      // Each item fills both a Long and a Boolean value from item.value, with nonzero meaning
      // true, and hands over whichever one item.boolean selects.
      bool_value.set_value(item.value != 0);
      config_item.set_config_value(item.boolean ? static_cast<const TV_Custom_Data*>(&bool_value) : &long_value);
      items.add_custom_config_item(&config_item);
    }
    configuration->set_custom_configuration(&items);
    definition->set_plotter_configuration(configuration);
  }

  // Every definition gets a shoebox holding an application shoebox, whatever flags the setup has.
  TV_Shoebox shoebox;
  TV_Draftix_Shoebox app;
  shoebox.set_app_shoebox(&app);
  definition->set_shoebox(&shoebox);
  return definition;
}

void Device_Test::SetUp() {
  reset_device_state();  // no test sees what an earlier one left behind
  use_driver_folder();
  // Number of live host objects when the test starts, kept so the test can compare it with a later
  // count.
  baseline_ = TV_Allocation_Control::live_objects();
}

RASTER_Driver& Device_Test::make_device() {
  // The device comes from the plug-in's factory as plotter device data and is cast to
  // RASTER_Driver before the fixture stores it.
  TV_Plotter_Device_Data* made = TD_Create_Plotter_Device();
  EXPECT_NE(made, nullptr);
  devices_.emplace_back(static_cast<RASTER_Driver*>(made));
  return *devices_.back();
}

RASTER_Driver& Device_Test::ready_device(const Plot_Setup& setup) {
  RASTER_Driver& device = make_device();
  // One error handler is created on first use and shared by every device the test readies.
  if (!handler_) handler_ = new TV_Error_Handler;
  device.init_plotter_io(handler_);
  // host is a local unique_ptr, so the definition is deleted when ready_device returns; passing it
  // to set_error_handler is its only use here.
  auto host = make_host_definition(setup);
  device.set_error_handler(host.get());
  return device;
}

// Hands the most recently made device to the caller, who then owns it, so the fixture no longer
// deletes it; devices_ must not be empty.
std::unique_ptr<RASTER_Driver> Device_Test::take_device() {
  auto device = std::move(devices_.back());
  devices_.pop_back();
  return device;
}
