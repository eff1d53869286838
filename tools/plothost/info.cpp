#include "info.h"

#include <cstdio>

#include "plugin.h"

namespace plothost {

int run_info(const char* path) {
  print_message_boxes();
  std::u16string plugin_path = absolute_path(path);
  std::printf("plug-in: %s\n", zwin::to_utf8(plugin_path).c_str());
  Plugin plugin(plugin_path);
  if (!plugin.loaded()) {
    std::printf("load: failed (error %u)\n", static_cast<unsigned>(plugin.load_error()));
    return 1;
  }
  std::printf("load: ok\n");
  std::printf("driver path: %s\n", zwin::to_utf8(module_path(plugin.module())).c_str());
  HMODULE companion = plugin.resource_module();
  std::printf("companion library: %s\n", companion ? zwin::to_utf8(module_path(companion)).c_str() : "(none)");
  return 0;
}

}  // namespace plothost
