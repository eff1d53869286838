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
#include "language_option.h"
#include "output_file.h"
#include "plot_command.h"

namespace {

using Args = std::vector<std::string>;

// The exit status of a command line that does not fit.
constexpr int misfit = 2;

// Where every format and option is told in full, in the project's sources.
constexpr const char* manual = "docs/plothost.md";

// An option of a command's help, and what it does: one line each.
struct Option {
  const char* form;
  const char* text;
};

const Option language_option = {"--language LANGUAGE", "the host's language folder: en (default), fr, ge, it, sp, sc, tc"};
const Option plugin_option = {"--plugin PLUGIN", "the plug-in; default: CONFIG's, else the shipped English one"};
const Option help_option = {"-h, --help", "this help"};

// What the help says of a command: its usage (continuation lines indented to follow "plothost "),
// what it does, and its options.
struct CommandHelp {
  const char* name;
  const char* usage;
  const char* purpose;
  std::vector<Option> options;
};

const CommandHelp command_help[] = {
    {"info", "info PLUGIN [LANGUAGE]", "load the plug-in as the host does and print what it reports",
     {{"LANGUAGE", "the same as --language"}, language_option, help_option}},
    {"decode", "decode FILE [--png]", "print the records of every job of a printer-data file",
     {{"--png", "also write a picture of each page: FILE's stem-JOB-PAGE.png"}, help_option}},
    {"check", "check CONFIG PAGES [--plugin PLUGIN] [--language LANGUAGE]",
     "read a configuration and a page file and put the configuration to the plug-in as plot\n"
     "does, without plotting; report the first fault, or what the files hold",
     {plugin_option, language_option, help_option}},
    {"plot",
     "plot [CONFIG PAGES] [-o OUTPUT] [--plugin PLUGIN] [--language LANGUAGE]\n"
     "              [--modules FOLDER] [--png] [--progress] [--interrupt-at-query N[:SIGNAL]]...\n"
     "              [--interrupt-at-picture N[:SIGNAL]]...",
     "plot the pages through the driver; with no files, the built-in sample (out/sample.prn and\n"
     "its picture out/sample.png)",
     {{"-o OUTPUT", "the printer-data file; default: CONFIG's plot_file_name"},
      plugin_option,
      language_option,
      {"--modules FOLDER", "the printer-output module set (default: ../drv from the program)"},
      {"--png", "also write a picture of each page: OUTPUT's stem-JOB-PAGE.png"},
      {"--progress", "show the progress line even when stderr is not a terminal"},
      {"--interrupt-at-query N[:SIGNAL]", "for tests: raise SIGINT (or SIGNAL) at the Nth cancel query, or with N = end once the driver has ended its run"},
      {"--interrupt-at-picture N[:SIGNAL]", "for tests: the same before the Nth picture is put in place"},
      help_option}},
};

// Prints text with every line after the first indented.
void print_indented(std::FILE* out, const char* text, const char* indent) {
  for (const char* c = text; *c; ++c) {
    std::fputc(*c, out);
    if (*c == '\n') std::fputs(indent, out);
  }
}

void usage(std::FILE* out) {
  const char* lead = "usage: ";
  for (const CommandHelp& command : command_help) {
    std::fprintf(out, "%splothost ", lead);
    print_indented(out, command.usage, "       ");
    std::fputc('\n', out);
    lead = "       ";
  }
  std::fprintf(out, "       plothost help [COMMAND] | --help | --version\n");
  for (const CommandHelp& command : command_help) {
    std::fprintf(out, "  %-8s", command.name);
    print_indented(out, command.purpose, "          ");
    std::fputc('\n', out);
  }
  std::fprintf(out, "plothost COMMAND --help shows the command's options; %s tells all.\n", manual);
}

void command_usage(std::FILE* out, const CommandHelp& command) {
  std::fprintf(out, "usage: plothost ");
  print_indented(out, command.usage, "       ");
  std::fputc('\n', out);
  print_indented(out, command.purpose, "");
  std::fprintf(out, "\noptions:\n");
  for (const Option& option : command.options) std::fprintf(out, "  %-33s %s\n", option.form, option.text);
  std::fprintf(out, "More in %s.\n", manual);
}

const CommandHelp* help_of(const std::string& name) {
  for (const CommandHelp& command : command_help)
    if (name == command.name) return &command;
  return nullptr;
}

// Each command gives its exit status, or misfit with the reason in fault.
using Command = int (*)(const std::string& name, const Args& args, std::string& fault);

// The language comes as a second word or as --language, as plot and check take it.
int info(const std::string&, const Args& args, std::string& fault) {
  Args words;
  std::string language;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const plothost::LanguageArgument given = plothost::take_language(args, i, language, fault);
    if (given == plothost::LanguageArgument::without_value) return misfit;
    if (given == plothost::LanguageArgument::taken) continue;
    if (args[i].starts_with("-")) {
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
  plothost::set_host_language(language);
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
  plothost::set_host_language(options.language);
  return run(options);
}

// A command's result is what it prints, but for plot, whose result is its output file.
struct CommandEntry {
  const char* name;
  Command run;
  bool prints_result;
};

const CommandEntry commands[] = {
    {"info", info, true},
    {"decode", decode, true},
    {"check", with_plot_options<plothost::run_check>, true},
    {"plot", with_plot_options<plothost::run_plot>, false},
};

// A result printed only in part (stdout on a full disk) is a failure, said on stderr: the status
// of a command whose result is what it printed, given the status it ended with.
int printed(int status) {
  const int error = plothost::standard_output_error();
  if (error == 0) return status;
  std::fprintf(stderr, "plothost: cannot write the standard output: %s\n", std::strerror(error));
  return status == 0 ? 1 : status;
}

int run_command(int argc, char** argv) {
  const Args args(argv + 1, argv + argc);
  auto given = [&args](std::initializer_list<const char*> names) {
    return std::any_of(args.begin(), args.end(),
                       [&](const std::string& a) { return std::find(names.begin(), names.end(), a) != names.end(); });
  };
  // "plothost COMMAND --help" and "plothost help COMMAND" help with that command.
  const bool help_command = !args.empty() && args[0] == "help";
  if (help_command || given({"--help", "-h"})) {
    const std::size_t named = help_command ? 1 : 0;
    const CommandHelp* command = args.size() > named ? help_of(args[named]) : nullptr;
    if (help_command && args.size() > 1 && !command) {
      std::fprintf(stderr, "plothost: unknown command '%s'\n", args[1].c_str());
      usage(stderr);
      return misfit;
    }
    if (command)
      command_usage(stdout, *command);
    else
      usage(stdout);
    return printed(0);
  }
  if (given({"--version"})) {
    std::printf("plothost %s\n", PLOTHOST_VERSION);
    return printed(0);
  }
  if (args.empty()) {
    usage(stderr);
    return misfit;
  }
  const std::string& name = args[0];
  auto command = std::find_if(std::begin(commands), std::end(commands), [&name](const auto& c) { return name == c.name; });
  std::string fault = "unknown command '" + name + "'";
  if (command != std::end(commands)) {
    const int status = command->run(name, Args(args.begin() + 1, args.end()), fault);
    if (status != misfit) return command->prints_result ? printed(status) : status;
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
