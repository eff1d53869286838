// Plots large-format pages through the whole road and reports the drawing time, the end_picture
// time, the total, the band-out against two floors measured in the same run (a memcpy of the page
// bytes, that is the band lines' bytes, four a pixel; and one read of those bytes with the plot's
// output written to a file), and the peak resident memory against the full page image. When
// Ghostscript is installed, it renders the CAD drawing and the photograph as PostScript at the same
// resolution, holding the whole page (its raster thrown away, and written to a file) and in bands,
// as a peer to measure against.
//
// Each plot and each peer run is a child process of its own, so that its peak resident memory is
// its own.
//
//   zarvo_plot_bench [--plugin PLUGIN] [--modules FOLDER] [--size WIDTH_MM HEIGHT_MM] [--dpi DPI]
//                    [--system NAME] [--no-peer]
#include <fcntl.h>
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
    {"crossing", "True Color", 4, bench::crossing_pages, false, false},
    {"one point", "True Color", 4, bench::one_point_pages, false, false},
    {"long clip", "True Color", 4, bench::long_clip_pages, false, false},
    {"comb clip", "True Color", 4, bench::comb_clip_pages, false, false},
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
  double output_bytes = 0;  // the printer data the plot wrote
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
    std::error_code no_file;
    const auto written = fs::file_size(folder.path() + "/bench.prn", no_file);
    f.output_bytes = no_file ? 0 : static_cast<double>(written);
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

// Seconds for the least a way out of the page must do when its data go to a file: read the page's
// bytes once, a piece at a time into a small buffer, and write output_bytes of them to a new file
// in the benchmark's folder in pieces of the output stream's size. The page is paged in before the
// clock starts, and the file is removed after it stops; the faster of two runs.
double read_and_write_seconds(double page_bytes, double output_bytes, const std::string& folder) {
  const std::size_t piece = std::size_t{256} << 10;
  std::vector<char> page(static_cast<std::size_t>(page_bytes), 1), buffer(piece);
  const std::string file = folder + "/floor.bin";
  double best = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
    if (fd < 0) return 0;
    auto start = std::chrono::steady_clock::now();
    double written = 0;
    for (std::size_t done = 0; done < page.size(); done += piece) {
      std::size_t n = std::min(piece, page.size() - done);
      std::memcpy(buffer.data(), page.data() + done, n);
      if (written >= output_bytes) continue;
      n = static_cast<std::size_t>(std::min<double>(static_cast<double>(n), output_bytes - written));
      if (write(fd, buffer.data(), n) != static_cast<ssize_t>(n)) break;
      written += static_cast<double>(n);
    }
    close(fd);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    unlink(file.c_str());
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

void print_plot(const Case& c, const Figures& f, long peak, const std::string& scratch) {
  // The page image: (width + 10) x (height + 1) pixels at the colour system's depth. The page
  // bytes of the band-out: every row as band lines of four bytes a pixel, whatever the system.
  double image_bytes = static_cast<double>(f.width + 10) * (f.height + 1) * c.bytes_per_pixel;
  double band_bytes = static_cast<double>(f.width) * f.height * 4;
  double floor = memcpy_seconds(band_bytes);
  double read_write_floor = read_and_write_seconds(band_bytes, f.output_bytes, scratch);
  char dots[32];
  std::snprintf(dots, sizeof dots, "%dx%d", f.width, f.height);
  std::printf("%-13s %12s %8.1f %8.2f %10.2f %8.2f %7.2f %10.1f %9.1f %15.2f %16.2f %9.1f %12.1f\n", c.name, dots, f.asks / 1e6,
              f.draw, f.end_picture, f.total, f.cpu, image_bytes / mib, f.output_bytes / mib, f.end_picture / floor,
              f.end_picture / read_write_floor, peak / mib, (peak - image_bytes) / mib);
}

void compare_with_peer(const Settings& settings, const std::vector<Plotted>& plotted) {
  if (!bench::peer_installed()) {
    std::printf("\nGhostscript (gs) is not installed: no peer figures.\n");
    return;
  }
  std::printf("\nGhostscript %s, the same pages as PostScript at %g dpi to a raw raster device:\n\n", bench::peer_version().c_str(),
              settings.dpi);
  std::printf("%-13s %9s %10s %10s %10s %11s %10s %8s %12s %13s %11s %10s\n", "page", "whole s", "whole cpu", "whole MiB",
              "banded s", "banded cpu", "banded MiB", "file s", "total/whole", "total/banded", "total/file", "cpu/whole");
  for (const Plotted& p : plotted) {
    const bench::TemporaryFolder folder;  // the page's program and picture, removed after the page
    const std::string program = folder.path() + "/page.ps";
    bench::write_postscript(p.c->pages(p.f.width, p.f.height), p.f.width, p.f.height, settings.dpi, program,
                            folder.path() + "/picture");
    const double page_bytes = static_cast<double>(p.f.width) * p.f.height * 3;
    bench::PeerRun whole = bench::run_peer(program, folder.path(), settings.dpi, page_bytes, bench::PeerMode::whole);
    bench::PeerRun banded = bench::run_peer(program, folder.path(), settings.dpi, page_bytes, bench::PeerMode::banded);
    bench::PeerRun to_file = bench::run_peer(program, folder.path(), settings.dpi, page_bytes, bench::PeerMode::whole_to_file);
    if (!whole.ok || !banded.ok || !to_file.ok) {
      std::printf("%-13s the peer failed\n", p.c->name);
      continue;
    }
    std::printf("%-13s %9.2f %10.2f %10.1f %10.2f %11.2f %10.1f %8.2f %12.1f %13.1f %11.1f %10.1f\n", p.c->name, whole.seconds,
                whole.cpu, whole.peak / mib, banded.seconds, banded.cpu, banded.peak / mib, to_file.seconds,
                p.f.total / whole.seconds, p.f.total / banded.seconds, p.f.total / to_file.seconds, p.f.cpu / whole.cpu);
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
  std::printf("%-13s %12s %8s %8s %10s %8s %7s %10s %9s %15s %16s %9s %12s\n", "page", "page dots", "asks M", "draw s",
              "end_pict s", "total s", "cpu s", "image MiB", "out MiB", "band-out/memcpy", "band-out/rd+wr", "peak MiB",
              "peak-image MiB");
  const bench::TemporaryFolder scratch;  // the read-and-write floor's file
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
    print_plot(c, f, peak, scratch.path());
    if (c.peer) plotted.push_back({&c, f});
  }
  if (settings.peer && !plotted.empty()) compare_with_peer(settings, plotted);
  return failures ? 1 : 0;
}
