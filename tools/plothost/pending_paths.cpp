#include "pending_paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <bitset>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <stdexcept>

namespace plothost {

namespace {

// The paths pending now, in fixed buffers a signal handler may read: a slot's path is written
// before the slot is marked used. Each owner of a pending path takes one slot, and few live at once
// (the run folder, the output with the chain of folders made for it, a picture): a table that is
// full is an error before anything is made, never a path left behind.
struct PendingSlot {
  bool taken = false;  // by a PendingEntry; read outside signal handlers only
  volatile std::sig_atomic_t used = 0;
  Pending kind = Pending::file;
  std::array<char, PATH_MAX> path{};
  // Of a chain of folders: where the path of each folder the program made ends in the path, which
  // is the innermost one's.
  std::bitset<PATH_MAX> folder_ends;
};
std::array<PendingSlot, 16> pending{};

// The stop signals that have a name, for stop_signal_named; the real-time signals besides
// (stop_signal_set).
struct NamedSignal {
  const char* name;
  int number;
};
constexpr NamedSignal named_stop_signals[] = {
    {"HUP", SIGHUP},   {"INT", SIGINT},       {"QUIT", SIGQUIT}, {"PIPE", SIGPIPE}, {"ALRM", SIGALRM},
    {"TERM", SIGTERM}, {"USR1", SIGUSR1},     {"USR2", SIGUSR2}, {"XCPU", SIGXCPU}, {"VTALRM", SIGVTALRM},
    {"PROF", SIGPROF}, {"IO", SIGIO},         {"PWR", SIGPWR},   {"STKFLT", SIGSTKFLT},
};

// The stop signals whose action was the default when the program started.
sigset_t ours;

extern "C" void on_stop_signal(int signal) { stop_now(128 + signal); }

bool remove_entries(int folder) noexcept;

// Removes one entry of a folder: a file or link, or a folder with what it holds.
bool remove_entry(int folder, const char* name) noexcept {
  if (::unlinkat(folder, name, 0) == 0) return true;
  if (errno != EISDIR) return false;
  int inner = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (inner < 0) return false;
  remove_entries(inner);
  ::close(inner);
  return ::unlinkat(folder, name, AT_REMOVEDIR) == 0;
}

// Removing entries while reading a folder may skip some, so the folder is read again until it is
// empty or a whole reading removed nothing.
bool remove_entries(int folder) noexcept {
  alignas(8) char buffer[4096];
  for (;;) {
    if (::lseek(folder, 0, SEEK_SET) < 0) return false;
    bool removed = false, left = false;
    ssize_t n;
    while ((n = ::getdents64(folder, buffer, sizeof buffer)) > 0) {
      for (ssize_t at = 0; at < n;) {
        const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
        at += entry->d_reclen;
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        (remove_entry(folder, name) ? removed : left) = true;
      }
    }
    if (n < 0 || !left) return n == 0;
    if (!removed) return false;
  }
}

void remove_one(const PendingSlot& slot) noexcept {
  switch (slot.kind) {
    case Pending::file: ::unlink(slot.path.data()); break;
    case Pending::tree: remove_tree(slot.path.data()); break;
    case Pending::folders: {  // innermost first, each only when empty
      char path[PATH_MAX];
      std::memcpy(path, slot.path.data(), sizeof path);
      for (std::size_t end = std::strlen(path); end > 0; --end)
        if (slot.folder_ends[end]) {
          path[end] = '\0';
          ::rmdir(path);
        }
      break;
    }
  }
}

}  // namespace

bool remove_tree(const char* path) noexcept {
  int folder = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return false;
  remove_entries(folder);
  ::close(folder);
  return ::rmdir(path) == 0;
}

PendingEntry::PendingEntry(Pending kind, const std::string& longest) : slot_(-1) {
  if (longest.size() >= PATH_MAX)
    throw std::runtime_error("cannot make " + longest + ": " + std::strerror(ENAMETOOLONG));
  for (int i = 0; i < static_cast<int>(pending.size()) && slot_ < 0; ++i)
    if (!pending[i].taken) slot_ = i;
  if (slot_ < 0) throw std::runtime_error("cannot make " + longest + ": too many files pending at once");
  pending[slot_].taken = true;
  pending[slot_].kind = kind;
}

PendingEntry::~PendingEntry() {
  clear();
  pending[slot_].taken = false;
}

void PendingEntry::set(const std::string& path) { keep(path, {}); }

void PendingEntry::set(const std::vector<std::string>& folders) {
  if (folders.empty()) return clear();
  const std::string& innermost = folders.back();
  if (innermost.size() >= PATH_MAX) throw std::logic_error("a pending path longer than the one it was taken for");
  std::bitset<PATH_MAX> ends;
  for (const std::string& folder : folders) {
    if (innermost.compare(0, folder.size(), folder) != 0 || (folder.size() < innermost.size() && innermost[folder.size()] != '/'))
      throw std::logic_error("a folder of a chain that does not lead to its innermost folder");
    ends.set(folder.size());
  }
  keep(innermost, ends);
}

void PendingEntry::keep(const std::string& path, const std::bitset<PATH_MAX>& folder_ends) {
  if (path.size() >= PATH_MAX) throw std::logic_error("a pending path longer than the one it was taken for");
  StopSignalsHeld held;  // a slot being rewritten is not read
  PendingSlot& slot = pending[slot_];
  slot.used = 0;
  std::memcpy(slot.path.data(), path.c_str(), path.size() + 1);
  slot.folder_ends = folder_ends;
  // The path is complete before a signal handler can see the slot in use.
  std::atomic_signal_fence(std::memory_order_release);
  slot.used = 1;
}

void PendingEntry::clear() noexcept { pending[slot_].used = 0; }

// Files first, then trees, then chains of folders, which are removed only when empty: a file may
// lie in a new folder.
void remove_pending_files_now() {
  for (Pending kind : {Pending::file, Pending::tree, Pending::folders})
    for (const PendingSlot& slot : pending)
      if (slot.used && slot.kind == kind) remove_one(slot);
}

void stop_now(int status) noexcept {
  remove_pending_files_now();
  ::_exit(status);
}

void stop_signal_set(sigset_t& set) {
  sigemptyset(&set);
  for (const NamedSignal& s : named_stop_signals) sigaddset(&set, s.number);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
}

int stop_signal_named(const std::string& name) {
  for (const NamedSignal& s : named_stop_signals)
    if (name == s.name) return s.number;
  if (name.empty() || name.size() > 2 || name.find_first_not_of("0123456789") != std::string::npos) return 0;
  const int number = std::stoi(name);
  sigset_t set;
  stop_signal_set(set);
  return number > 0 && number < NSIG && sigismember(&set, number) == 1 ? number : 0;
}

bool taken_over(int signal) { return sigismember(&ours, signal) == 1; }

void take_over_stop_signals() {
  sigset_t stops;
  stop_signal_set(stops);
  sigemptyset(&ours);
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction current {};
    // A handler given with SA_SIGINFO is no SIG_DFL either: its pointer shares the field.
    if (sigismember(&stops, signal) == 1 && sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
      sigaddset(&ours, signal);
  }
  install_stop_handlers();
}

void install_stop_handlers() {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  stop_signal_set(action.sa_mask);  // one stop at a time
  for (int signal = 1; signal < NSIG; ++signal)
    if (taken_over(signal)) sigaction(signal, &action, nullptr);
}

StopSignalsHeld::StopSignalsHeld() {
  sigset_t held;
  stop_signal_set(held);
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

StopSignalsHeld::~StopSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace plothost
