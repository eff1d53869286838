// The plug-in exports its device creator under its plain name.
#include "device_fixture.h"
#include "win/loader.h"

namespace {

TEST_F(Device_Test, PluginExportsTheDeviceCreatorUndecorated) {
  // The plug-in is loaded by its path and its creator is looked up by the plain, undecorated name.
  HMODULE plugin = LoadLibraryW(test_driver_path().c_str());
  ASSERT_NE(plugin, nullptr);
  FARPROC creator = GetProcAddress(plugin, "TD_Create_Plotter_Device");
  ASSERT_NE(creator, nullptr);
  // The export is called as a function that takes no arguments and returns the device data.
  auto create = reinterpret_cast<TV_Plotter_Device_Data* (*)()>(creator);
  TV_Plotter_Device_Data* device = create();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->get_device_kind(), 0);
  EXPECT_EQ(device->get_options().buffer_depth(), 8);
  // The device is deleted while the plug-in is still loaded, since its destructor is code of the
  // plug-in.
  delete device;
  EXPECT_TRUE(FreeLibrary(plugin));
  // After FreeLibrary, no object made through the plug-in may still be alive.
  EXPECT_EQ(TV_Allocation_Control::live_objects(), baseline_);
}

}  // namespace
