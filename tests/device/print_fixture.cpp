/*
 * Sets up the printing tests: each test copies the driver's files and a built module set into a
 * temporary host folder and points the platform's executable path at it. page_device turns a
 * Plot_Setup and a Page_Setup into a configured RASTER_Driver whose plot status is a
 * Watching_Status, and print_page runs begin_picture, an optional drawing step and end_picture in
 * that order. A Watching_Status hook sees every status query before the base class answers it.
 * arm_fault loads the module itself to set a fault in one entry point and keeps that handle until
 * TearDown frees it. put_rgb writes straight into the page image's write context, so it needs a
 * begun page.
 */
#include "print_fixture.h"

#include <filesystem>

#include "kplx/control.h"
#include "plotcfg/control.h"
#include "win/control.h"
#include "win/loader.h"
#include "win/wcrt.h"

// The test's hook runs before the base answers, so a hook that removes the copy file or records a
// dialog view acts at that exact query, while the result still comes from TV_Plot_Status::query.
int Watching_Status::query(int code) {
  if (on_query) on_query(code);
  return TV_Plot_Status::query(code);
}

// The default module set is installed after the base setup, and a test that calls use_module_set
// again gets a fresh host folder that replaces this one.
void Print_Test::SetUp() {
  Device_Test::SetUp();
  use_module_set("drv");
}

// Only the handle taken by arm_fault is released here, and the pointer is cleared so a second
// TearDown does not free it twice.
void Print_Test::TearDown() {
  if (held_module_) FreeLibrary(held_module_);
  held_module_ = nullptr;
}

void Print_Test::use_module_set(const std::string& set) {
  // The host program's folder: the driver's files (the driver code runs inside the test program,
  // whose path the platform reports as the driver's) and the module set in "drv".
  host_ = std::make_unique<test_support::TempDir>();
  // The driver's own folder is the source of the host's top-level files, and its file name is
  // reused for the executable path at the end.
  const std::filesystem::path driver(zwin::to_utf8(test_driver_path()));
  // Subfolders are skipped, so only the driver's plain files land beside the host executable.
  for (const auto& file : std::filesystem::directory_iterator(driver.parent_path()))
    if (file.is_regular_file()) test_support::copy_into(file.path(), host_->path() / file.path().filename());
  // Every entry of the built module set is copied into the host's drv folder, which is where the
  // missing-module test deletes Z_KPLX01.DLL from.
  for (const auto& file : std::filesystem::directory_iterator(test_support::build_path(set)))
    test_support::copy_into(file.path(), host_->path() / "drv" / file.path().filename());
  zwin::control::set_executable_path(test_support::wide(host_->path() / driver.filename()));
}

// establish_configuration runs last because it reads everything set before it: the media source,
// size, copies and flag, the registered media size, the colour selection, the plot status and the
// plot file name.
RASTER_Driver& Print_Test::page_device(const Plot_Setup& plot, const Page_Setup& page) {
  RASTER_Driver& device = make_device();
  // One error handler is created lazily and shared by every device this fixture makes.
  if (!handler_) handler_ = new TV_Error_Handler;
  device.init_plotter_io(handler_);
  auto host = make_host_definition(plot);
  auto media = host->get_plotter_configuration()->get_media_configuration();
  media->set_media_source(page.source.c_str());
  media->set_media_size(page.size.c_str());
  media->set_number_of_copies(page.copies);
  TV_Media_Settings settings;
  settings.set_media_flag(page.media_flag);
  media->set_media_settings(&settings);
  TV_Media_Size size(page.size.c_str());
  size.set_media_description(plot.size_description.c_str());
  size.set_media_source(page.source.c_str());
  host->get_plotter_capabilities()->get_media_capabilities()->add_media_size(&size);
  // The configuration's colour setting, as the host's dialog selects it.
  if (auto chosen = host->get_plotter_configuration()->get_res_color_mem_configuration())
    chosen->select(*host->get_plotter_capabilities()->get_res_color_mem_capabilities(), 0, 0);
  // Each call replaces status_, so a hook must be installed after page_device, as watch() and the
  // cancel tests do.
  status_ = new Watching_Status;
  auto app = host->get_shoebox()->get_app_shoebox();
  app->set_plot_status(status_.get());
  // An empty plot_file becomes a null name, which is the plot-to-device case that keeps a copy
  // file in the current folder.
  app->set_plot_file_name(page.plot_file.empty() ? nullptr : page.plot_file.c_str());
  device.set_error_handler(host.get());
  device.establish_configuration();
  return device;
}

void Print_Test::print_page(RASTER_Driver& device, const std::function<void(RASTER_Driver&)>& draw) {
  TV_Document_Info info;
  device.begin_picture(&info);
  if (draw) {
    // The current output device is set only when there is a drawing step, so a null draw sends an
    // empty page through end_picture.
    device.set_current_output_device(&device);
    draw(device);
  }
  device.end_picture();
}

void put_rgb(RASTER_Driver& device, int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // Pure black and pure white swap before writing: (0, 0, 0) is stored as 255, 255, 255 and white
  // as 0, 0, 0; any other colour is stored as given, packed with red in the low byte.
  if (red == green && green == blue && (red == 0 || red == 255)) red = green = blue = static_cast<std::uint8_t>(255 - red);
  device.m_raster_buffer.m_context->put32(x, y, red | (green << 8) | (blue << 16));
}

void Print_Test::arm_fault(const char* entry_point, int nth_call, int result) {
  // The module is loaded once and held, so after a failed page the driver's reference is gone and
  // this one leaves the count at 1.
  if (!held_module_) held_module_ = LoadLibraryW(test_support::wide(host_->path() / "drv" / "Z_KPLX01.DLL").c_str());
  ASSERT_NE(held_module_, nullptr);
  auto set_fault = reinterpret_cast<KplxSetFaultEntry>(GetProcAddress(held_module_, kplx::set_fault_name));
  // The fault setter is expected to return 1; a failed ASSERT here ends arm_fault early without
  // arming anything.
  ASSERT_EQ(set_fault(entry_point, nth_call, result), 1);
}

kplx::decode::Stream Print_Test::spooled() const { return kplx::decode::decode(plotcfg::control::spooled()); }
