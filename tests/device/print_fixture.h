// A plot device that prints through the built printer-output module, copied into a "drv" folder
// beside a host program path, with what the module wrote decoded.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "kplx/decode.h"
#include "test_support/temp_dir.h"

// The host's plot status, which also lets a test look at the device whenever it is asked.
class Watching_Status : public TV_Plot_Status {
 public:
  int query(int code) override;
  std::function<void(int code)> on_query;
};

// What a page is printed with, besides the plot setup.
struct Page_Setup {
  std::u16string source = u"P0";
  std::u16string size = u"Letter_Roll_Paper";
  int copies = 1;
  int media_flag = 0;
  std::u16string plot_file;  // empty: to the device (the host's spool)
};

// Puts a pixel into an RGB page as the draw actions store it (black and white exchanged).
void put_rgb(RASTER_Driver& device, int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

class Print_Test : public Device_Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The module set to use instead of build/drv (before the first device).
  void use_module_set(const std::string& set);
  // A device ready for its first page: error handler, plot definition (with the page setup and a
  // watching plot status) and configuration.
  RASTER_Driver& page_device(const Plot_Setup& plot, const Page_Setup& page = {});
  // begin_picture, then the drawing (the device becomes the current output device first), then
  // end_picture.
  void print_page(RASTER_Driver& device, const std::function<void(RASTER_Driver&)>& draw = {});
  // Arms a fault of the module the driver will load.
  void arm_fault(const char* entry_point, int nth_call, int result);

  kplx::decode::Stream spooled() const;
  TV_Smart_Pointer<Watching_Status> status_;
  std::unique_ptr<test_support::TempDir> host_;
  HMODULE held_module_ = nullptr;
};
