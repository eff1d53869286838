#include "info.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "definition.h"
#include "plugin.h"
#include "resolved_path.h"

namespace plothost {

namespace {

// Asks the driver's factory for a definition and runs its caps loader, as the host does when the
// user picks the driver. Returns why a step failed, or nothing when none did.
std::string show_definition(const Plugin& plugin) {
  std::unique_ptr<TV_Plotter_Class_Factory> factory(construct_driver_factory(plugin));
  if (!factory) {
    std::printf("class factory: (out of memory)\n");
    return "out of memory";
  }
  TV_Smart_Pointer<TV_Error_Handler> handler = new TV_Error_Handler;
  try {
    TV_Smart_Pointer<TV_Plotter_Definition> definition = factory->TD_Create_Plotter_Definition(handler);
    if (!definition) {
      std::printf("definition: (out of memory)\n");
      return "out of memory";
    }
    print_definition(stdout, *definition);
    std::unique_ptr<TV_Caps_Loader> loader(factory->TD_Create_Caps_Loader(handler));
    bool loaded = loader && loader->Load(definition, TV_Caps_Loader::Replace);
    std::printf("caps loader: %s\n", loaded ? "ok" : "failed");
    if (TV_Smart_Pointer<TV_Plotter_Capabilities> caps = definition->get_plotter_capabilities())
      print_capabilities(stdout, *caps);
    return loaded ? "" : "the driver's caps loader did not read its DRC file";
  } catch (const TV_Exception& e) {
    print_exception(stdout, e);
    return "the driver reported error " + std::to_string(e.get_message_id());
  }
}

// A path as the system and the user write it, with '/': the driver keeps its Windows form.
std::string shown_path(const std::u16string& path) { return zwin::native_path(path); }

}  // namespace

int run_info(const char* path) {
  // A name that the loader reads otherwise is refused here as check and plot refuse it, so that
  // info never reports on another file than the one named: the name it will load, its links
  // followed, is the name checked and listed.
  const std::string resolved = absolute_path(path);
  try {
    refuse_read_otherwise("the plug-in", resolved);
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "plothost: %s\n", e.what());
    return 1;
  }
  if (const std::string reason = unloadable_libraries(resolved); !reason.empty()) {
    std::fprintf(stderr, "plothost: %s: %s\n", path, reason.c_str());
    return 1;
  }
  print_message_boxes();
  const std::u16string plugin_path = zwin::from_utf8(resolved);
  Plugin plugin(plugin_path);
  if (!plugin.loaded()) {
    std::fprintf(stderr, "plothost: %s: %s\n", path, load_failure(path, plugin.load_error()).c_str());
    return 1;
  }
  std::printf("plug-in: %s\n", shown_path(plugin_path).c_str());
  std::printf("load: ok\n");
  std::printf("driver path: %s\n", shown_path(module_path(plugin.module())).c_str());
  HMODULE companion = plugin.resource_module();
  std::printf("companion library: %s\n", companion ? shown_path(module_path(companion)).c_str() : "(none)");
  const std::string failure = show_definition(plugin);
  if (failure.empty()) return 0;
  std::fprintf(stderr, "plothost: %s: %s\n", path, failure.c_str());
  return 1;
}

}  // namespace plothost
