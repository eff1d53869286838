// Plots large-format pages through the whole road and reports the drawing time, the end_picture
// time, the total, the band-out against a memcpy of the page bytes measured in the same run (the
// band lines' bytes: four a pixel), and the peak resident memory against the full page image. When
// Ghostscript is installed, it renders the CAD drawing and the photograph as PostScript at the same
// resolution, holding the whole page and in bands, as a peer to measure against.
//
// Each plot and each peer run is a child process of its own, so that its peak resident memory is
// its own.
//
//   zarvo_plot_bench [--plugin PLUGIN] [--modules FOLDER] [--size WIDTH_MM HEIGHT_MM] [--dpi DPI]
//                    [--system NAME] [--no-peer]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pages.h"
#include "peer.h"
#include "plot_run.h"
#include "run_folder.h"
#include "sample.h"

namespace {

namespace fs = std::filesystem;
using namespace plothost;

struct Settings {
  std::string plugin;
  std::string modules;
  float width_mm = 594;
  float height_mm = 841;
  double dpi = 720;
  std::string only;  // one case by its name, or all
  bool peer = true;
};

using PageMaker = std::vector<Page> (*)(int width, int height);

struct Case {
  const char* name;
  const char* color;  // the DRC colour setting
  double bytes_per_pixel;
  PageMaker pages;
  bool to_printer;  // the plot goes to the printer (the host's spool), not to a named file
  bool peer;        // rendered by the peer as well
};

std::vector<Page> blank_page(int, int) { return {Page{}}; }

const Case cases[] = {
    {"cad", "True Color", 4, bench::cad_pages, false, true},
    {"photo", "True Color", 4, bench::photo_pages, false, true},
    {"cad printer", "True Color", 4, bench::cad_pages, true, false},
    {"photo printer", "True Color", 4, bench::photo_pages, true, false},
    {"cad palette", "256 Colors", 1, bench::cad_pages, false, false},
    {"cad bitonal", "Monochrome", 1.0 / 8, bench::cad_pages, false, false},
    {"sample rgb", "True Color", 4, sample_pages, false, false},
    {"rgb blank", "True Color", 4, blank_page, false, false},
};

// What a child reports through its pipe.
struct Figures {
  int ok = 0;
  int width = 0;
  int height = 0;
  double draw = 0;
  double end_picture = 0;
  double total = 0;
  double cpu = 0;  // the child's processor time, which other work on the machine slows less
  long long asks = 0;  // the draw actions' cancel questions: about one a dot
  char error[512] = {};
};

Figures plot_once(const Settings& settings, const Case& c) {
  Figures f;
  try {
    RunFolder folder(settings.modules);
    // The plot's time ends when the plug-in is unloaded: the removal of the run folder after it,
    // with the plot file (1.5 GB for the photograph, 0.08 s to remove), is the benchmark's own.
    const auto start = std::chrono::steady_clock::now();
    PlotInputs inputs;
    inputs.config.file = "(benchmark)";
    inputs.config.media_source.value = "P0";
    inputs.config.media_size.value = "UserDefined";
    inputs.config.user_size = std::array<float, 2>{settings.width_mm, settings.height_mm};
    inputs.config.resolution.value = settings.dpi;
    inputs.config.color.value = c.color;
    if (!c.to_printer) inputs.config.plot_file_name = "bench.prn";
    inputs.make_pages = c.pages;
    PlotRun run(inputs, folder.path() + "/bench.prn", false);
    if (run.run(settings.plugin) != Outcome::plotted) throw std::runtime_error("the plot failed (above)");
    f.total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.width = run.page_dots().first;
    f.height = run.page_dots().second;
    for (const PageTiming& t : run.timings()) {
      f.draw += t.draw_seconds;
      f.end_picture += t.end_picture_seconds;
      f.asks += t.drawing_asks;
    }
    f.ok = 1;
  } catch (const std::exception& e) {
    std::snprintf(f.error, sizeof f.error, "%s", e.what());
  }
  return f;
}

// Runs one plot in a child; gives its figures and its peak resident memory in bytes.
Figures plot_in_child(const Settings& settings, const Case& c, long& peak_bytes) {
  int fds[2];
  if (pipe(fds) != 0) std::exit(1);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Figures f = plot_once(settings, c);
    ssize_t ignored = write(fds[1], &f, sizeof f);
    (void)ignored;
    _exit(0);
  }
  close(fds[1]);
  Figures f;
  if (read(fds[0], &f, sizeof f) != static_cast<ssize_t>(sizeof f)) std::snprintf(f.error, sizeof f.error, "the plot died");
  close(fds[0]);
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  peak_bytes = usage.ru_maxrss * 1024L;
  f.cpu = bench::cpu_seconds(usage);
  return f;
}

// Seconds for copying the given number of bytes with memcpy, in blocks far larger than any cache:
// the fastest of three copies, so that a copy slowed by other work on the machine does not make
// the floor look higher than it is.
double memcpy_seconds(double bytes) {
  const std::size_t block = std::size_t{64} << 20;
  std::vector<char> from(block, 1), to(block, 0);
  double best = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto start = std::chrono::steady_clock::now();
    for (double done = 0; done < bytes; done += block) {
      std::size_t n = static_cast<std::size_t>(std::min<double>(block, bytes - done));
      std::memcpy(to.data(), from.data(), n);
      from[n / 2] = to[n / 3];  // keeps the copies from being dropped
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (attempt == 0 || seconds < best) best = seconds;
  }
  return best;
}

