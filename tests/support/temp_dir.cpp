/*
 * Backs the test helpers with the C library and std::filesystem. Folders are made by mkdtemp,
 * whole files are read and written in binary and a failure throws, and paths are fixed under the
 * build and source folders given at compile time.
 */
#include "test_support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "win/loader.h"
#include "win/wcrt.h"

namespace test_support {

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "zarvo-test-XXXXXX").string();
  // mkdtemp rewrites the six X's in place, so the pattern has to be a writable string.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // Removal errors are ignored so that the destructor never throws.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Checked after the write, so that a failed open and a failed write both throw.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void copy_into(const fs::path& from, const fs::path& to) {
  fs::create_directories(to.parent_path());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

fs::path build_path(const std::string& relative) { return fs::path(ZARVO_BUILD_DIR) / relative; }
fs::path source_path(const std::string& relative) { return fs::path(ZARVO_SOURCE_DIR) / relative; }
fs::path driver_folder(const std::string& variant) { return build_path("drivers/" + variant); }
// For example, variant "v" gives <build>/drivers/v/v.tvk.
fs::path driver_plugin(const std::string& variant) { return driver_folder(variant) / (variant + ".tvk"); }

HMODULE resource_module_of(HMODULE plugin) {
  // The getter is looked up by its mangled name, which is a function taking no arguments; a
  // plug-in without that export gives null.
  auto getter = reinterpret_cast<HMODULE (*)()>(GetProcAddress(plugin, "_Z19get_resource_modulev"));
  return getter ? getter() : nullptr;
}

std::u16string wide(const fs::path& path) { return zwin::from_utf8(path.string()); }

}  // namespace test_support
