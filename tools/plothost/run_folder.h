// The private folder a plot runs in. The driver finds the printer-output module set in "drv\"
// beside the host's executable and writes its copy file into the current folder; the host program
// gives it a fresh folder for both, so nothing lands in the user's folders and nothing is loaded
// from the build tree. The folder goes away with everything in it when the plot ends, also when it
// ends by an allocation failure or a second Ctrl-C.
#pragma once
#include <string>

#include "pending_paths.h"

namespace plothost {

class RunFolder {
 public:
  // Copies the files of modules (when that folder exists) into <run folder>/drv, reports the
  // executable as <run folder>/plothost and makes the run folder the current folder. Throws
  // std::runtime_error when the folder cannot be made. The folder is made in the temporary folder:
  // TMPDIR, else /tmp (an empty TMPDIR counts as none).
  explicit RunFolder(const std::string& modules);
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  void fill(const std::string& modules);
  void remove() noexcept;

  std::string path_;
  PendingEntry pending_;
  std::string previous_folder_;
};

// The temporary folder a run folder is made in, resolved: TMPDIR, else /tmp (an empty TMPDIR
// counts as none).
std::string temporary_folder();

// The folder the program's executable lies in.
std::string executable_folder();

}  // namespace plothost
