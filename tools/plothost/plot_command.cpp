#include "plot_command.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "decode_command.h"
#include "input_files.h"
#include "language_option.h"
#include "output_file.h"
#include "plot_run.h"
#include "plot_status.h"
#include "plotcfg/control.h"
#include "plugin.h"
#include "resolved_path.h"
#include "run_folder.h"
#include "sample.h"
#include "test_options.h"
#include "tvreg/tvreg.h"
#include "win/win32.h"

namespace plothost {

namespace fs = std::filesystem;

namespace {

constexpr const char* default_variant = "zarvo_qa100_en11_32_10";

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
  return (fs::path(executable_folder()) / ".." / "drivers" / default_variant / (std::string(default_variant) + ".tvk")).string();
}

// The sample's picture: its one page beside its output, with the extension .png.
std::string sample_picture(const std::string& output) { return fs::path(output).replace_extension(".png").string(); }

// What a plot reads: its two files and their pictures, the plug-in with the companion library and
// the DRC file it may load (beside it, or in the host's language folder beside it), the module set,
// and the program with the libraries it and the plug-in run.
InputFiles plot_inputs(const PlotOptions& options, const std::vector<Page>& pages, const std::string& plugin,
                       const std::string& modules) {
  InputFiles inputs;
  if (!options.config.empty()) {
    inputs.add("the configuration", options.config);
    inputs.add("the page file", options.pages);
    for (const Page& page : pages)
      for (const Primitive& primitive : page.primitives)
        if (primitive.image && !primitive.image->file.empty()) inputs.add("the picture", primitive.image->file);
  }
  inputs.add("the plug-in", plugin);
  const fs::path folder = fs::path(plugin).parent_path();
  const std::string name = fs::path(plugin).stem().string();
  for (const fs::path& place : {folder, folder / zwin::to_utf8(GetLanguage())}) {
    inputs.add("the plug-in's companion library", (place / (name + "Res.dll")).string());
    inputs.add("the plug-in's DRC file", (place / (name + ".DRC")).string());
  }
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(modules, error))
    inputs.add("the module set's file", entry.path().string());
  inputs.add_running_files(plugin);
  return inputs;
}

// A picture never takes the output's name or an input's, and its name must be one that can be
// made: else the plot is refused before it runs, not after the output was written. The sample has
// one picture. The pictures of --png are "<stem>-<job>-1.png" beside the output, a job for each
// printed page and copy, so at most jobs of them: those that exist are looked at, and the name of
// the last, the longest.
void refuse_picture_names(const std::string& output, bool sample, int jobs, const InputFiles& inputs) {
  const auto refuse = [&inputs](const std::string& picture) {
    inputs.refuse("the picture ", picture);
    refuse_unmakeable("the picture ", picture);
  };
  if (sample) {
    const std::string picture = sample_picture(output);
    if (picture == output)
      throw std::runtime_error("cannot write the picture " + picture + ": it is the output's own name");
    return refuse(picture);
  }
  refuse(picture_path(output, jobs, 1));
  const fs::path folder = fs::path(output).parent_path();
  const std::string prefix = fs::path(output).stem().string() + "-";
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    int job = 0, page = 0;
    if (name.rfind(prefix, 0) != 0 || std::sscanf(name.c_str() + prefix.size(), "%9d-%9d", &job, &page) != 2) continue;
    const std::string picture = picture_path(output, job, page);
    if (job > 0 && job <= jobs && page == 1 && picture == entry.path().string()) refuse(picture);
  }
}

std::string default_modules() { return (fs::path(executable_folder()) / ".." / "drv").string(); }

}  // namespace

// Decoded from the file written, not from what its name leads to by now: its folder may have
// been moved while the plot ran, and another file put under its name.
void write_pictures(const PendingFile& file, bool sample) {
  const std::string& output = file.path();
  const InputFile in(output, file.descriptor());
  DecodedPictures decoded = decode_with_pictures(in, [&](int job, int page) {
    if (sample) return job == 1 && page == 1 ? sample_picture(output) : std::string();
    return picture_path(output, job, page);
  });
  if (!decoded.stream.ok()) throw std::runtime_error(output + ": " + decoded.stream.error);
  if (!decoded.faults.empty()) throw std::runtime_error(decoded.faults.front());
  for (const std::string& line : decoded.written) std::printf("%s\n", line.c_str());
  if (decoded.written.empty()) throw std::runtime_error(output + ": the printer data hold no page");
}

