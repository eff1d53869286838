// plothost: plays the CAD host's part for a driver plug-in.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "check_command.h"
#include "decode_command.h"
#include "info.h"
#include "output_file.h"
#include "plot_command.h"
#include "tvreg/tvreg.h"
#include "win/win32.h"

namespace {

using Args = std::vector<std::string>;

// The exit status of a command line that does not fit.
constexpr int misfit = 2;

void usage(std::FILE* out) {
  std::fprintf(out,
               "usage: plothost info PLUGIN [LANGUAGE]\n"
               "       plothost decode FILE [--png]\n"
               "       plothost check CONFIG PAGES [--plugin PLUGIN] [--language LANGUAGE]\n"
               "       plothost plot [CONFIG PAGES] [-o OUTPUT] [--plugin PLUGIN] [--language LANGUAGE]\n"
               "                     [--modules FOLDER] [--png] [--progress] [--interrupt-at-query N[:SIGNAL]]...\n"
               "                     [--interrupt-at-picture N[:SIGNAL]]...\n"
               "       plothost --help | --version\n"
               "  info    load the plug-in as the host does and print what it reports; LANGUAGE is the\n"
               "          host's language folder name (default en)\n"
               "  decode  print the printer data's records; --png writes a picture of each page\n"
               "  check   read a configuration and a page file and put the configuration to the plug-in\n"
               "          as plot does, without plotting; report the first fault\n"
               "  plot    plot the pages through the driver; with no files, the built-in sample\n"
               "          (out/sample.prn and out/sample.png); LANGUAGE as for info\n");
}

// Each command gives its exit status, or misfit with the reason in fault.
using Command = int (*)(const std::string& name, const Args& args, std::string& fault);

// The language comes as a second word or as --language, as plot and check take it.
int info(const std::string&, const Args& args, std::string& fault) {
  Args words;
  std::string language;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--language") {
      if (i + 1 == args.size()) return fault = "--language needs a value", misfit;
      language = args[++i];
    } else if (args[i].starts_with("-")) {
      return fault = "unknown option " + args[i] + " for info", misfit;
    } else {
      words.push_back(args[i]);
    }
  }
  if (words.size() == 2 && language.empty()) {
    language = words.back();
    words.pop_back();
  }
  if (words.size() != 1) return fault = "info takes PLUGIN [LANGUAGE]", misfit;
  if (!language.empty()) tvreg::control::set_language(zwin::from_utf8(language));
  return plothost::run_info(words[0].c_str());
}

int decode(const std::string&, const Args& args, std::string& fault) {
  if (args.size() != 1 && (args.size() != 2 || args[1] != "--png")) return fault = "decode takes FILE [--png]", misfit;
  return plothost::run_decode(args[0], args.size() == 2);
}

// plot and check share their options.
template <int (*run)(const plothost::PlotOptions&)>
int with_plot_options(const std::string& name, const Args& args, std::string& fault) {
  plothost::PlotOptions options;
  if (!plothost::parse_options(name, args, options, fault)) return misfit;
  if (!options.language.empty()) tvreg::control::set_language(zwin::from_utf8(options.language));
  return run(options);
}

const std::pair<const char*, Command> commands[] = {
    {"info", info},
    {"decode", decode},
    {"check", with_plot_options<plothost::run_check>},
    {"plot", with_plot_options<plothost::run_plot>},
};

int run_command(int argc, char** argv) {
  const Args args(argv + 1, argv + argc);
  auto given = [&args](std::initializer_list<const char*> names) {
    return std::any_of(args.begin(), args.end(),
                       [&](const std::string& a) { return std::find(names.begin(), names.end(), a) != names.end(); });
  };
  if (given({"--help", "-h"})) {
    usage(stdout);
    return 0;
  }
  if (given({"--version"})) {
    std::printf("plothost %s\n", PLOTHOST_VERSION);
    return 0;
  }
  if (args.empty()) {
    usage(stderr);
    return misfit;
  }
  const std::string& name = args[0];
  auto command = std::find_if(std::begin(commands), std::end(commands), [&name](const auto& c) { return name == c.first; });
  std::string fault = "unknown command '" + name + "'";
  if (command != std::end(commands)) {
    const int status = command->second(name, Args(args.begin() + 1, args.end()), fault);
    if (status != misfit) return status;
  }
  std::fprintf(stderr, "plothost: %s\n", fault.c_str());
  usage(stderr);
  return misfit;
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
