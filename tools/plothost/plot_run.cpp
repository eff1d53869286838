#include "plot_run.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "definition.h"
#include "draw_pages.h"
#include "plot_setup.h"
#include "plot_status.h"
#include "plotcfg/control.h"
#include "plugin.h"
#include "test_options.h"
#include "win/gui_control.h"

namespace plothost {

namespace fs = std::filesystem;

namespace {

TV_Device_Data* create_device(const Plugin& plugin) {
  using Creator = TV_Device_Data* (*)();
  auto create = plugin.entry<Creator>("TD_Create_Plotter_Device");
  if (!create) create = plugin.entry<Creator>("_Z24TD_Create_Plotter_Devicev");
  if (!create) throw std::runtime_error("the plug-in exports no TD_Create_Plotter_Device");
  TV_Device_Data* device = create();
  if (!device) throw std::bad_alloc();
  return device;
}

std::pair<int, int> printable_dots(const TV_Plotter_Definition& definition, double dpi) {
  const float* b = definition.get_plotter_configuration()->get_media_configuration()->get_actual_printable_bounds();
  return {static_cast<int>(std::lround((b[1] - b[0]) * dpi / 25.4)), static_cast<int>(std::lround((b[3] - b[2]) * dpi / 25.4))};
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Shows the spool status dialog's bars on the progress line; asked at every cancel query. While no
// dialog is open it looks for one only when the line is due. While one is open it reads the bars
// at every query (once a row printed, a few window messages), so that the line has the state they
// end in when the driver closes the dialog, and draws that state then.
class SpoolStatusWatch {
 public:
  explicit SpoolStatusWatch(ProgressLine& progress) : progress_(progress) {}
  void operator()() {
    if (dialog_ && !IsWindow(dialog_)) {
      dialog_ = nullptr;
      progress_.flush();
    }
    if (!dialog_ && progress_.due()) find_dialog();
    if (!dialog_ || bars_.empty()) return;
    // The rows bar is the last one made; a copies bar, when there is one, comes before it.
    progress_.show(title(), bars_.size() > 1 ? bar(bars_.front()) : ProgressLine::Bar{}, bar(bars_.back()));
  }

 private:
  // Characters with the terminating null. A class name is only compared with the progress bar's,
  // "msctls_progress32": a longer one, cut short to fit, still does not match.
  static constexpr int class_name_room = 64;
  // The dialog's title, "Print Spool Status (N Copies)" in the driver's language, fits many times.
  static constexpr int title_room = 256;

  void find_dialog() {
    for (UINT id : {112u, 116u, 117u})
      if ((dialog_ = zwin::control::find_dialog(id))) break;
    bars_.clear();
    for (HWND child = dialog_ ? GetWindow(dialog_, GW_CHILD) : nullptr; child; child = GetWindow(child, GW_HWNDNEXT)) {
      WCHAR name[class_name_room] = {};
      GetClassNameW(child, name, class_name_room);
      if (std::u16string_view(name) == PROGRESS_CLASSW) bars_.push_back(child);
    }
  }
  std::string title() const {
    WCHAR text[title_room] = {};
    GetWindowTextW(dialog_, text, title_room);
    return zwin::to_utf8(text);
  }
  static ProgressLine::Bar bar(HWND window) {
    const auto low = static_cast<long>(SendMessageW(window, PBM_GETRANGE, TRUE, 0));
    const auto high = static_cast<long>(SendMessageW(window, PBM_GETRANGE, FALSE, 0));
    const auto position = static_cast<long>(SendMessageW(window, PBM_GETPOS, 0, 0));
    return {static_cast<int>(position - low), static_cast<int>(high - low)};
  }

  ProgressLine& progress_;
  HWND dialog_ = nullptr;
  std::vector<HWND> bars_;  // in the order the driver made them
};

// A plot to the printer spools to the output file, not to memory, while the plot runs.
class SpoolFile {
 public:
  explicit SpoolFile(const std::u16string& path) { plotcfg::control::spool_to_file(path); }
  ~SpoolFile() { plotcfg::control::spool_to_file(u""); }
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;
};

}  // namespace

Outcome PlotRun::run(const std::string& plugin_path) {
  Plugin plugin(zwin::from_utf8(plugin_path));
  require_loaded(plugin, plugin_path);
  // The exception and the texts it names live in the plug-in and its companion library: it is
  // handled before they are unloaded.
  try {
    return run_loaded(plugin);
  } catch (const TV_Exception& e) {
    std::fprintf(stderr, "plothost: driver ");
    print_exception(stderr, e);
    return Outcome::failed;
  }
}

Outcome PlotRun::run_loaded(const Plugin& plugin) {
  DriverDefinition driver = load_definition(plugin);
  auto& [factory, handler, definition, loader] = driver;

  ProgressLine progress(progress_);
  // The watcher is asked at every dot drawn: without a progress line there is none to ask.
  std::function<void()> watcher;
  if (progress.enabled()) watcher = SpoolStatusWatch(progress);
  TV_Smart_Pointer<HostPlotStatus> status = new HostPlotStatus(std::move(watcher));
  if (!status) throw std::bad_alloc();
  std::u16string plot_file = inputs_.config.plot_file_name.empty() ? std::u16string() : zwin::from_utf8(output_);
  SpoolFile spool(plot_file.empty() ? zwin::from_utf8(output_) : std::u16string());
  ShoeboxSettings shoebox{status.get(), plot_file, zwin::from_utf8(fs::current_path().string() + "/")};
  configure_definition(*factory, *definition, inputs_.config, shoebox);
  page_dots_ = printable_dots(*definition, inputs_.config.resolution.value);
  if (inputs_.make_pages) inputs_.pages = inputs_.make_pages(page_dots_.first, page_dots_.second);

  TV_Smart_Pointer<TV_Device_Data> device = create_device(plugin);
  // Once a cancel was asked for, the host's own routines stop walking too: a polygon's sweep may
  // hand the driver nothing for a while, so they do not wait until the driver has asked and been
  // told; it is told at its next question. Each check is counted, so that a test can send a Ctrl-C
  // at one of them (signal_at_checks).
  device->set_cancel_check([&status] {
    signal_at_check();
    return status->cancel_answered() || cancel_requested();
  });
  device->init_plotter_io(handler);
  device->set_error_handler(definition.get());
  device->establish_configuration();
  bool failed = false;
  for (const Page& page : inputs_.pages) {
    TV_Document_Info info;
    info.page_number = static_cast<std::int32_t>(timings_.size() + 1);
    PageTiming timing;
    device->begin_picture(&info);
    auto start = std::chrono::steady_clock::now();
    const long long asks_before = status->cancel_queries();
    draw_page(*device, page);
    timing.draw_seconds = seconds_since(start);
    timing.drawing_asks = status->cancel_queries() - asks_before;
    start = std::chrono::steady_clock::now();
    device->end_picture();
    timing.end_picture_seconds = seconds_since(start);
    timings_.push_back(timing);
    // A picture that could no longer be read while the page was drawn left rows blank: the plot
    // has failed, said once the driver has done with the page.
    const std::vector<std::string> faults = picture_faults(page);
    for (const std::string& fault : faults) std::fprintf(stderr, "plothost: %s\n", fault.c_str());
    if (!faults.empty()) failed = true;
    if (failed || status->cancel_answered()) break;
  }
  device = nullptr;
  progress.finish();
  if (failed) return Outcome::failed;
  return status->cancel_answered() ? Outcome::cancelled : Outcome::plotted;
}

}  // namespace plothost
