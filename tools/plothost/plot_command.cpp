#include "plot_command.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "decode_command.h"
#include "output_file.h"
#include "plot_run.h"
#include "plot_status.h"
#include "plotcfg/control.h"
#include "plugin.h"
#include "run_folder.h"
#include "sample.h"

namespace plothost {

namespace fs = std::filesystem;

namespace {

constexpr const char* default_variant = "zarvo_qa100_en11_32_10";

std::string absolute(const std::string& path) { return path.empty() ? path : fs::absolute(path).lexically_normal().string(); }

PlotInputs read_inputs(const PlotOptions& options) {
  PlotInputs inputs;
  if (options.config.empty()) {
    inputs.config = sample_config();
    inputs.make_pages = sample_pages;
    return inputs;
  }
  inputs.config = read_config(options.config);
  inputs.pages = read_pages(options.pages);
  return inputs;
}

std::string default_plugin() {
  return (fs::path(executable_folder()) / ".." / "drivers" / default_variant / (std::string(default_variant) + ".tvk"))
      .lexically_normal()
      .string();
}

std::string default_modules() { return (fs::path(executable_folder()) / ".." / "drv").lexically_normal().string(); }

// The pictures of the pages: the sample's one page beside its output with the extension .png, every
// other page as decode --png names it.
void write_pictures(const std::string& output, bool sample) {
  DecodedPictures decoded = decode_with_pictures(output, [&](int job, int page) {
    if (sample) return job == 1 && page == 1 ? fs::path(output).replace_extension(".png").string() : std::string();
    return picture_path(output, job, page);
  });
  if (!decoded.stream.ok()) throw std::runtime_error(output + ": " + decoded.stream.error);
  if (!decoded.faults.empty()) throw std::runtime_error(decoded.faults.front());
  for (const std::string& line : decoded.written) std::printf("%s\n", line.c_str());
  if (decoded.written.empty()) throw std::runtime_error(output + ": the printer data hold no page");
}

}  // namespace

bool parse_options(const std::string& command, const std::vector<std::string>& args, PlotOptions& options,
                   std::string& fault) {
  const bool check = command == "check";
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return fault = a + " needs a value", false;
      into = args[++i];
      return true;
    };
    std::string number;
    if (a == "--plugin") {
      if (!value(options.plugin)) return false;
    } else if (a == "--language") {
      if (!value(options.language)) return false;
    } else if (!a.empty() && a[0] == '-' && check) {
      return fault = "unknown option " + a + " for check", false;
    } else if (a == "-o") {
      if (!value(options.output)) return false;
    } else if (a == "--modules") {
      if (!value(options.modules)) return false;
    } else if (a == "--png") {
      options.pictures = true;
    } else if (a == "--progress") {
      options.progress = true;
    } else if (a == "--interrupt-at-query") {
      if (!value(number)) return false;
      if (!parse_query_signal(number, options.query_signals.emplace_back()))
        return fault = "--interrupt-at-query needs a number from 1, optionally with :INT, :TERM or :HUP", false;
    } else if (!a.empty() && a[0] == '-') {
      return fault = "unknown option " + a, false;
    } else {
      files.push_back(a);
    }
  }
  if (files.size() == 2) {
    options.config = files[0];
    options.pages = files[1];
  } else if (check || !files.empty()) {
    return fault = check ? "check takes a configuration file and a page file"
                         : "plot takes a configuration file and a page file, or neither",
           false;
  }
  return true;
}

std::string plugin_path(const PlotOptions& options, const PlotConfig& config) {
  return absolute(!options.plugin.empty() ? options.plugin : !config.plugin.empty() ? config.plugin : default_plugin());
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
  const bool sample = inputs.make_pages != nullptr;
  if (output.empty()) output = sample ? sample_output : inputs.config.plot_file_name;
  if (output.empty()) {
    std::fprintf(stderr, "plothost: no output file: give -o FILE or plot_file_name in the configuration\n");
    return 1;
  }
  output = absolute(output);
  std::string plugin = plugin_path(options, inputs.config);
  std::string modules = absolute(options.modules.empty() ? default_modules() : options.modules);
  print_message_boxes();
  install_interrupt_handler();
  signal_at_queries(options.query_signals);
  refuse_non_file(output);
  ParentFolders folders(output);
  PendingFile file(output);
  Outcome outcome;
  {
    RunFolder folder(modules);
    PlotRun run(inputs, file.temporary(), options.progress || ::isatty(STDERR_FILENO));
    outcome = run.run(plugin);
  }
  install_stop_handlers();  // no cancel to ask for any more: Ctrl-C stops the pictures at once
  // A failed write is a failed plot, also when the driver went on as if nothing happened.
  const plotcfg::control::OutputFailure& failure = plotcfg::control::output_failure();
  if (failure.failed)
    std::fprintf(stderr, "plothost: cannot write %s: %s\n", output.c_str(),
                 failure.error ? std::strerror(failure.error) : "the write was short");
  if (outcome == Outcome::failed || failure.failed) return 1;
  if (outcome == Outcome::cancelled) {
    std::fprintf(stderr, "plothost: plot cancelled; no output written\n");
    return 130;
  }
  file.commit();
  folders.keep();
  std::printf("output %s\n", output.c_str());
  const bool pictures = options.pictures || sample;
  // The driver sends nothing for a page with nothing drawn: a plot of such pages succeeds with
  // empty printer data, and there is no page to make a picture of.
  if (fs::file_size(output) == 0) {
    std::fprintf(stderr, "plothost: the driver printed no page (it prints nothing for an empty page): %s is empty%s\n",
                 output.c_str(), pictures ? " and no picture is written" : "");
    return 0;
  }
  if (pictures) write_pictures(output, sample);
  return 0;
}

}  // namespace plothost
