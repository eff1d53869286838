// The host's road for one plot: plug-in, exported class factory, definition and DRC caps loader,
// plot configuration, plot device, and each page's begin_picture, drawing and end_picture.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "config_file.h"
#include "page_file.h"

namespace plothost {

class Plugin;

struct PlotInputs {
  PlotConfig config;
  std::vector<Page> pages;
  // The pages are made for the page size once the configuration is known (the sample, the
  // benchmark); called with the page's width and height in dots.
  std::vector<Page> (*make_pages)(int width, int height) = nullptr;
};

struct PageTiming {
  double draw_seconds = 0;         // the drawing through the device's actions
  double end_picture_seconds = 0;  // printing the page: the band-out through the module
  long long drawing_asks = 0;      // cancel questions the drawing asked: one a draw action
};

// failed: the driver threw a host exception, which was printed while its module was loaded, or a
// picture could no longer be read while a page was drawn, which was printed too.
enum class Outcome { plotted, cancelled, failed };

class PlotRun {
 public:
  // output: the file the plot writes: the plot file name the driver sees for a plot to a named
  // file, else the host's spool file.
  PlotRun(PlotInputs& inputs, const std::string& output, bool progress) : inputs_(inputs), output_(output), progress_(progress) {}

  // Runs the road in the current folder. A host exception of the driver is printed on stderr
  // (with its message from the driver's companion library, which is still loaded then) and gives
  // failed; so does a picture that could no longer be read, once its page is done. Throws InputError for a name the driver does not offer and std::runtime_error for a
  // plug-in that does not fit.
  Outcome run(const std::string& plugin_path);

  const std::vector<PageTiming>& timings() const { return timings_; }
  // The printable area of the configured media in dots, known after run() configured it.
  std::pair<int, int> page_dots() const { return page_dots_; }

 private:
  Outcome run_loaded(const Plugin& plugin);

  PlotInputs& inputs_;
  std::string output_;
  bool progress_;
  std::vector<PageTiming> timings_;
  std::pair<int, int> page_dots_{0, 0};
};

}  // namespace plothost
