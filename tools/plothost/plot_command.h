// plothost plot, and the command line it shares with plothost check.
#pragma once
#include <string>
#include <vector>

#include "config_file.h"
#include "test_options.h"

namespace plothost {

struct PlotOptions {
  std::string config;   // configuration file; empty with pages empty: the built-in sample
  std::string pages;    // page description file
  std::string output;   // -o: the printer-data file
  std::string plugin;   // --plugin
  std::string modules;  // --modules: the folder of the printer-output module set
  std::string language; // --language: the host's language folder name (default en)
  bool pictures = false;        // --png: a picture of each page beside the output
  bool progress = false;        // --progress: the progress line even when stderr is no terminal
  std::vector<QuerySignal> query_signals;    // --interrupt-at-query N[:SIGNAL], each one given
  std::vector<QuerySignal> picture_signals;  // --interrupt-at-picture N[:SIGNAL], each one given
};

// The arguments after "plot" or "check" (which takes the two files and --plugin and --language
// only). False, with the reason, for a command line that does not fit.
bool parse_options(const std::string& command, const std::vector<std::string>& args, PlotOptions& options,
                   std::string& fault);

// The plug-in a plot loads, as an absolute path: --plugin, else the configuration's, else the
// build's default one.
std::string plugin_path(const PlotOptions& options, const PlotConfig& config);

// Exit status: 0 plotted; 1 an input fault or a failed plot; 130 cancelled; 128 + the signal when
// stopped at once by a second Ctrl-C or another stop signal.
int run_plot(const PlotOptions& options);

class PendingFile;
// The pictures of a plot's pages, once its output file is in place: the sample's one picture
// beside it with the extension .png, or every page's as decode --png names it.
void write_pictures(const PendingFile& file, bool sample);

}  // namespace plothost
