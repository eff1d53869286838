#include "library_listing.h"

#include <fcntl.h>
#include <gnu/libc-version.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <thread>
#include <utility>

#include "win/loader.h"

namespace plothost {

namespace {

using Clock = std::chrono::steady_clock;

// The bytes taken from a child's output at one read.
constexpr std::size_t read_size = 4096;

// What the loader said of one entry of its listing. A library found through a relative folder (of
// LD_LIBRARY_PATH, say) is listed by its path from the current folder, where the loader ran, and
// one found in the current folder itself (an empty entry of LD_LIBRARY_PATH) by its bare name, as
// the system's own code is (linux-vdso.so.1): every name is kept, and one that names no file there
// is no input.
struct ListedEntry {
  std::string library;    // the path of a library found
  std::string not_found;  // the name of a library not found
};

// An entry is "\tNAME => PATH (0xADDRESS)" for a library found by its name, "\tPATH (0xADDRESS)" for
// one needed by its path (the loader itself among them), "\tNAME => not found" for one not found.
ListedEntry read_entry(std::string entry) {
  entry.erase(0, entry.find_first_not_of(" \t"));
  if (const std::size_t address = entry.rfind(" (0x"); address != std::string::npos) entry.resize(address);
  std::string name = entry, place = entry;
  if (const std::size_t arrow = entry.find(" => "); arrow != std::string::npos) {
    name = entry.substr(0, arrow);
    place = entry.substr(arrow + 4);
  }
  if (place == "not found") return {{}, name};
  return {place, {}};
}

// Whether the text ends an entry of the listing: with the address " (0xHEX)" of a library found or
// with "=> not found". A path may hold line breaks, which the loader prints as they are, so a
// line that ends neither way goes on in the next.
bool ends_entry(const std::string& text) {
  if (text.ends_with(" => not found")) return true;
  const std::size_t address = text.rfind(" (0x");
  return address != std::string::npos && text.back() == ')' &&
         text.find_first_not_of("0123456789abcdef", address + 4) == text.size() - 1;
}

// The entries of a listing as the loader printed them, line breaks within a path kept.
std::vector<std::string> listed_entries(const std::string& listing) {
  std::vector<std::string> entries;
  std::string entry;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    entry += entry.empty() ? line : "\n" + line;
    if (ends_entry(entry)) entries.push_back(std::exchange(entry, {}));
  }
  if (!entry.empty()) entries.push_back(entry);
  return entries;
}

// The two pipes a child writes its stdout and stderr into; both ends close on exec.
struct ChildPipes {
  std::array<int, 2> read_end{-1, -1};
  std::array<int, 2> write_end{-1, -1};

  ChildPipes() {
    for (std::size_t i = 0; i < 2; ++i) {
      int ends[2];
      if (::pipe2(ends, O_CLOEXEC) != 0) return;
      read_end[i] = ends[0];
      write_end[i] = ends[1];
    }
  }
  ~ChildPipes() {
    close_write_ends();
    for (int fd : read_end)
      if (fd >= 0) ::close(fd);
  }
  ChildPipes(const ChildPipes&) = delete;
  ChildPipes& operator=(const ChildPipes&) = delete;

  bool made() const { return write_end[1] >= 0; }
  void close_write_ends() {
    for (int& fd : write_end)
      if (fd >= 0) ::close(std::exchange(fd, -1));
  }
};

// Starts the program with its stdout and stderr into the pipes and core dumps off: a loader that
// crashes leaves no core file in the user's folder. It is killed when this program ends: a stop
// signal ends this program from a handler that does not wait for the child, and a loader held up
// (by a FIFO where a library should be) would run on alone. Between fork and exec the child only
// makes system calls. Gives the child, or -1 with errno.
pid_t start_child(const std::vector<char*>& argv, const ChildPipes& pipes) {
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child != 0) return child;
  const rlimit no_core{0, 0};
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && ::getppid() == parent && ::setrlimit(RLIMIT_CORE, &no_core) == 0 &&
      ::dup2(pipes.write_end[0], STDOUT_FILENO) >= 0 && ::dup2(pipes.write_end[1], STDERR_FILENO) >= 0)
    ::execv(argv[0], argv.data());
  ::_exit(127);
}

// Reads the pipes to their ends into out and err; false when the deadline comes first.
bool read_until(const ChildPipes& pipes, std::array<std::string*, 2> into, Clock::time_point deadline) {
  std::array<pollfd, 2> open{{{pipes.read_end[0], POLLIN, 0}, {pipes.read_end[1], POLLIN, 0}}};
  char buffer[read_size];
  while (open[0].fd >= 0 || open[1].fd >= 0) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    if (::poll(open.data(), open.size(), static_cast<int>(left)) < 0 && errno != EINTR) return false;
    for (std::size_t i = 0; i < open.size(); ++i) {
      if (open[i].fd < 0 || open[i].revents == 0) continue;
      const ssize_t n = ::read(open[i].fd, buffer, sizeof buffer);
      if (n > 0) into[i]->append(buffer, static_cast<std::size_t>(n));
      else if (n == 0 || errno != EINTR) open[i].fd = -1;  // poll passes over it from now on
    }
  }
  return true;
}

