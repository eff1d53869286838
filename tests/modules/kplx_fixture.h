// Drives a copy of the stand-in printer-output module the way the driver does, with hand-built
// records, and captures what it writes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kplx/control.h"
#include "kplx/records.h"
#include "test_support/temp_dir.h"
#include "win/win32.h"

namespace kplx_test {

namespace fs = std::filesystem;

// Everything the module handed to the write callback.
struct Piece {
  const void* address = nullptr;
  std::string bytes;
};
struct Capture {
  std::string stream;
  std::vector<Piece> pieces;
  std::int32_t answer = 1;  // what the callback returns
  // True when the place the last piece came from no longer holds its bytes.
  bool last_piece_overwritten() const;
};
Capture& capture();
std::int32_t capture_write(std::uint32_t value, const void* data, std::int32_t length);

// A copy of a built module set (build/<set>/) in a folder (by default "drv") of a temporary folder.
class ModuleCopy {
 public:
  explicit ModuleCopy(const std::string& set = "drv", const std::string& place = "drv");
  ~ModuleCopy();
  ModuleCopy(const ModuleCopy&) = delete;
  ModuleCopy& operator=(const ModuleCopy&) = delete;

  fs::path folder() const { return temp_.path() / place_; }
  fs::path file() const { return folder() / "Z_KPLX01.DLL"; }
  // The folder in the form the driver passes it, ending in '\\'.
  std::string windows_folder() const { return folder().string() + "\\"; }
  void load();
  void free();
  bool loaded() const { return module_ != nullptr; }
  template <class Entry>
  Entry entry(const char* name) const {
    return reinterpret_cast<Entry>(GetProcAddress(module_, name));
  }

 private:
  test_support::TempDir temp_;
  std::string place_;
  HMODULE module_ = nullptr;
};

// The records of one job filled as the driver fills them: a plain-paper roll page at 360 dpi,
// colour, the matte black cartridge. Pointers lead into the object, so it stays where it is.
struct HandBuiltJob {
  explicit HandBuiltJob(const std::string& windows_folder);
  HandBuiltJob(const HandBuiltJob&) = delete;
  HandBuiltJob& operator=(const HandBuiltJob&) = delete;
  // Points the four paths at the files of a folder given in Windows form.
  void set_folder(const std::string& windows_folder);

  JobParameters job;
  PaperAdjustments adjustments;
  InkSet ink;
  BorderlessParameters borderless;
  ModuleSet modules;
  PageParameters page;
  std::string module_path, first_path, second_path, listed_path;
  const char* path_list[2] = {};
  std::uint16_t ink_codes[4] = {1, 11, 11, 0};
};

// A page of RGB pixels, sent as band lines of (red, green, blue, 0).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  static Image pattern(int width, int height);
};

struct BandCall {
  BandRect source;
  BandData data;
  BandRect destination;
  BandExtra extra;
  const void* reserved = nullptr;
  std::vector<std::uint8_t> lines;
};

// One job on a loaded module copy. The steps of a script: J InitJob, P InitPage, B BandOut of the
// next two rows (one at the end of the image), T TerminatePage, D DestroyJob.
class Scenario {
 public:
  explicit Scenario(const std::string& set = "drv", const std::string& place = "drv");

  std::int32_t step(char call);
  // Runs the script; the index of the first step with a non-zero result and that result, or
  // (-1, 0) when every step succeeded.
  std::pair<int, std::int32_t> run(std::string_view script);
  // Every step the driver makes for a page: J P, a band for each two rows, T D.
  std::string page_script() const;
  std::int32_t set_fault(const char* entry, int nth_call, std::int32_t result);

  ModuleCopy module;
  HandBuiltJob records;
  Image image = Image::pattern(3, 5);
  std::uint32_t handle = 0;
  std::uint32_t* handle_address = &handle;
  // Changes a band call before it goes out; the argument is the band's index in the page.
  std::function<void(int, BandCall&)> band_hook;

 private:
  std::int32_t band_out();
  int next_row_ = 0;
  int band_ = 0;
};

}  // namespace kplx_test
