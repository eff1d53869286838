/*
 * Runs the module copy through the calls a driver makes and records every byte it writes. Scenario
 * owns a ModuleCopy, which copies the built set into a temporary folder and loads Z_KPLX01.DLL
 * from there. It also owns a HandBuiltJob whose paths point into that folder, and a pattern Image.
 * Each script letter calls one module entry point, and band calls cut the image into two-row
 * bands. Everything the module writes goes through capture_write into the one process-wide
 * Capture, which each new Scenario empties.
 */
#include "kplx_fixture.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace kplx_test {

// A function-local static: one Capture for the whole process, built on first use and shared by the
// callback and every test.
Capture& capture() {
  static Capture c;
  return c;
}

// Compares the bytes copied at write time with what now lies at the address the module passed. It
// needs at least one piece, and it reads the module's buffer after the call has returned.
bool Capture::last_piece_overwritten() const {
  const Piece& last = pieces.back();
  return std::memcmp(last.address, last.bytes.data(), last.bytes.size()) != 0;
}

// The first argument is ignored. The result is whatever answer holds (1 unless a test changes it),
// and the module receives it as the outcome of its write.
std::int32_t capture_write(std::uint32_t, const void* data, std::int32_t length) {
  Capture& c = capture();
  // The bytes are copied at once, since the module may reuse its buffer as soon as the callback
  // returns.
  std::string bytes(static_cast<const char*>(data), static_cast<std::size_t>(length));
  c.pieces.push_back({data, bytes});
  c.stream += bytes;
  return c.answer;
}

// Copies every file of build/<set> into folder(), then loads the copy, so the module is run from
// the temporary folder rather than the build folder.
ModuleCopy::ModuleCopy(const std::string& set, const std::string& place) : place_(place) {
  for (const auto& file : fs::directory_iterator(test_support::build_path(set)))
    test_support::copy_into(file.path(), folder() / file.path().filename());
  load();
}

ModuleCopy::~ModuleCopy() { free(); }

void ModuleCopy::load() {
  module_ = LoadLibraryW(test_support::wide(file()).c_str());
  if (!module_) throw std::runtime_error("cannot load " + file().string());
}

// Clears the handle, so a second call or the destructor does nothing, and load() can bring the
// module back afterwards.
void ModuleCopy::free() {
  if (module_) FreeLibrary(module_);
  module_ = nullptr;
}

// The records hold const char* into the four string members, so the pointers stay valid only while
// those strings keep their buffers. Calling this again repoints all four, and path_list[1] stays
// null.
void HandBuiltJob::set_folder(const std::string& windows_folder) {
  module_path = windows_folder + "Z_KPLX01.DLL";
  first_path = windows_folder + "Z_KPLX02.DLL";
  second_path = windows_folder + "Z_KPLX03.DLL";
  listed_path = windows_folder + "Z_KPLX05.DLL";
  job.module_path = module_path.c_str();
  modules.first_path = first_path.c_str();
  modules.second_path = second_path.c_str();
  path_list[0] = listed_path.c_str();
}

// Only job.borderless is left unset, so the job shows no borderless record unless a test links the
// filled one in.
HandBuiltJob::HandBuiltJob(const std::string& windows_folder) {
  set_folder(windows_folder);
  job.value_00 = 8;
  job.column2 = 7;
  job.column3 = 1;
  job.column5 = job.column6 = job.column8 = 360;
  job.column7 = 720;
  job.paper_width = 3060;
  job.paper_height = 3960;
  job.printable_width = job.printable_width_again = 2976;
  job.printable_height = job.printable_height_again = 3876;
  job.top_margin = 42;
  job.media_code = 1;
  job.column10 = 2;
  job.value_44 = 1;
  job.column9 = 3;
  job.source_flags = static_cast<std::int32_t>(0x80000020u);
  job.source_code = 530;
  job.paper_size_code = 1;
  job.value_5c = 0xFFFF;
  job.column4 = 1;
  job.adjustments = &adjustments;
  job.ink_set = &ink;

  adjustments.value_00 = 2;
  adjustments.value_04 = 959;
  adjustments.ink_density_factor = 1280;
  adjustments.feed_offset = -3;
  adjustments.drying_time = 5;
  adjustments.paper_thickness = 2;
  adjustments.suction = 30;
  adjustments.cut_method = 1;
  adjustments.platen_gap = 3;
  adjustments.eject_roller = 2;

  ink.value_00 = 1;
  // Skips the first code, so the module sees {11, 11, 0}.
  ink.ink_codes = ink_codes + 1;
  ink.value_08 = 1;

  borderless.value_00 = 1;
  borderless.value_02 = 2;

  modules.path_list = path_list;
  modules.value_0c = 1;
  // Every write the module makes therefore lands in capture().
  modules.write_callback = &capture_write;

  page.value_00 = 1;
  page.colour_mode = 2;
  page.draft_code = 1;
  page.gamma = 180;
}

