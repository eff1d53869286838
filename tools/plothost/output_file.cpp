#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace plothost {

namespace {

// The temporary names pending now, in fixed buffers a signal handler may read.
constexpr int max_pending = 8;
std::array<std::array<char, 4096>, max_pending> pending_names{};

void remember(const std::string& name) {
  for (auto& slot : pending_names)
    if (slot[0] == '\0' && name.size() < slot.size()) {
      std::memcpy(slot.data(), name.c_str(), name.size() + 1);
      return;
    }
}

void forget(const std::string& name) {
  for (auto& slot : pending_names)
    if (name == slot.data()) slot[0] = '\0';
}

std::string failure(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

void make_parent_folders(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code error;
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
}

PendingFile::PendingFile(const std::string& path) : path_(path) {
  std::filesystem::path p(path);
  std::string pattern = (p.parent_path() / ("." + p.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(pattern.data());  // mode 0600, a new file of a fresh name
  if (fd < 0) throw std::runtime_error(failure("cannot make a temporary file beside", path));
  ::close(fd);
  temporary_ = pattern;
  remember(temporary_);
}

PendingFile::~PendingFile() {
  if (committed_) return;
  ::unlink(temporary_.c_str());
  forget(temporary_);
}

void PendingFile::write(const std::string& bytes) {
  int fd = ::open(temporary_.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error(failure("cannot write", temporary_));
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      throw std::runtime_error(failure("cannot write", temporary_));
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) throw std::runtime_error(failure("cannot write", temporary_));
}

void PendingFile::commit() {
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) throw std::runtime_error(failure("cannot make", path_));
  committed_ = true;
  forget(temporary_);
}

void remove_pending_files_now() {
  for (auto& slot : pending_names)
    if (slot[0] != '\0') ::unlink(slot.data());
}

}  // namespace plothost
