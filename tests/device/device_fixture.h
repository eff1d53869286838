// What the plot device tests share: the driver's start-up inside the test program, host plotter
// definitions built to order, and the check of a host exception.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "device/raster.h"
#include "plotcfg/plotter.h"
#include "win/wcrt.h"

// A custom configuration item of the plot configuration.
struct Custom_Item {
  std::u16string key;
  bool boolean;
  long value;
};

// A Long item.
inline Custom_Item item(const char16_t* key, long value) { return {key, false, value}; }

// The plot configuration the host hands to the device.
struct Plot_Setup {
  bool units_mm = true;
  float bounds[4] = {5.0f, 605.0f, 5.0f, 905.0f};
  float dpi_x = 360.0f;
  float dpi_y = 360.0f;
  int color_system = 1;
  int color_count = 256;
  std::u16string configured_size = u"Roll";
  std::u16string size_description = u"Roll paper";
  std::vector<Custom_Item> items;
  bool meta = true;
  bool capabilities = true;
  bool configuration = true;
  bool res_color_mem = true;
};

std::unique_ptr<TV_Std_Plotter_Definition> make_host_definition(const Plot_Setup& setup);

// The driver's folder in the test program: the built plug-in, its companion library and its DRC
// file copied to a temporary folder, which the platform reports as the running module's folder.
void use_driver_folder();
// The path of the plug-in in that folder.
std::u16string test_driver_path();

class Device_Test : public testing::Test {
 protected:
  void SetUp() override;
  // A new device, owned by the fixture (deleted at the end of the test unless taken).
  RASTER_Driver& make_device();
  // A device with its error handler and the plot's definition.
  RASTER_Driver& ready_device(const Plot_Setup& setup);
  std::unique_ptr<RASTER_Driver> take_device();
  TV_Smart_Pointer<TV_Error_Handler> handler_;
  long baseline_ = 0;

 private:
  std::vector<std::unique_ptr<RASTER_Driver>> devices_;
};

// Runs the step and checks the host exception it throws: its exact class, id, where, what and
// revision.
template <typename Expected, typename Step>
void expect_host_error(Step step, int id, const std::u16string& where, const std::u16string& what,
                       const std::u16string& revision) {
  try {
    step();
    ADD_FAILURE() << "no exception";
  } catch (const TV_Exception& e) {
    EXPECT_EQ(typeid(e), typeid(Expected)) << typeid(e).name();
    EXPECT_EQ(e.get_message_id(), id);
    EXPECT_EQ(zwin::to_utf8(e.get_where()), zwin::to_utf8(where));
    EXPECT_EQ(zwin::to_utf8(e.get_what()), zwin::to_utf8(what));
    EXPECT_EQ(zwin::to_utf8(e.get_revision()), zwin::to_utf8(revision));
    EXPECT_EQ(e.get_trace_count(), 0);
  }
}
