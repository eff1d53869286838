#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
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

// ".<name>.XXXXXX" beside path, for mkstemp.
std::string temporary_pattern(const std::string& path) {
  std::filesystem::path p(path);
  std::string name = ".";  // appended, not "." + name: GCC 12 warns wrongly of an overlapping copy there
  name += p.filename().string();
  name += ".XXXXXX";
  return (p.parent_path() / name).string();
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
  const std::string named = "cannot write " + description + path;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) throw std::runtime_error(named + ": " + std::strerror(errno));
    const std::filesystem::path last = std::filesystem::path(path).filename();
    if (last.empty() || last == "." || last == "..")
      throw std::runtime_error(named + ": a name that ends in /, /. or /.. names a folder");
    return;
  }
  if (!S_ISREG(info.st_mode))
    throw std::runtime_error(named + ": it is " + kind_of_file(info.st_mode) + ", not a regular file");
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
  signal_before_put_in_place();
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