bool parse(int argc, char** argv, Settings& s) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool more = i + 1 < argc;
    if (a == "--plugin" && more) s.plugin = argv[++i];
    else if (a == "--modules" && more) s.modules = argv[++i];
    else if (a == "--dpi" && more) s.dpi = std::atof(argv[++i]);
    else if (a == "--system" && more) s.only = argv[++i];
    else if (a == "--no-peer") s.peer = false;
    else if (a == "--size" && i + 2 < argc) {
      s.width_mm = static_cast<float>(std::atof(argv[++i]));
      s.height_mm = static_cast<float>(std::atof(argv[++i]));
    } else return false;
  }
  return s.dpi > 0 && s.width_mm > 0 && s.height_mm > 0;
}

// A plotted case with its figures, for the comparison with the peer.
constexpr double mib = 1 << 20;

struct Plotted {
  const Case* c;
  Figures f;
};

void print_plot(const Case& c, const Figures& f, long peak) {
  // The page image: (width + 10) x (height + 1) pixels at the colour system's depth. The page
  // bytes of the band-out: every row as band lines of four bytes a pixel, whatever the system.
  double image_bytes = static_cast<double>(f.width + 10) * (f.height + 1) * c.bytes_per_pixel;
  double band_bytes = static_cast<double>(f.width) * f.height * 4;
  double floor = memcpy_seconds(band_bytes);
  char dots[32];
  std::snprintf(dots, sizeof dots, "%dx%d", f.width, f.height);
  std::printf("%-13s %12s %8.1f %8.2f %10.2f %8.2f %7.2f %10.1f %15.2f %9.1f %12.1f\n", c.name, dots, f.asks / 1e6, f.draw,
              f.end_picture, f.total, f.cpu, image_bytes / mib, f.end_picture / floor, peak / mib, (peak - image_bytes) / mib);
}

void compare_with_peer(const Settings& settings, const std::vector<Plotted>& plotted) {
  if (!bench::peer_installed()) {
    std::printf("\nGhostscript (gs) is not installed: no peer figures.\n");
    return;
  }
  std::printf("\nGhostscript %s, the same pages as PostScript at %g dpi to a raw raster device:\n\n", bench::peer_version().c_str(),
              settings.dpi);
  std::printf("%-13s %9s %10s %10s %10s %11s %10s %12s %13s %10s\n", "page", "whole s", "whole cpu", "whole MiB",
              "banded s", "banded cpu", "banded MiB", "total/whole", "total/banded", "cpu/whole");
  for (const Plotted& p : plotted) {
    const bench::TemporaryFolder folder;  // the page's program and picture, removed after the page
    const std::string program = folder.path() + "/page.ps";
    bench::write_postscript(p.c->pages(p.f.width, p.f.height), p.f.width, p.f.height, settings.dpi, program,
                            folder.path() + "/picture");
    const double page_bytes = static_cast<double>(p.f.width) * p.f.height * 3;
    bench::PeerRun whole = bench::run_peer(program, folder.path(), settings.dpi, page_bytes, true);
    bench::PeerRun banded = bench::run_peer(program, folder.path(), settings.dpi, page_bytes, false);
    if (!whole.ok || !banded.ok) {
      std::printf("%-13s the peer failed\n", p.c->name);
      continue;
    }
    std::printf("%-13s %9.2f %10.2f %10.1f %10.2f %11.2f %10.1f %12.1f %13.1f %10.1f\n", p.c->name, whole.seconds, whole.cpu,
                whole.peak / mib, banded.seconds, banded.cpu, banded.peak / mib, p.f.total / whole.seconds,
                p.f.total / banded.seconds, p.f.cpu / whole.cpu);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  fs::path build = fs::path(executable_folder()) / "..";
  settings.plugin = (build / "drivers/zarvo_qa100_en11_32_10/zarvo_qa100_en11_32_10.tvk").lexically_normal().string();
  settings.modules = (build / "drv").lexically_normal().string();
  if (!parse(argc, argv, settings)) {
    std::fprintf(stderr,
                 "usage: zarvo_plot_bench [--plugin PLUGIN] [--modules FOLDER] [--size WIDTH_MM HEIGHT_MM] [--dpi DPI] "
                 "[--system NAME] [--no-peer]\n");
    return 2;
  }
  std::printf("UserDefined roll page %g x %g mm at %g dpi\n\n", settings.width_mm, settings.height_mm, settings.dpi);
  std::printf("%-13s %12s %8s %8s %10s %8s %7s %10s %15s %9s %12s\n", "page", "page dots", "asks M", "draw s", "end_pict s",
              "total s", "cpu s", "image MiB", "band-out/memcpy", "peak MiB", "peak-image MiB");
  int failures = 0;
  std::vector<Plotted> plotted;
  for (const Case& c : cases) {
    if (!settings.only.empty() && settings.only != c.name) continue;
    long peak = 0;
    Figures f = plot_in_child(settings, c, peak);
    if (!f.ok) {
      std::printf("%-13s failed: %s\n", c.name, f.error);
      ++failures;
      continue;
    }
    print_plot(c, f, peak);
    if (c.peer) plotted.push_back({&c, f});
  }
  if (settings.peer && !plotted.empty()) compare_with_peer(settings, plotted);
  return failures ? 1 : 0;
}