// Starts all white and colours each pixel with (x + y) % 3 == 0, using red 10x and green 20y
// (wrapping at 256) and blue 7. In pattern(3, 5), (1, 2) becomes (10, 40, 7) while (1, 0) stays
// white.
Image Image::pattern(int width, int height) {
  Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3, 255)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if ((x + y) % 3 == 0) {
        std::uint8_t* p = &image.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        p[0] = static_cast<std::uint8_t>(10 * x);
        p[1] = static_cast<std::uint8_t>(20 * y);
        p[2] = 7;
      }
  return image;
}

// module is built before records, which need its folder. Emptying the capture makes the stream
// hold only this scenario's writes.
Scenario::Scenario(const std::string& set, const std::string& place) : module(set, place), records(module.windows_folder()) {
  capture() = Capture{};
}

// J and P reset the row and band counters, so bands start again at row 0. J passes handle_address
// for the module to fill handle, which the later calls pass back. Any other letter throws.
std::int32_t Scenario::step(char call) {
  switch (call) {
    case 'J':
      next_row_ = band_ = 0;
      return module.entry<InitJobEntry>(kplx::init_job_name)(handle_address, &records.job, &records.modules);
    case 'P':
      next_row_ = band_ = 0;
      return module.entry<InitPageEntry>(kplx::init_page_name)(handle, &records.page);
    case 'B':
      return band_out();
    case 'T':
      return module.entry<TerminatePageEntry>(kplx::terminate_page_name)(handle);
    case 'D':
      return module.entry<DestroyJobEntry>(kplx::destroy_job_name)(handle);
  }
  throw std::invalid_argument("unknown step");
}

// Sends up to two rows from next_row_, each pixel as four bytes with the fourth left 0. The buffer
// is always sized for two rows. For a 3x5 image the third band has source {0,0,3,1}, destination
// {0,4,3,5} and a stride of 12.
std::int32_t Scenario::band_out() {
  int rows = std::min(2, image.height - next_row_);
  if (rows <= 0) throw std::logic_error("no rows left for a band");
  BandCall call;
  int w = image.width;
  call.lines.assign(static_cast<std::size_t>(w) * 4 * 2, 0);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < w; ++x)
      std::memcpy(&call.lines[(static_cast<std::size_t>(y) * w + x) * 4],
                  &image.rgb[(static_cast<std::size_t>(next_row_ + y) * w + x) * 3], 3);
  call.source = {0, 0, w, rows};
  call.destination = {0, next_row_, w, next_row_ + rows};
  call.data = {4 * w, call.lines.data()};
  if (band_hook) band_hook(band_, call);
  std::int32_t result = module.entry<BandOutEntry>(kplx::band_out_name)(
      handle, &call.source, &call.data, call.reserved, &call.destination, &call.extra);
  // Only a success moves on, so repeating B after a failure resends the same rows.
  if (result == 0) {
    next_row_ += rows;
    ++band_;
  }
  return result;
}

// Stops at the first non-zero result, so later steps are not run.
std::pair<int, std::int32_t> Scenario::run(std::string_view script) {
  for (std::size_t i = 0; i < script.size(); ++i)
    if (std::int32_t result = step(script[i])) return {static_cast<int>(i), result};
  return {-1, 0};
}

// One B per two rows, rounded up: a height of 5 gives "JPBBBTD".
std::string Scenario::page_script() const { return "JP" + std::string((image.height + 1) / 2, 'B') + "TD"; }

std::int32_t Scenario::set_fault(const char* entry, int nth_call, std::int32_t result) {
  return module.entry<KplxSetFaultEntry>(kplx::set_fault_name)(entry, nth_call, result);
}

}  // namespace kplx_test
