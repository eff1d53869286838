/*
 * Sets up the definition tests' copy of the built driver and edits its library resources.
 * DriverCopy copies the plugin, its companion library and its DRC file into one folder. patch_text
 * and set_translations rewrite bytes of a copied library file before it is loaded. InProcessDriver
 * loads the copied plugin, points the MFC module state's instance and theApp's resource module at
 * the copy, and resets both before freeing the library.
 */
#include "driver_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "afx/afxwin.h"

// The test program's own application object of the driver (entry/mfcdll1.cpp).
extern CMfcdll1App theApp;

namespace entry_test {

using namespace test_support;

DriverCopy::DriverCopy(fs::path where) : folder(std::move(where)) {
  copy_into(driver_plugin(variant), plugin());
  copy_into(driver_folder(variant) / (variant + "Res.dll"), companion());
  copy_into(driver_folder(variant) / (variant + ".DRC"), drc());
}

namespace {
std::string utf16_bytes(const std::u16string& text) {
  // The bytes of the UTF-16 text as it sits in memory, two bytes per character, for a byte search
  // in the file.
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}
}  // namespace

void patch_text(const fs::path& file, const std::u16string& old_text, const std::u16string& new_text) {
  // The texts must be of equal length so no offset after them moves; only the first match is
  // replaced.
  if (old_text.size() != new_text.size()) throw std::invalid_argument("texts differ in length");
  std::string bytes = read_file(file);
  std::size_t at = bytes.find(utf16_bytes(old_text));
  if (at == std::string::npos) throw std::runtime_error("text not found");
  bytes.replace(at, old_text.size() * 2, utf16_bytes(new_text));
  write_file(file, bytes);
}

void set_translations(const fs::path& file, const std::vector<std::uint32_t>& words) {
  std::string bytes = read_file(file);
  std::size_t blob = bytes.find("ZRES");
  auto read32 = [&](std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, &bytes[at], 4);
    return v;
  };
  auto write32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
  // Entries: type (2), 0 (2), id (4), offset from the blob (4), size (4).
  std::size_t version_entry = 0, last_string = 0;
  for (std::uint32_t i = 0; i < read32(blob + 8); ++i) {
    std::size_t entry = blob + 12 + 16 * i;
    std::uint16_t type;
    std::memcpy(&type, &bytes[entry], 2);
    // The last entry of each type wins: type 16 is the version data, and type 6 is the last
    // string, whose room is reused.
    if (type == 16) version_entry = entry;
    if (type == 6) last_string = entry;
  }
  // The 12 kept bytes, the 4-byte count and 4 bytes for each word; for example, two words need 24
  // bytes, which must fit in the last string's room.
  std::uint32_t size = 16 + 4 * static_cast<std::uint32_t>(words.size());
  if (!version_entry || !last_string || size > read32(last_string + 12)) throw std::runtime_error("no room for the version data");
  // "ZVER" and the file version as they are, then the new list.
  std::string data = bytes.substr(blob + read32(version_entry + 8), 12);
  std::uint32_t n = static_cast<std::uint32_t>(words.size());
  data.append(reinterpret_cast<const char*>(&n), 4);
  data.append(reinterpret_cast<const char*>(words.data()), words.size() * 4);
  std::uint32_t offset = read32(last_string + 8);
  // The new version data is written over the last string's bytes, and the version entry is then
  // pointed at that offset with the new size.
  bytes.replace(blob + offset, data.size(), data);
  write32(version_entry + 8, offset);
  write32(version_entry + 12, size);
  write_file(file, bytes);
}

InProcessDriver::InProcessDriver(const DriverCopy& copy) {
  module_ = LoadLibraryW(wide(copy.plugin()).c_str());
  if (!module_) throw std::runtime_error("the driver copy does not load");
  // GetModuleHandleW does not load a library, so companion_ is set only if loading the plugin has
  // already loaded the copied companion.
  companion_ = GetModuleHandleW(wide(copy.companion()).c_str());
  set_instance(module_);
  theApp.m_resource_module = companion_;
}

InProcessDriver::~InProcessDriver() {
  // Both names are reset before the library is freed, so neither the module state nor theApp names
  // a module after it has been unloaded.
  set_instance(nullptr);
  theApp.m_resource_module = nullptr;
  FreeLibrary(module_);
}

void InProcessDriver::set_resource_module(HMODULE module) { theApp.m_resource_module = module; }

void InProcessDriver::set_instance(HINSTANCE instance) { AfxGetStaticModuleState()->m_hCurrentInstanceHandle = instance; }

}  // namespace entry_test
