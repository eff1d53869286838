// Test fixtures of the definition layer: a copy of the built driver in a folder of its own, and
// the driver's code of this test program running as if it were that copy.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "entry/mfcdll1.h"
#include "test_support/temp_dir.h"

namespace entry_test {

namespace fs = std::filesystem;

inline const std::string variant = "zarvo_qa100_en11_32_10";

// The plug-in, its companion library and its DRC file, copied into folder.
struct DriverCopy {
  fs::path folder;
  explicit DriverCopy(fs::path where);
  fs::path plugin() const { return folder / (variant + ".tvk"); }
  fs::path companion() const { return folder / (variant + "Res.dll"); }
  fs::path drc() const { return folder / (variant + ".DRC"); }
};

// Replaces the same-length UTF-16 text old_text by new_text in a library file's resources.
void patch_text(const fs::path& file, const std::u16string& old_text, const std::u16string& new_text);
// Gives a library file's version resource this translation list (it takes the room of the
// library's last string, which the test must not need).
void set_translations(const fs::path& file, const std::vector<std::uint32_t>& words);

// The driver's code in this program, placed at a loaded copy: its module state names the copy's
// module and its companion library is the copy's. Restores both at the end.
class InProcessDriver {
 public:
  explicit InProcessDriver(const DriverCopy& copy);
  ~InProcessDriver();
  InProcessDriver(const InProcessDriver&) = delete;
  InProcessDriver& operator=(const InProcessDriver&) = delete;
  HMODULE module() const { return module_; }
  HMODULE companion() const { return companion_; }
  // Makes the driver's code see another module as its own.
  void set_instance(HINSTANCE instance);
  // Makes the driver's code use another companion library (null: none).
  void set_resource_module(HMODULE module);

 private:
  HMODULE module_ = nullptr;
  HMODULE companion_ = nullptr;
};

}  // namespace entry_test
