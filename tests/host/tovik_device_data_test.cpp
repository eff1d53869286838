// The device bases keep the host's plain behaviour for what a device does not override.
#include <gtest/gtest.h>

#include "plotcfg/plotter_device.h"

namespace {

// Overrides three operations with counters or a record, and exposes the protected error handler
// for checks.
class Plain_Device : public TV_Plotter_Device_Data {
 public:
  int established = 0;
  int pictures = 0;
  TV_Int_Rectangle updated;
  int establish_configuration() override { return ++established; }
  void begin_picture(TV_Document_Info*) override { ++pictures; }
  void update(const TV_Int_Rectangle& area) override { updated = area; }
  TV_Smart_Pointer<TV_Error_Handler> handler() const { return m_error_handler; }
};

TEST(TovikDeviceData, InheritedOperationsKeepThePlainBehaviour) {
  Plain_Device device;
  EXPECT_EQ(device.get_banding_requirements(), 0);
  TV_Int_Rectangle band;
  EXPECT_FALSE(device.get_banding_rectangle(0, band));
  EXPECT_FALSE(device.is_preplot_pass());
  EXPECT_FALSE(device.can_alpha_blend());
  EXPECT_EQ(device.truetype_text_info(), 0);
  EXPECT_FALSE(device.get_tessellate_text_to_triangles());
  EXPECT_EQ(device.optimize_current_options(), 0);
  EXPECT_EQ(device.optimize_current_renderer_options(), 0);
  // With nothing set, the options in use and the option table are the defaults themselves,
  // compared by address.
  EXPECT_EQ(&device.get_options(), &device.get_default_options());
  EXPECT_EQ(&device.get_option_table(), &device.option_table());

  // The "all" operations reach the device's own.
  EXPECT_EQ(device.establish_all(), 1);
  device.begin_picture_all(nullptr);
  EXPECT_EQ(device.pictures, 1);
  // With origin (2, 3) and size (10, 20) the updated area is inclusive: right = 2 + 10 - 1 = 11,
  // top = 3 + 20 - 1 = 22.
  device.current_options().set_window_origin({2, 3});
  device.current_options().set_window_size({10, 20});
  device.update_all();
  EXPECT_EQ(device.updated.left, 2);
  EXPECT_EQ(device.updated.right, 11);
  EXPECT_EQ(device.updated.bottom, 3);
  EXPECT_EQ(device.updated.top, 22);

  device.set_plot_transparency(true);
  EXPECT_TRUE(device.get_plot_transparency());
  device.set_true_bounds({1, 2, 3, 4});
  EXPECT_EQ(device.true_bounds().top, 4);
}

TEST(TovikDeviceData, PlotterDeviceKeepsTheErrorHandlerAndHasNoDefinition) {
  // Live objects return to the baseline after the block, so the device frees the handler it kept.
  const long baseline = TV_Allocation_Control::live_objects();
  {
    Plain_Device device;
    TV_Smart_Pointer<TV_Error_Handler> handler(new TV_Error_Handler);
    device.init_plotter_io(handler);
    EXPECT_EQ(device.handler(), handler);
    // Two references: the test's pointer and the one the device keeps.
    EXPECT_EQ(SPMP()->reference_count(handler.get()), 2);
    TV_Std_Plotter_Definition definition;
    // Setting the error handler from a definition does not make it the plotter definition, which
    // stays null.
    device.set_error_handler(&definition);
    EXPECT_EQ(device.get_plotter_definition(), nullptr);
  }
  EXPECT_EQ(TV_Allocation_Control::live_objects(), baseline);
}

}  // namespace
