#include "run_folder.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "output_file.h"
#include "win/control.h"
#include "win/win32.h"

namespace plothost {

namespace fs = std::filesystem;

std::string executable_folder() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : self.parent_path().string();
}

RunFolder::RunFolder(const std::string& modules) {
  previous_folder_ = fs::current_path().string();
  std::string pattern = (fs::temp_directory_path() / "plothost-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder in " + fs::temp_directory_path().string());
  path_ = pattern;
  // A second Ctrl-C ends the program without destructors: the folder is removed from there too.
  remember_pending(Pending::tree, path_);
  try {
    fill(modules);
  } catch (...) {
    remove();
    throw;
  }
}

void RunFolder::fill(const std::string& modules) {
  fs::path drv = fs::path(path_) / "drv";
  fs::create_directory(drv);
  std::error_code error;
  if (fs::is_directory(modules, error))
    for (const fs::directory_entry& entry : fs::directory_iterator(modules))
      if (entry.is_regular_file()) fs::copy_file(entry.path(), drv / entry.path().filename());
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
  forget_pending(path_);
}

RunFolder::~RunFolder() { remove(); }

}  // namespace plothost
