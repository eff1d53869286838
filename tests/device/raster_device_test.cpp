// The plot device object: construction, the hand-over of the error handler, the definitions it
// gives out, the cancel test, the current output device and destruction.
#include "device/copy_file.h"
#include "device/printer_module.h"
#include "device/rasterdraw.h"
#include "device_fixture.h"
#include "plotcfg/control.h"
#include "test_support/temp_dir.h"

namespace {

// Each host error raised by the raster code must carry this revision text.
const std::u16string raster_rev = u"$Workfile: raster $ $Revision: 37 $";

TEST_F(Device_Test, StartsWithItsOptionsActionsAndMembers) {
  RASTER_Driver& device = make_device();
  // A new device starts with its default options: buffer depth 8, pixel aspect 1 and a 32767
  // square window.
  EXPECT_EQ(&device.get_options(), &device.get_default_options());
  const TV_Renderer_Options& options = device.get_options();
  EXPECT_EQ(options.buffer_depth(), 8);
  EXPECT_EQ(options.pixel_aspect(), 1.0f);
  EXPECT_EQ(options.window_origin().x, 0);
  EXPECT_EQ(options.window_size().x, 32767);
  EXPECT_EQ(options.window_size().y, 32767);
  EXPECT_EQ(device.get_device_kind(), 0);
  EXPECT_EQ(&device.get_option_table(), &device.option_table());

  EXPECT_EQ(device.m_serial, 1);
  EXPECT_EQ(device.m_plane_codes[0], 3);
  EXPECT_EQ(device.m_plane_codes[2], 3);
  EXPECT_EQ(device.m_plotter_io, nullptr);
  EXPECT_EQ(device.definition(), nullptr);
  EXPECT_EQ(device.m_raster_buffer.m_image, nullptr);
  // The dpi stays 0 until a configuration is established.
  EXPECT_EQ(device.m_dpi, 0);

  // Pairs each action number with a check that the action calls the expected raster function.
  struct Bound {
    int number;
    bool (*calls)(const TV_Standard_Action&);
  } bound[] = {
      {TV_Action_DCI_Dot, [](const TV_Standard_Action& a) { return a.calls(&raster_plotter_draw_dci_dot); }},
      {TV_Action_DCI_Polytriangle, [](const TV_Standard_Action& a) { return a.calls(&raster_plotter_draw_dci_polytriangle); }},
      {TV_Action_Image, [](const TV_Standard_Action& a) { return a.calls(&raster_plotter_draw_image); }},
      {TV_Action_DCI_Image, [](const TV_Standard_Action& a) { return a.calls(&raster_plotter_draw_dci_image); }},
      {TV_Action_Clear_Drawing_Buffer, [](const TV_Standard_Action& a) { return a.calls(&raster_plotter_clear_drawing_buffer); }},
  };
  for (const auto& b : bound) {
    const TV_Standard_Action& entry = device.standard_action(b.number);
    EXPECT_TRUE(b.calls(entry)) << b.number;
    // Each bound action must be owned by this device and enabled.
    EXPECT_EQ(entry.owner, &device);
    EXPECT_EQ(entry.zero, 0);
    EXPECT_EQ(entry.enabled, 1);
  }
  // None of the host's own actions stays in force, and the image actions come with the palette.
  for (int n : {TV_Action_RGB32_Image, TV_Action_Index8_Image, TV_Action_DCI_Bitonal_Image}) {
    EXPECT_FALSE(device.standard_action(n).function) << n;
  }
}

TEST_F(Device_Test, CreationReportsAFailedAllocationByNull) {
  // Failing the first allocation makes the creator return null and leaves no object alive beyond
  // the baseline.
  TV_Allocation_Control::fail_nth(1);
  EXPECT_EQ(TD_Create_Plotter_Device(), nullptr);
  EXPECT_EQ(TV_Allocation_Control::live_objects(), baseline_);
}

TEST_F(Device_Test, InitPlotterIoKeepsTheHandlerAndMakesTheStream) {
  RASTER_Driver& device = make_device();
  TV_Smart_Pointer<TV_Error_Handler> first(new TV_Error_Handler);
  device.init_plotter_io(first);
  ASSERT_TRUE(device.m_plotter_io);
  EXPECT_EQ(device.error_handler(), first);
  EXPECT_EQ(device.m_plotter_io->get_error_handler(), first);
  // Counted after the first stream, so the second call can be checked to add only the new handler.
  const long with_first = TV_Allocation_Control::live_objects();

  TV_Smart_Pointer<TV_Error_Handler> second(new TV_Error_Handler);
  device.init_plotter_io(second);
  EXPECT_EQ(device.m_plotter_io->get_error_handler(), second);
  EXPECT_EQ(SPMP()->reference_count(first.get()), 1);  // the old stream is gone with its reference
  EXPECT_EQ(TV_Allocation_Control::live_objects(), with_first + 1);  // one more handler, no more streams
}

TEST_F(Device_Test, InitPlotterIoFailures) {
  RASTER_Driver& device = make_device();
  TV_Smart_Pointer<TV_Error_Handler> handler(new TV_Error_Handler);
  device.init_plotter_io(handler);
  TV_Plotter_IO* earlier = device.m_plotter_io.get();

  // The factory fails before the old stream is touched, so the device keeps its earlier stream.
  // The error names "pCF".
  TV_Allocation_Control::fail_nth(1);  // the temporary factory
  expect_host_error<TV_Error>([&] { device.init_plotter_io(handler); }, 100, u".\\raster", u"pCF", raster_rev);
  EXPECT_EQ(device.m_plotter_io.get(), earlier);

  // The stream fails after the old stream has been dropped, so the device is left with none but
  // keeps its handler. The error names "m_plotter_io".
  TV_Allocation_Control::fail_nth(2);  // the stream
  expect_host_error<TV_Error>([&] { device.init_plotter_io(handler); }, 100, u".\\raster", u"m_plotter_io",
                              raster_rev);
  EXPECT_EQ(device.m_plotter_io, nullptr);
  EXPECT_EQ(device.error_handler(), handler);
}

TEST_F(Device_Test, GetPlotterDefinitionGivesANewDefinitionEachTime) {
  RASTER_Driver& device = ready_device(Plot_Setup{});
  // Each call allocates a fresh definition that the caller owns. It is never the device's own
  // definition.
  std::unique_ptr<TV_Plotter_Definition> a(device.get_plotter_definition());
  std::unique_ptr<TV_Plotter_Definition> b(device.get_plotter_definition());
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  EXPECT_NE(a.get(), device.definition());
  EXPECT_EQ(a->get_error_handler(), handler_);
  // Dropping a handed-out definition must leave the device's own definition and configuration
  // intact.
  a.reset();
  EXPECT_NE(device.definition()->get_plotter_configuration(), nullptr);

  TV_Allocation_Control::fail_nth(1);
  // A failed allocation raises host error 101, which names the method.
  expect_host_error<TV_Error>([&] { device.get_plotter_definition(); }, 101, u"RASTER_Driver::get_plotter_definition",
                              u".\\raster", raster_rev);
}

TEST_F(Device_Test, IsCancelledAsksThePlotStatus) {
  RASTER_Driver& device = make_device();
  // With no plot status the device is never cancelled and nothing is queried.
  EXPECT_FALSE(device.is_cancelled());
  TV_Smart_Pointer<TV_Plot_Status> status(new TV_Plot_Status);
  device.m_plot_status = status.get();
  EXPECT_FALSE(device.is_cancelled());
  status->request_cancel();
  EXPECT_TRUE(device.is_cancelled());
  // Each of the two calls made with a status asks it query code 0.
  EXPECT_EQ(status->get_queries(), (std::vector<int>{0, 0}));
  // Cleared so the device does not keep a pointer to a status that is released when the test ends.
  device.m_plot_status = nullptr;
}

TEST_F(Device_Test, CurrentOutputDeviceIsSetClearedAndForgottenWithItsDevice) {
  RASTER_Driver& device = make_device();
  RASTER_Driver& other = make_device();
  device.set_current_output_device(&device);
  EXPECT_EQ(current_output_device(), &device);
  other.reset_device();
  // Destroying a device that is not current leaves the current device alone. Destroying the
  // current device clears it, as the end of the test checks.
  take_device();  // other is destroyed: the current device stays
  EXPECT_EQ(current_output_device(), &device);
  device.set_current_output_device(nullptr);
  EXPECT_EQ(current_output_device(), nullptr);
  device.set_current_output_device(&device);
  take_device();
  EXPECT_EQ(current_output_device(), nullptr);
}

// Every piece of the device's process-wide state is put back as the driver is loaded, whoever
// wrote it last.
TEST_F(Device_Test, StateResetPutsTheProcessWideStateBackAsLoaded) {
  RASTER_Driver& device = make_device();
  device.set_current_output_device(&device);
  // Writes every piece of process-wide state away from its loaded value before the reset.
  set_palette_rgb(255, 1, 2, 3);
  printer_module_folder[0] = u'C';
  rgb_grey_flag = 1;
  palette_grey_flag = 1;
  module_paths.job_module[0] = 'C';
  module_paths.list[0] = module_paths.cartridge;
  const test_support::TempDir dir;
  // Opening the copy file makes the reset also have to close it.
  ASSERT_TRUE(copy_file.start(test_support::wide(dir / "zarvo.cpy").c_str(), 1));

  reset_device_state();
  EXPECT_EQ(current_output_device(), nullptr);
  EXPECT_EQ((std::vector<int>{palette_rgb_table[255][0], palette_rgb_table[255][1], palette_rgb_table[255][2]}),
            (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(printer_module_folder[0], 0);
  EXPECT_EQ(rgb_grey_flag, 0);
  EXPECT_EQ(palette_grey_flag, 0);
  EXPECT_EQ(module_paths.job_module[0], 0);
  EXPECT_EQ(module_paths.list[0], nullptr);
  EXPECT_FALSE(copy_file.is_open());
  EXPECT_FALSE(copy_file.has_table());
}

// An error handler that notes what was still alive when its last holder let it go.
class Probe_Handler : public TV_Error_Handler {
 public:
  // Records how many images and contexts were alive when the last reference to the handler went
  // away.
  ~Probe_Handler() override {
    images_left = Vexo::control::live_images();
    contexts_left = Vexo::control::live_contexts();
  }
  static inline long images_left = -1;
  static inline long contexts_left = -1;
};

TEST_F(Device_Test, DestructionReleasesWhatTheDeviceHoldsInOrder) {
  {
    RASTER_Driver& device = make_device();
    // The stream and the definition each hold the probe handler, alongside the device's own
    // reference.
    device.init_plotter_io(TV_Smart_Pointer<TV_Error_Handler>(new Probe_Handler));
    device.set_error_handler(make_host_definition(Plot_Setup{}).get());
    device.establish_configuration();
    // A page image and a drawn context must be released before the handler's last reference.
    device.m_raster_buffer.create_image(100, 100, 3, 3, 3);
    device.m_raster_buffer.m_context->put32(1, 1, 5);
    EXPECT_EQ(Vexo::control::live_images(), 1);
    take_device();
  }
  // The definition and the stream let the handler go before the device's own reference, which
  // goes last, after the page image and its context.
  EXPECT_EQ(Probe_Handler::images_left, 0);
  EXPECT_EQ(Probe_Handler::contexts_left, 0);
  // Nothing the device made outlives it.
  EXPECT_EQ(TV_Allocation_Control::live_objects(), baseline_);
}

}  // namespace
