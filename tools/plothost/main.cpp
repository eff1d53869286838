// plothost: plays the CAD host's part for a driver plug-in.
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "decode_command.h"
#include "info.h"
#include "output_file.h"
#include "plot_command.h"
#include "tvreg/tvreg.h"
#include "win/win32.h"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: plothost info PLUGIN [LANGUAGE]\n"
               "       plothost decode FILE [--png]\n"
               "       plothost check CONFIG PAGES\n"
               "       plothost plot [CONFIG PAGES] [-o OUTPUT] [--plugin PLUGIN] [--language LANGUAGE]\n"
               "                     [--modules FOLDER] [--png] [--progress] [--interrupt-at-query N]\n"
               "  info    load the plug-in as the host does and print what it reports; LANGUAGE is the\n"
               "          host's language folder name (default en)\n"
               "  decode  print the printer data's records; --png writes a picture of each page\n"
               "  check   read a configuration and a page file and report their first fault\n"
               "  plot    plot the pages through the driver; with no files, the built-in sample\n"
               "          (out/sample.prn and out/sample.png); LANGUAGE as for info\n");
}

int run_command(int argc, char** argv) {
  if (argc < 2) {
    usage();
    return 2;
  }
  std::string command = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "info" && (args.size() == 1 || args.size() == 2)) {
    if (args.size() == 2) tvreg::control::set_language(zwin::from_utf8(args[1]));
    return plothost::run_info(args[0].c_str());
  }
  if (command == "decode" && (args.size() == 1 || (args.size() == 2 && args[1] == "--png")))
    return plothost::run_decode(args[0], args.size() == 2);
  if (command == "check" && args.size() == 2) return plothost::run_check(args[0], args[1]);
  if (command == "plot") {
    plothost::PlotOptions options;
    std::string fault;
    if (plothost::parse_plot_options(args, options, fault)) {
      if (!options.language.empty()) tvreg::control::set_language(zwin::from_utf8(options.language));
      return plothost::run_plot(options);
    }
    std::fprintf(stderr, "plothost: %s\n", fault.c_str());
  }
  usage();
  return 2;
}

}  // namespace

// Every command ends here on a failure nothing nearer handled, an allocation failure included: by
// then the plot's run folder and temporary output are gone with the frames that made them.
int main(int argc, char** argv) {
  plothost::set_up_process();
  try {
    return run_command(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "plothost: out of memory\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "plothost: %s\n", e.what());
  }
  return 1;
}