// Waits for the child to end until the deadline; false when it is still running then.
bool wait_until(pid_t child, int& status, Clock::time_point deadline) {
  for (;;) {
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended == child) return true;
    if (ended < 0 && errno != EINTR) return false;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// While this lives, SIGCHLD is not ignored: where it is (as whoever started the program may leave
// it), the system reaps a child as it ends, and how it ended can no longer be asked.
class ChildStatusKept {
 public:
  ChildStatusKept() {
    struct sigaction taken {};
    taken.sa_handler = SIG_DFL;
    ::sigemptyset(&taken.sa_mask);
    changed_ = ::sigaction(SIGCHLD, nullptr, &saved_) == 0 && saved_.sa_handler == SIG_IGN &&
               ::sigaction(SIGCHLD, &taken, nullptr) == 0;
  }
  ~ChildStatusKept() {
    if (changed_) ::sigaction(SIGCHLD, &saved_, nullptr);
  }
  ChildStatusKept(const ChildStatusKept&) = delete;
  ChildStatusKept& operator=(const ChildStatusKept&) = delete;

 private:
  struct sigaction saved_ {};
  bool changed_ = false;
};

// What a child printed and how it ended.
struct ChildRun {
  std::string failure;  // why it could not be started, or did not end in time
  int status = 0;       // as waitpid gives it
  std::string out, err;
};

std::string in_words(std::chrono::milliseconds time) {
  const auto count = time.count();
  return count % 1000 == 0 ? std::to_string(count / 1000) + " seconds" : std::to_string(count) + " ms";
}

ChildRun run_child(std::vector<std::string> args, std::chrono::milliseconds time_limit) {
  ChildRun run;
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const ChildStatusKept status_kept;
  ChildPipes pipes;
  const pid_t child = pipes.made() ? start_child(argv, pipes) : -1;
  if (child < 0) return run.failure = std::string("it could not be started: ") + std::strerror(errno), run;
  pipes.close_write_ends();
  const Clock::time_point deadline = Clock::now() + time_limit;
  if (!read_until(pipes, {&run.out, &run.err}, deadline) || !wait_until(child, run.status, deadline)) {
    ::kill(child, SIGKILL);
    while (::waitpid(child, &run.status, 0) < 0 && errno == EINTR) {}
    run.failure = "it did not finish within " + in_words(time_limit);
  }
  return run;
}

// Why the loader did not list: its last words on stderr without the lead "PROGRAM: error while
// loading shared libraries: ", else how it ended.
std::string failure_of(const ChildRun& run) {
  if (!run.failure.empty()) return run.failure;
  if (WIFSIGNALED(run.status))
    return "it was killed by signal " + std::to_string(WTERMSIG(run.status)) + " (" + ::strsignal(WTERMSIG(run.status)) + ")";
  std::string words = run.err;
  while (!words.empty() && words.back() == '\n') words.pop_back();
  words.erase(0, words.rfind('\n') + 1);
  constexpr std::string_view lead = "error while loading shared libraries: ";
  if (const std::size_t at = words.find(lead); at != std::string::npos) words.erase(0, at + lead.size());
  return words.empty() ? "it ended with status " + std::to_string(WEXITSTATUS(run.status)) : words;
}

LibraryListing failed(std::string why) { return {LibraryListing::Outcome::failed, {}, std::move(why)}; }

}  // namespace

bool loader_lists_libraries(const std::string& c_library_version) {
  int major = 0, minor = 0;
  return std::sscanf(c_library_version.c_str(), "%d.%d", &major, &minor) == 2 && (major > 2 || (major == 2 && minor >= 33));
}

LibraryListing list_libraries(const std::string& path, const ListingLoader& loader) {
  if (zwin::check_library_file(path) != ERROR_SUCCESS) return {LibraryListing::Outcome::not_a_library, {}, {}};
  if (const std::string version = ::gnu_get_libc_version(); !loader_lists_libraries(version))
    return {LibraryListing::Outcome::unsupported, {},
            "the system's loader (glibc " + version + ") cannot list a library's libraries"};
  if (loader.program.empty()) return failed("this program names no loader of its own");
  const ChildRun run = run_child({loader.program, "--list", path}, loader.time_limit);
  if (!run.failure.empty() || WIFSIGNALED(run.status)) return {LibraryListing::Outcome::stopped, {}, failure_of(run)};
  if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) return failed(failure_of(run));
  LibraryListing listing{LibraryListing::Outcome::listed, {}, {}};
  for (const std::string& entry : listed_entries(run.out)) {
    const ListedEntry listed = read_entry(entry);
    if (!listed.not_found.empty()) return failed(listed.not_found + " is not found");
    if (!listed.library.empty()) listing.libraries.push_back(listed.library);
  }
  return listing;
}

}  // namespace plothost
