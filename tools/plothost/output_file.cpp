#include "output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace plothost {

namespace {

// The paths pending now, in fixed buffers a signal handler may read: a slot's path is written
// before the slot is marked used. Slots are taken in order, so a later slot holds a later path.
struct PendingSlot {
  volatile std::sig_atomic_t used = 0;
  Pending kind = Pending::file;
  std::array<char, 4096> path{};
};
constexpr int max_pending = 16;
std::array<PendingSlot, max_pending> pending{};

// Until set_up_process has read the umask: the usual one.
mode_t file_mode = 0644;

// The signals that end the program with what is pending removed.
constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};

void stop_signal_set(sigset_t& set) {
  sigemptyset(&set);
  for (int signal : stop_signals) sigaddset(&set, signal);
}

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

void remove_one(Pending kind, const char* path) noexcept {
  switch (kind) {
    case Pending::file: ::unlink(path); break;
    case Pending::empty_folder: ::rmdir(path); break;
    case Pending::tree: remove_tree(path); break;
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

void remember_pending(Pending kind, const std::string& path) {
  if (path.size() >= PendingSlot{}.path.size()) return;
  int next = max_pending;
  while (next > 0 && !pending[next - 1].used) --next;
  if (next == max_pending) return;
  PendingSlot& slot = pending[next];
  std::memcpy(slot.path.data(), path.c_str(), path.size() + 1);
  slot.kind = kind;
  // The path is complete before a signal handler can see the slot in use.
  std::atomic_signal_fence(std::memory_order_release);
  slot.used = 1;
}

void forget_pending(const std::string& path) {
  for (auto& slot : pending)
    if (slot.used && path == slot.path.data()) slot.used = 0;
}

void remove_pending_files_now() {
  for (int i = max_pending - 1; i >= 0; --i)
    if (pending[i].used) remove_one(pending[i].kind, pending[i].path.data());
}

void stop_now(int status) noexcept {
  remove_pending_files_now();
  ::_exit(status);
}

void set_up_process() {
  // The umask can only be read by setting it; with one thread nothing is made meanwhile.
  const mode_t mask = ::umask(0077);
  ::umask(mask);
  file_mode = 0666 & ~mask;
  std::signal(SIGXFSZ, SIG_IGN);
  install_stop_handlers();
}

void install_stop_handlers() {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  stop_signal_set(action.sa_mask);  // one stop at a time
  for (int signal : stop_signals) sigaction(signal, &action, nullptr);
}

mode_t finished_file_mode() { return file_mode; }

StopSignalsHeld::StopSignalsHeld() {
  sigset_t held;
  stop_signal_set(held);
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

StopSignalsHeld::~StopSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void refuse_non_file(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return;
    throw std::runtime_error(failure("cannot write", path));
  }
  if (!S_ISREG(info.st_mode))
    throw std::runtime_error("cannot write " + path + ": it is " + kind_of_non_file(info.st_mode) + ", not a regular file");
}

ParentFolders::ParentFolders(const std::string& file) {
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
    remember_pending(Pending::empty_folder, *folder);
  }
}

ParentFolders::~ParentFolders() { remove_made(); }

void ParentFolders::remove_made() noexcept {
  for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder) {
    ::rmdir(folder->c_str());  // only when still empty
    forget_pending(*folder);
  }
  made_.clear();
}

void ParentFolders::keep() {
  for (const std::string& folder : made_) forget_pending(folder);
  made_.clear();
}

PendingFile::PendingFile(const std::string& path) : path_(path) {
  std::filesystem::path p(path);
  std::string name = ".";
  name += p.filename().string();
  name += ".XXXXXX";
  std::string pattern = (p.parent_path() / name).string();
  StopSignalsHeld held;
  int fd = ::mkstemp(pattern.data());  // mode 0600, a new file of a fresh name
  if (fd < 0) throw std::runtime_error(failure("cannot make a temporary file beside", path));
  ::close(fd);
  temporary_ = pattern;
  remember_pending(Pending::file, temporary_);
}

PendingFile::~PendingFile() {
  if (committed_) return;
  ::unlink(temporary_.c_str());
  forget_pending(temporary_);
}

bool write_all(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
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
  forget_pending(temporary_);
}

}  // namespace plothost
