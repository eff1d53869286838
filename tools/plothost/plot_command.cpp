#include "plot_command.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "decode_command.h"
#include "definition.h"
#include "draw_pages.h"
#include "output_file.h"
#include "plot_setup.h"
#include "plot_status.h"
#include "plotcfg/control.h"
#include "win/gui_control.h"
#include "plugin.h"
#include "run_folder.h"
#include "sample.h"

namespace plothost {

namespace fs = std::filesystem;

namespace {

constexpr const char* default_variant = "zarvo_qa100_en11_32_10";

std::string absolute(const std::string& path) { return path.empty() ? path : fs::absolute(path).lexically_normal().string(); }

// The inputs of a plot, read before anything is loaded.
struct PlotInputs {
  PlotConfig config;
  std::vector<Page> pages;  // empty for the sample, whose chart is sized to the page later
  bool sample = false;
};

PlotInputs read_inputs(const PlotOptions& options) {
  PlotInputs inputs;
  if (options.config.empty()) {
    inputs.config = sample_config();
    inputs.sample = true;
    return inputs;
  }
  inputs.config = read_config(options.config);
  inputs.pages = read_pages(options.pages);
  return inputs;
}

TV_Device_Data* create_device(const Plugin& plugin) {
  using Creator = TV_Device_Data* (*)();
  auto create = plugin.entry<Creator>("TD_Create_Plotter_Device");
  if (!create) create = plugin.entry<Creator>("_Z24TD_Create_Plotter_Devicev");
  if (!create) throw std::runtime_error("the plug-in exports no TD_Create_Plotter_Device");
  TV_Device_Data* device = create();
  if (!device) throw std::bad_alloc();
  return device;
}

// The page size in dots that the configuration selects, for sizing the sample's chart.
std::pair<int, int> page_dots(const TV_Plotter_Definition& definition, double dpi) {
  const float* b = definition.get_plotter_configuration()->get_media_configuration()->get_actual_printable_bounds();
  return {static_cast<int>(std::lround((b[1] - b[0]) * dpi / 25.4)), static_cast<int>(std::lround((b[3] - b[2]) * dpi / 25.4))};
}

enum class Outcome { plotted, cancelled };

// The host's road: plug-in, class factory, definition and DRC, plot configuration, device, pages.
class PlotRun {
 public:
  PlotRun(const PlotOptions& options, PlotInputs& inputs, const std::string& output)
      : options_(options), inputs_(inputs), output_(output),
        progress_(options.progress || ::isatty(STDERR_FILENO)) {}

  Outcome run(const std::string& plugin_path) {
    Plugin plugin(zwin::from_utf8(plugin_path));
    if (!plugin.loaded())
      throw std::runtime_error("the plug-in " + plugin_path + " does not load (error " + std::to_string(plugin.load_error()) + ")");
    std::unique_ptr<TV_Plotter_Class_Factory> factory(construct_driver_factory(plugin));
    if (!factory) throw std::runtime_error("the plug-in exports no class factory");
    TV_Smart_Pointer<TV_Error_Handler> handler = new TV_Error_Handler;
    TV_Smart_Pointer<TV_Plotter_Definition> definition = factory->TD_Create_Plotter_Definition(handler);
    if (!definition) throw std::bad_alloc();
    std::unique_ptr<TV_Caps_Loader> loader(factory->TD_Create_Caps_Loader(handler));
    if (!loader || !loader->Load(definition, TV_Caps_Loader::Replace))
      throw std::runtime_error("the driver's caps loader did not read its DRC file");
    TV_Smart_Pointer<HostPlotStatus> status = new HostPlotStatus([this] { watch(); });
    ShoeboxSettings shoebox{status.get(), plot_file_name(), zwin::from_utf8(fs::current_path().string() + "/")};
    configure_definition(*factory, *definition, inputs_.config, shoebox);
    if (inputs_.sample) {
      auto [w, h] = page_dots(*definition, inputs_.config.resolution.value);
      inputs_.pages = sample_pages(w, h);
    }
    TV_Smart_Pointer<TV_Device_Data> device = create_device(plugin);
    device->init_plotter_io(handler);
    device->set_error_handler(definition.get());
    device->establish_configuration();
    for (const Page& page : inputs_.pages) {
      TV_Document_Info info;
      info.page_number = page.line;
      device->begin_picture(&info);
      draw_page(*device, page);
      device->end_picture();
      if (status->cancel_answered()) break;
    }
    device = nullptr;
    progress_.finish();
    return status->cancel_answered() ? Outcome::cancelled : Outcome::plotted;
  }

 private:
  // To a named file the stream writes the temporary output itself; to the printer it writes the
  // spool, which is saved afterwards.
  std::u16string plot_file_name() const {
    return inputs_.config.plot_file_name.empty() ? std::u16string() : zwin::from_utf8(output_);
  }

