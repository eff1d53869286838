#include "output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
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
  int levels = 0;
  std::array<char, PATH_MAX> path{};
};
std::array<PendingSlot, 16> pending{};

// Until set_up_process has read the umask: the usual one.
mode_t file_mode = 0644;

CommitHook commit_hook = nullptr;

// The signals that end the program with what is pending removed, by name; the real-time signals
// besides (stop_signal_set).
struct NamedSignal {
  const char* name;
  int number;
};
constexpr NamedSignal named_stop_signals[] = {
    {"HUP", SIGHUP},   {"INT", SIGINT},       {"QUIT", SIGQUIT}, {"PIPE", SIGPIPE}, {"ALRM", SIGALRM},
    {"TERM", SIGTERM}, {"USR1", SIGUSR1},     {"USR2", SIGUSR2}, {"XCPU", SIGXCPU}, {"VTALRM", SIGVTALRM},
    {"PROF", SIGPROF}, {"IO", SIGIO},         {"PWR", SIGPWR},   {"STKFLT", SIGSTKFLT},
};

sigset_t ignored_when_started;

extern "C" void on_stop_signal(int signal) { stop_now(128 + signal); }

std::string failure(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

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

// Cuts the last name off a path: "a/b//c" becomes "a/b".
void cut_last_name(char* path) noexcept {
  char* slash = std::strrchr(path, '/');
  if (!slash) return void(*path = '\0');
  while (slash > path && slash[-1] == '/') --slash;
  *slash = '\0';
}

void remove_one(const PendingSlot& slot) noexcept {
  switch (slot.kind) {
    case Pending::file: ::unlink(slot.path.data()); break;
    case Pending::tree: remove_tree(slot.path.data()); break;
    case Pending::folders: {
      char path[PATH_MAX];
      std::memcpy(path, slot.path.data(), sizeof path);
      for (int level = 0; level < slot.levels && *path; ++level, cut_last_name(path)) ::rmdir(path);  // only when empty
      break;
    }
  }
}

const char* kind_of_non_file(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "of another kind";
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

void PendingEntry::set(const std::string& path, int levels) {
  if (path.size() >= PATH_MAX) throw std::logic_error("a pending path longer than the one it was taken for");
  StopSignalsHeld held;  // a slot being rewritten is not read
  PendingSlot& slot = pending[slot_];
  slot.used = 0;
  std::memcpy(slot.path.data(), path.c_str(), path.size() + 1);
  slot.levels = levels;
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

bool ignored_at_start(int signal) { return sigismember(&ignored_when_started, signal) == 1; }

void set_up_process() {
  // The umask can only be read by setting it; with one thread nothing is made meanwhile.
  const mode_t mask = ::umask(0077);
  ::umask(mask);
  file_mode = 0666 & ~mask;
  std::signal(SIGXFSZ, SIG_IGN);
  sigset_t stops;
  stop_signal_set(stops);
  sigemptyset(&ignored_when_started);
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction current {};
    if (sigismember(&stops, signal) == 1 && sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
      sigaddset(&ignored_when_started, signal);
  }
  install_stop_handlers();
}

void install_stop_handlers() {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  stop_signal_set(action.sa_mask);  // one stop at a time
  for (int signal = 1; signal < NSIG; ++signal)
    if (sigismember(&action.sa_mask, signal) == 1 && !ignored_at_start(signal)) sigaction(signal, &action, nullptr);
}

mode_t finished_file_mode() { return file_mode; }

void set_commit_hook(CommitHook hook) { commit_hook = hook; }

StopSignalsHeld::StopSignalsHeld() {
  sigset_t held;
  stop_signal_set(held);
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

StopSignalsHeld::~StopSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void refuse_non_file(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) throw std::runtime_error(failure("cannot write", path));
    if (!path.empty() && path.back() == '/')
      throw std::runtime_error("cannot write " + path + ": a name that ends in / names a folder");
    return;
  }
  if (!S_ISREG(info.st_mode))
    throw std::runtime_error("cannot write " + path + ": it is " + kind_of_non_file(info.st_mode) + ", not a regular file");
}

// The chain's longest path is the file's own: a file whose path is too long to keep is refused
// before a folder is made for it.
ParentFolders::ParentFolders(const std::string& file) : pending_(Pending::folders, file) {
  std::vector<std::string> missing;  // innermost first
  struct stat info {};
  for (std::filesystem::path folder = std::filesystem::path(file).parent_path();
       !folder.empty() && folder != folder.root_path() && ::lstat(folder.c_str(), &info) != 0 && errno == ENOENT;
       folder = folder.parent_path())
    missing.push_back(folder.string());
  made_.reserve(missing.size());
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    StopSignalsHeld held;
    if (::mkdir(folder->c_str(), 0777) != 0) {
      if (errno == EEXIST) continue;
      std::string reason = failure("cannot make the folder", *folder);
      remove_made();
      throw std::runtime_error(reason);
    }
    made_.push_back(*folder);
    pending_.set(*folder, static_cast<int>(made_.size()));
  }
}

ParentFolders::~ParentFolders() { remove_made(); }

void ParentFolders::remove_made() noexcept {
  // Only those still empty go.
  for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder) ::rmdir(folder->c_str());
  pending_.clear();
  made_.clear();
}

void ParentFolders::keep() {
  pending_.clear();
  made_.clear();
}

namespace {

// ".<name>.XXXXXX" beside path, for mkstemp.
std::string temporary_pattern(const std::string& path) {
  std::filesystem::path p(path);
  std::string name = ".";  // appended, not "." + name: GCC 12 warns wrongly of an overlapping copy there
  name += p.filename().string();
  name += ".XXXXXX";
  return (p.parent_path() / name).string();
}

}  // namespace

PendingFile::PendingFile(const std::string& path)
    : path_(path), temporary_(temporary_pattern(path)), pending_(Pending::file, temporary_) {
  StopSignalsHeld held;
  int fd = ::mkstemp(temporary_.data());  // mode 0600, a new file of a fresh name
  if (fd < 0) throw std::runtime_error(failure("cannot make a temporary file beside", path));
  ::close(fd);
  pending_.set(temporary_);
}

PendingFile::~PendingFile() {
  if (committed_) return;
  ::unlink(temporary_.c_str());
}

bool write_all(int fd, const char* bytes, std::size_t size, WriteCall write) {
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    if (written == 0) return errno = EIO, false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

void PendingFile::write(const std::string& bytes) {
  int fd = ::open(temporary_.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error(failure("cannot write", temporary_));
  if (!write_all(fd, bytes.data(), bytes.size())) {
    const int error = errno;
    ::close(fd);
    errno = error;
    throw std::runtime_error(failure("cannot write", temporary_));
  }
  if (::close(fd) != 0) throw std::runtime_error(failure("cannot write", temporary_));
}

// The temporary file stays private while it is written; once complete it gets the mode a new file
// of the user's would have.
void PendingFile::commit() {
  if (commit_hook) commit_hook(path_);
  // Looked at again just before: something else may have been put there while the plot ran.
  refuse_non_file(path_);
  int fd = ::open(temporary_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error(failure("cannot make", path_));
  const bool made_public = ::fchmod(fd, finished_file_mode()) == 0;
  const int error = errno;
  ::close(fd);
  errno = error;
  if (!made_public) throw std::runtime_error(failure("cannot make", path_));
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) throw std::runtime_error(failure("cannot make", path_));
  committed_ = true;
  pending_.clear();
}

}  // namespace plothost