namespace {

// The bytes of printer data the driver handed the host's output stream.
long long bytes_to_the_stream() {
  long long bytes = 0;
  for (const plotcfg::control::IoCall& call : plotcfg::control::io_calls())
    if (call.call == u"write" && call.value > 0) bytes += call.value * call.count;
  return bytes;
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
    } else if (const LanguageArgument language = take_language(args, i, options.language, fault);
               language != LanguageArgument::other) {
      if (language == LanguageArgument::without_value) return false;
    } else if (!a.empty() && a[0] == '-' && check) {
      return fault = "unknown option " + a + " for check", false;
    } else if (a == "-o") {
      if (!value(options.output)) return false;
      // Printer data are no text for a terminal or a pipe: "-" is not taken for standard output,
      // nor written as a file of that name.
      if (options.output == "-") return fault = "-o -: printer data go to a named file, not to standard output", false;
    } else if (a == "--modules") {
      if (!value(options.modules)) return false;
    } else if (a == "--png") {
      options.pictures = true;
    } else if (a == "--progress") {
      options.progress = true;
    } else if (a == "--interrupt-at-query" || a == "--interrupt-at-picture") {
      if (!value(number)) return false;
      auto& signals = a == "--interrupt-at-query" ? options.query_signals : options.picture_signals;
      const bool at_query = a == "--interrupt-at-query";
      if (!parse_query_signal(number, signals.emplace_back(), at_query))
        return fault = a + " needs a number from 1" + (at_query ? " or end" : "") +
                           ", optionally with :SIGNAL, a stop signal's name (INT, TERM, HUP, ...) or number",
               false;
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
  const std::string plugin =
      resolved_path(!options.plugin.empty() ? options.plugin : !config.plugin.empty() ? config.plugin : default_plugin());
  refuse_read_otherwise("the plug-in", plugin);
  return plugin;
}

namespace {

// An output is written only where it means one file to the program and to the driver, never over
// an input or a non-file.
void refuse_output(const std::string& output, const InputFiles& inputs) {
  refuse_read_otherwise("the output", output);
  inputs.refuse("", output);
  refuse_non_file(output);
}

}  // namespace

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
  // Every path is taken as the system means it now: the plot runs in a folder of its own.
  output = resolved_path(output);
  std::string plugin = plugin_path(options, inputs.config);
  std::string modules = resolved_path(options.modules.empty() ? default_modules() : options.modules);
  refuse_read_otherwise("the module set", modules);
  refuse_read_otherwise("the temporary folder", temporary_folder());
  const InputFiles read = plot_inputs(options, inputs.pages, plugin, modules);
  refuse_output(output, read);
  print_message_boxes();
  install_interrupt_handler();
  signal_at_queries(options.query_signals);
  ParentFolders folders(output);
  // Only now that its folders exist does the path resolve whole: "new/../chart.pages" is the page
  // file. It is looked at again as the file it is now, and written in the folder it names now.
  output = resolved_path(output);
  refuse_output(output, read);
  if (options.pictures || sample) {
    const long long jobs = static_cast<long long>(inputs.pages.size()) * std::max(inputs.config.copies, 1);
    refuse_picture_names(output, sample, static_cast<int>(std::min<long long>(jobs, INT_MAX)), read);
  }
  PendingFile file(output);
  Outcome outcome;
  {
    RunFolder folder(modules);
    PlotRun run(inputs, file.temporary(), options.progress || ::isatty(STDERR_FILENO));
    outcome = run.run(plugin);
  }
  signal_at_run_end();
  install_stop_handlers();  // no cancel to ask for any more: from now on Ctrl-C stops at once
  // A Ctrl-C after the driver's last cancel question was only counted: the plot is cancelled all
  // the same, as long as its output is not in place.
  if (outcome == Outcome::plotted && cancel_requested()) outcome = Outcome::cancelled;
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
  // The driver opens the file by the name it is handed: printer data that are not in the file made
  // for it (its folder moved meanwhile) went to another one. An empty file is a success only when
  // the driver printed nothing.
  const long long handed = bytes_to_the_stream();
  if (file.size() != static_cast<std::uintmax_t>(handed)) {
    std::fprintf(stderr, "plothost: cannot write %s: the driver wrote its %lld bytes of printer data to another file\n",
                 output.c_str(), handed);
    return 1;
  }
  file.commit();
  folders.keep();
  std::printf("output %s\n", output.c_str());
  const bool pictures = options.pictures || sample;
  // The driver sends nothing for a page with nothing drawn: a plot of such pages succeeds with
  // empty printer data, and there is no page to make a picture of.
  if (file.size() == 0) {
    std::fprintf(stderr, "plothost: the driver printed no page (it prints nothing for an empty page): %s is empty%s\n",
                 output.c_str(), pictures ? " and no picture is written" : "");
    return 0;
  }
  if (!pictures) return 0;
  signal_at_pictures(options.picture_signals);
  write_pictures(file, sample);
  return 0;
}

}  // namespace plothost