  // Shows the spool status dialog's bars, when one is open, on the progress line.
  void watch() {
    if (!progress_.due()) return;
    for (UINT id : {112u, 116u, 117u}) {
      HWND dialog = zwin::control::find_dialog(id);
      std::string title;
      ProgressLine::Bar copies, rows;
      if (dialog && read_spool_status(zwin::control::dump_window(dialog), title, copies, rows)) {
        progress_.show(title, copies, rows);
        return;
      }
    }
  }

  const PlotOptions& options_;
  PlotInputs& inputs_;
  std::string output_;
  ProgressLine progress_;
};

std::string default_plugin() {
  return (fs::path(executable_folder()) / ".." / "drivers" / default_variant / (std::string(default_variant) + ".tvk"))
      .lexically_normal()
      .string();
}

std::string default_modules() { return (fs::path(executable_folder()) / ".." / "drv").lexically_normal().string(); }

void write_pictures(const std::string& output, bool sample) {
  kplx::decode::Stream stream = kplx::decode::decode(std::string_view(read_text(output)));
  if (!stream.ok()) throw std::runtime_error(output + ": " + stream.error);
  int job = 0;
  for (const auto& j : stream.jobs) {
    ++job;
    for (const auto& page : j.pages) {
      std::string path = sample ? absolute(sample_picture) : picture_path(output, job, page.number);
      write_page_picture(path, page.picture);
      std::printf("picture %s\n", path.c_str());
      if (sample) return;
    }
  }
}

}  // namespace

bool parse_plot_options(const std::vector<std::string>& args, PlotOptions& options, std::string& fault) {
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return fault = a + " needs a value", false;
      into = args[++i];
      return true;
    };
    std::string number;
    if (a == "-o") {
      if (!value(options.output)) return false;
    } else if (a == "--plugin") {
      if (!value(options.plugin)) return false;
    } else if (a == "--modules") {
      if (!value(options.modules)) return false;
    } else if (a == "--png") {
      options.pictures = true;
    } else if (a == "--progress") {
      options.progress = true;
    } else if (a == "--interrupt-at-query") {
      if (!value(number)) return false;
      options.interrupt_at_query = std::atoi(number.c_str());
      if (options.interrupt_at_query < 1) return fault = "--interrupt-at-query needs a number from 1", false;
    } else if (!a.empty() && a[0] == '-') {
      return fault = "unknown option " + a, false;
    } else {
      files.push_back(a);
    }
  }
  if (files.size() == 2) {
    options.config = files[0];
    options.pages = files[1];
  } else if (!files.empty()) {
    return fault = "plot takes a configuration file and a page file, or neither", false;
  }
  return true;
}

int run_check(const std::string& config, const std::string& pages) {
  try {
    PlotConfig c = read_config(config);
    std::vector<Page> p = read_pages(pages);
    std::size_t primitives = 0;
    for (const Page& page : p) primitives += page.primitives.size();
    std::printf("%s: media %s %s, %g dpi, %s, copies %d, custom items %zu\n", config.c_str(), c.media_source.value.c_str(),
                c.media_size.value.c_str(), c.resolution.value, c.color.value.c_str(), c.copies, c.custom.size());
    std::printf("%s: %zu pages, %zu primitives\n", pages.c_str(), p.size(), primitives);
    return 0;
  } catch (const InputError& e) {
    std::fprintf(stderr, "plothost: %s\n", e.what());
    return 1;
  }
}

int run_plot(const PlotOptions& options) {
  PlotInputs inputs;
  try {
    inputs = read_inputs(options);
  } catch (const InputError& e) {
    std::fprintf(stderr, "plothost: %s\n", e.what());
    return 1;
  }
  std::string output = options.output;
  if (output.empty()) output = inputs.sample ? sample_output : inputs.config.plot_file_name;
  if (output.empty()) {
    std::fprintf(stderr, "plothost: no output file: give -o FILE or plot_file_name in the configuration\n");
    return 1;
  }
  output = absolute(output);
  std::string plugin = absolute(!options.plugin.empty() ? options.plugin : !inputs.config.plugin.empty() ? inputs.config.plugin : default_plugin());
  std::string modules = absolute(options.modules.empty() ? default_modules() : options.modules);
  print_message_boxes();
  install_interrupt_handler();
  interrupt_at_query(options.interrupt_at_query);
  try {
    make_parent_folders(output);
    PendingFile file(output);
    Outcome outcome;
    {
      RunFolder folder(modules);
      PlotRun run(options, inputs, file.temporary());
      outcome = run.run(plugin);
    }
    if (outcome == Outcome::cancelled) {
      std::fprintf(stderr, "plothost: plot cancelled; no output written\n");
      return 130;
    }
    if (inputs.config.plot_file_name.empty()) file.write(plotcfg::control::spooled());
    file.commit();
    std::printf("output %s\n", output.c_str());
    if (options.pictures || inputs.sample) write_pictures(output, inputs.sample);
    return 0;
  } catch (const InputError& e) {
    std::fprintf(stderr, "plothost: %s\n", e.what());
  } catch (const TV_Exception& e) {
    std::fprintf(stderr, "plothost: driver ");
    print_exception(stderr, e);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "plothost: out of memory\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "plothost: %s\n", e.what());
  }
  return 1;
}

}  // namespace plothost
