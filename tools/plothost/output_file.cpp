#include "output_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "file_identity.h"
#include "test_options.h"

namespace plothost {

namespace {

// Until set_up_process has read the umask: the usual one.
mode_t file_mode = 0644;

std::string failure(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// ".<name>.XXXXXX" beside path: the temporary file's, with six characters of a fresh name for the Xs.
std::string temporary_pattern(const std::string& path) {
  std::filesystem::path p(path);
  std::string name = ".";  // appended, not "." + name: GCC 12 warns wrongly of an overlapping copy there
  name += p.filename().string();
  name += ".XXXXXX";
  return (p.parent_path() / name).string();
}

// A fresh name for a temporary file, from its pattern: the Xs at its end become letters and digits
// drawn at random, as mkstemp draws them.
std::string fresh_name(std::string pattern) {
  static constexpr char characters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::uint64_t drawn = 0;
  std::uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits))
    bits = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           (static_cast<std::uint64_t>(::getpid()) << 32) ^ ++drawn * 0x9E3779B97F4A7C15u;
  for (auto x = pattern.rbegin(); x != pattern.rend() && *x == 'X'; ++x, bits /= sizeof characters - 1)
    *x = characters[bits % (sizeof characters - 1)];
  return pattern;
}

// Throws unless the entry of that name in the folder is free or a regular file; named starts the
// message. A name that is empty, "." or ".." names a folder.
void refuse_non_file_in(int folder, const std::string& name, const std::string& named) {
  struct stat info {};
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) throw std::runtime_error(named + ": " + std::strerror(errno));
    const std::filesystem::path last = std::filesystem::path(name).filename();
    if (last.empty() || last == "." || last == "..")
      throw std::runtime_error(named + ": a name that ends in /, /. or /.. names a folder");
    return;
  }
  if (!S_ISREG(info.st_mode))
    throw std::runtime_error(named + ": it is " + kind_of_file(info.st_mode) + ", not a regular file");
}

}  // namespace

void set_up_process() {
  // The umask can only be read by setting it; with one thread nothing is made meanwhile.
  const mode_t mask = ::umask(0077);
  ::umask(mask);
  file_mode = 0666 & ~mask;
  std::signal(SIGXFSZ, SIG_IGN);
  take_over_stop_signals();
}

mode_t finished_file_mode() { return file_mode; }

void refuse_non_file(const std::string& path, const std::string& description) {
  refuse_non_file_in(AT_FDCWD, path, "cannot write " + description + path);
}

void refuse_unmakeable(const std::string& description, const std::string& path) {
  refuse_non_file(path, description);
  const std::filesystem::path temporary = temporary_pattern(path);
  const std::filesystem::path folder = temporary.parent_path().empty() ? "." : temporary.parent_path();
  const long longest_name = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (temporary.native().size() >= PATH_MAX ||
      temporary.filename().native().size() > static_cast<std::size_t>(longest_name > 0 ? longest_name : NAME_MAX))
    throw std::runtime_error("cannot write " + description + path + ": " + std::strerror(ENAMETOOLONG));
}

// The chain's longest path is the file's own: a file whose path is too long to keep is refused
// before a folder is made for it.
ParentFolders::ParentFolders(const std::string& file, MakeFolderCall make_folder) : pending_(Pending::folders, file) {
  std::vector<std::string> missing;  // innermost first
  struct stat info {};
  for (std::filesystem::path folder = std::filesystem::path(file).parent_path();
       !folder.empty() && folder != folder.root_path() && ::lstat(folder.c_str(), &info) != 0 && errno == ENOENT;
       folder = folder.parent_path())
    missing.push_back(folder.string());
  made_.reserve(missing.size());
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    StopSignalsHeld held;
    if (make_folder(folder->c_str(), 0777) != 0) {
      if (errno == EEXIST) continue;  // someone else's
      std::string reason = failure("cannot make the folder", *folder);
      remove_made();
      throw std::runtime_error(reason);
    }
    made_.push_back(*folder);
    pending_.set(made_);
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

PendingFile::PendingFile(const std::string& path)
    : path_(path), temporary_(temporary_pattern(path)), pending_(Pending::file, temporary_) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  name_ = std::filesystem::path(path).filename().string();
  folder_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) throw std::runtime_error(failure("cannot make a temporary file beside", path));
  const std::string pattern = std::filesystem::path(temporary_).filename().string();
  StopSignalsHeld held;
  for (int tries = 0; file_ < 0 && tries < 100; ++tries) {
    temporary_name_ = fresh_name(pattern);
    file_ = ::openat(folder_, temporary_name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file_ < 0 && errno != EEXIST) break;
  }
  if (file_ < 0) {
    const std::string reason = failure("cannot make a temporary file beside", path);
    ::close(folder_);
    throw std::runtime_error(reason);
  }
  temporary_ = (folder / temporary_name_).string();
  pending_.set(temporary_);
}

PendingFile::~PendingFile() {
  if (!committed_) ::unlinkat(folder_, temporary_name_.c_str(), 0);
  ::close(file_);
  ::close(folder_);
}

std::uintmax_t PendingFile::size() const {
  struct stat info {};
  if (::fstat(file_, &info) != 0) throw std::runtime_error(failure("cannot look at", temporary_));
  return static_cast<std::uintmax_t>(info.st_size);
}

namespace {
int standard_output_failure = 0;
}  // namespace

void flush_standard_output() {
  if (std::fflush(stdout) != 0 && standard_output_failure == 0) standard_output_failure = errno ? errno : EIO;
}

int standard_output_error() {
  flush_standard_output();
  return standard_output_failure ? standard_output_failure : std::ferror(stdout) ? EIO : 0;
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
  if (::ftruncate(file_, 0) != 0 || ::lseek(file_, 0, SEEK_SET) != 0 || !write_all(file_, bytes.data(), bytes.size()))
    throw std::runtime_error(failure("cannot write", temporary_));
}

// The temporary file stays private while it is written; once complete it gets the mode a new file
// of the user's would have. It is put in place by its name in the folder opened when it was made,
// the folder whose name was checked.
void PendingFile::commit() {
  signal_before_put_in_place();
  // Looked at again just before: something else may have been put there while the plot ran.
  refuse_non_file_in(folder_, name_, "cannot write " + path_);
  if (::fchmod(file_, finished_file_mode()) != 0 ||
      ::renameat(folder_, temporary_name_.c_str(), folder_, name_.c_str()) != 0)
    throw std::runtime_error(failure("cannot make", path_));
  committed_ = true;
  pending_.clear();
}

}  // namespace plothost
