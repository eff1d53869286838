// Test helpers: temporary folders, files and the built drivers.
#pragma once
#include <filesystem>
#include <string>

#include "win/types.h"

namespace test_support {

namespace fs = std::filesystem;

// A fresh folder, removed with everything in it when the object ends.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

std::string read_file(const fs::path& path);
void write_file(const fs::path& path, const std::string& bytes);
// Copies a file, making the target's folder first.
void copy_into(const fs::path& from, const fs::path& to);

// The folder a built driver variant lies in, and its files.
fs::path driver_folder(const std::string& variant);
fs::path driver_plugin(const std::string& variant);
// The companion library a loaded plug-in holds, through its exported getter; null without one.
HMODULE resource_module_of(HMODULE plugin);
fs::path build_path(const std::string& relative);
fs::path source_path(const std::string& relative);

// Windows-form text of a path, for the platform calls.
std::u16string wide(const fs::path& path);

}  // namespace test_support
