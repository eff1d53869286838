#include "run_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "output_file.h"
#include "resolved_path.h"
#include "win/control.h"
#include "win/win32.h"

namespace plothost {

namespace fs = std::filesystem;

std::string executable_folder() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : self.parent_path().string();
}

namespace {

// Copies a file into a fresh one, not following links; false with errno set when it fails. The
// system's reason is kept (a full disk, a file-size limit), which the library's copy may lose.
bool copy_file(const char* from, const char* to) {
  int in = ::open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat info {};
  int out = ::fstat(in, &info) == 0 ? ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, info.st_mode & 0700) : -1;
  bool copied = out >= 0;
  static char buffer[1 << 16];
  for (ssize_t n; copied && (n = ::read(in, buffer, sizeof buffer)) != 0;) copied = n > 0 && write_all(out, buffer, static_cast<std::size_t>(n));
  if (out >= 0 && ::close(out) != 0) copied = false;
  const int error = errno;
  ::close(in);
  errno = error;
  return copied;
}

}  // namespace

namespace {

// The temporary folder, with a word on where it came from for a message.
std::pair<std::string, std::string> temporary_folder_named() {
  const char* set = std::getenv("TMPDIR");
  if (set && *set) return {resolved_path(set), " (TMPDIR)"};
  return {"/tmp", ""};
}

// Absolute: the folder is removed from a signal handler too, while it is the current folder.
std::string run_folder_pattern() { return (fs::path(temporary_folder()) / "plothost-XXXXXX").string(); }

}  // namespace

std::string temporary_folder() { return temporary_folder_named().first; }

RunFolder::RunFolder(const std::string& modules) : path_(run_folder_pattern()), pending_(Pending::tree, path_) {
  previous_folder_ = fs::current_path().string();
  {
    StopSignalsHeld held;
    if (!::mkdtemp(path_.data())) {
      const int error = errno;
      const auto [temporary, from] = temporary_folder_named();
      throw std::runtime_error("cannot make a folder in the temporary folder " + temporary + from + ": " +
                               std::strerror(error));
    }
    // A second Ctrl-C or a stop signal ends the program without destructors: the folder is
    // removed from there too.
    pending_.set(path_);
  }
  try {
    fill(modules);
  } catch (...) {
    remove();
    throw;
  }
}

void RunFolder::fill(const std::string& modules) {
  fs::path drv = fs::path(path_) / "drv";
  auto failed = [&drv](int error) {
    return std::runtime_error("cannot copy the printer-output module set to " + drv.string() + ": " + std::strerror(error));
  };
  try {
    fs::create_directory(drv);
    std::error_code error;
    if (fs::is_directory(modules, error))
      for (const fs::directory_entry& entry : fs::directory_iterator(modules))
        if (entry.is_regular_file() && !copy_file(entry.path().c_str(), (drv / entry.path().filename()).c_str())) throw failed(errno);
  } catch (const fs::filesystem_error& e) {
    throw failed(e.code().value());
  }
  zwin::control::set_executable_path(zwin::from_utf8((fs::path(path_) / "plothost").string()));
  fs::current_path(path_);
}

// Allocates nothing and throws nothing: it runs while an allocation failure unwinds too.
void RunFolder::remove() noexcept {
  if (::chdir(previous_folder_.c_str()) != 0) {
    // The folder is removed all the same; the current folder is not used again.
  }
  zwin::control::set_executable_path(u"");
  remove_tree(path_.c_str());
  pending_.clear();
}

RunFolder::~RunFolder() { remove(); }

}  // namespace plothost
