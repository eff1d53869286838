#include "check_command.h"

#include <cstdio>

#include "definition.h"
#include "page_file.h"
#include "plot_setup.h"
#include "plugin.h"

namespace plothost {

namespace {

// Loads the plug-in and lets its caps loader read the DRC file, as a plot does, and selects what
// the configuration names, keeping the names selected in config. False when the driver threw a
// host exception (printed while its texts are still loaded).
bool fits_the_driver(PlotConfig& config, const std::string& plugin_path) {
  require_loadable_libraries(plugin_path);
  Plugin plugin(zwin::from_utf8(plugin_path));
  require_loaded(plugin, plugin_path);
  try {
    DriverDefinition driver = load_definition(plugin);
    config = apply_configuration(*driver.factory, *driver.definition, config);
    return true;
  } catch (const TV_Exception& e) {
    std::fprintf(stderr, "plothost: driver ");
    print_exception(stderr, e);
    return false;
  }
}

void print_summary(const PlotOptions& options, const PlotConfig& config, const std::vector<Page>& pages) {
  std::size_t primitives = 0;
  for (const Page& page : pages) primitives += page.primitives.size();
  std::printf("%s: media %s %s, %g dpi, %s, %s, %s\n", options.config.c_str(), config.media_source.value.c_str(),
              config.media_size.value.c_str(), config.resolution.value, config.color.value.c_str(),
              counted(config.copies, "copy", "copies").c_str(), counted(config.custom.size(), "custom item", "custom items").c_str());
  std::printf("%s: %s, %s\n", options.pages.c_str(), counted(pages.size(), "page", "pages").c_str(),
              counted(primitives, "primitive", "primitives").c_str());
}

}  // namespace

int run_check(const PlotOptions& options) {
  try {
    PlotConfig config = read_config(options.config);
    const std::vector<Page> pages = read_pages(options.pages);
    print_message_boxes();
    if (!fits_the_driver(config, plugin_path(options, config))) return 1;
    print_summary(options, config, pages);
    return 0;
  } catch (const InputError& e) {
    std::fprintf(stderr, "plothost: %s\n", e.what());
    return 1;
  }
}

}  // namespace plothost
