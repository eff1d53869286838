#include "plugin.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "win/control.h"

namespace plothost {

std::u16string absolute_path(const char* path) {
  char resolved[PATH_MAX];
  if (::realpath(path, resolved)) return zwin::from_utf8(resolved);
  return zwin::from_utf8(path);
}

namespace {
void show(const zwin::control::MessageBoxRecord& box) {
  std::fprintf(stderr, "message box: \"%s\" (caption \"%s\")\n", zwin::to_utf8(box.text).c_str(),
               zwin::to_utf8(box.caption).c_str());
}
}  // namespace

void print_message_boxes() { zwin::control::set_message_box_observer(&show); }

Plugin::Plugin(const std::u16string& path) {
  module_ = LoadLibraryW(path.c_str());
  if (!module_) error_ = GetLastError();
}

Plugin::~Plugin() {
  if (module_) FreeLibrary(module_);
}

HMODULE Plugin::resource_module() const {
  // The driver's own accessor of its companion library (a C++ function of the plug-in).
  using Getter = HMODULE (*)();
  auto getter = entry<Getter>("_Z19get_resource_modulev");
  return getter ? getter() : nullptr;
}

std::u16string module_path(HMODULE module) {
  std::u16string buffer(4096, u'\0');
  DWORD n = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
  buffer.resize(n < buffer.size() ? n : 0);
  return buffer;
}

}  // namespace plothost
