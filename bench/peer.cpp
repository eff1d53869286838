/*
 * Finds Ghostscript's gs on the search path once and runs it as a child through fork and execv,
 * with no shell, taking its exit status and resource use from wait4. peer_version reads what it
 * prints through a pipe. run_peer times a render with a steady clock and reports the child's peak
 * memory and processor time. TemporaryFolder makes a private folder with mkdtemp and removes it
 * with its contents when destroyed.
 */
#include "peer.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

namespace {

// The peer's program, found on the search path like a shell would, but run without one.
std::string peer_program() {
  // Searched once per process; an empty result means no executable gs was found and makes
  // peer_installed false.
  static const std::string found = [] {
    const char* search = std::getenv("PATH");
    // Without PATH, /usr/bin and /bin are searched; empty entries are skipped.
    std::istringstream folders(search ? search : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
      if (folder.empty()) continue;
      fs::path candidate = fs::path(folder) / "gs";
      if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return std::string();
  }();
  return found;
}

// Runs the program with its arguments (its output to out_fd when given); the exit status and the
// child's resource use.
int run(const std::vector<std::string>& arguments, struct rusage& usage, int out_fd = -1) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Flushing before fork keeps buffered output from being written by both processes.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (out_fd >= 0) dup2(out_fd, STDOUT_FILENO);
    // execv does not search the path, so argv[0] must be the program's path; if it fails, the
    // child exits with 127 without running exit handlers.
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  wait4(pid, &status, 0, &usage);
  // A failed fork or a child ended by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (fs::temp_directory_path() / "zarvo-bench-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so pattern becomes the created folder's name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder for the peer");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // Errors are ignored so that the destructor never throws.
  fs::remove_all(path_, ignored);
}

double cpu_seconds(const struct rusage& usage) {
  auto seconds = [](const struct timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool peer_installed() { return !peer_program().empty(); }

std::string peer_version() {
  int fds[2];
  if (pipe(fds) != 0) return "?";
  struct rusage usage {};
  run({peer_program(), "--version"}, usage, fds[1]);
  // The write end is closed once the child has exited, so read cannot wait for more; at most 63
  // bytes are read.
  close(fds[1]);
  char text[64] = {};
  ssize_t n = read(fds[0], text, sizeof text - 1);
  close(fds[0]);
  std::string version(text, n > 0 ? static_cast<std::size_t>(n) : 0);
  while (!version.empty() && (version.back() == '\n' || version.back() == ' ')) version.pop_back();
  return version;
}

PeerRun run_peer(const std::string& program, const std::string& folder, double dpi, double page_bytes, PeerMode mode) {
  const bool banded = mode == PeerMode::banded;
  // Only whole_to_file writes a raster; the other modes send it to /dev/null.
  const std::string raster = mode == PeerMode::whole_to_file ? folder + "/page.ppm" : "/dev/null";
  char resolution[32], bitmap[48];
  std::snprintf(resolution, sizeof resolution, "-r%g", dpi);
  // Whole page: a bitmap limit above the page; in bands: a limit far below it.
  std::snprintf(bitmap, sizeof bitmap, "-dMaxBitmap=%.0f", banded ? 16.0 * (1 << 20) : page_bytes * 1.25 + (64 << 20));
  // -dSAFER restricts file access, and the permit lets the program read the picture data in
  // folder.
  std::vector<std::string> arguments = {peer_program(), "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER",
                                        "--permit-file-read=" + folder + "/", resolution, "-sDEVICE=ppmraw",
                                        "-sOutputFile=" + raster, bitmap, program};
  PeerRun result;
  struct rusage usage {};
  auto start = std::chrono::steady_clock::now();
  result.ok = run(arguments, usage) == 0;
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // On Linux ru_maxrss is in kilobytes.
  result.peak = usage.ru_maxrss * 1024L;
  result.cpu = cpu_seconds(usage);
  if (mode == PeerMode::whole_to_file) {
    std::error_code ignored;
    fs::remove(raster, ignored);  // its removal is not the peer's time, as the plot's is not ours
  }
  return result;
}

}  // namespace bench
