// The host program's rule for the files it makes: a file appears only when it is complete. It is
// written to a temporary file beside its final place and renamed there on success; on failure (or
// when the program stops before) the temporary file is removed.
#pragma once
#include <string>

namespace plothost {

class PendingFile {
 public:
  // Makes the temporary file (mode 0600, not following links) beside path; throws
  // std::runtime_error when it cannot be made.
  explicit PendingFile(const std::string& path);
  // Removes the temporary file unless it was committed.
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Where to write meanwhile.
  const std::string& temporary() const { return temporary_; }
  const std::string& path() const { return path_; }
  // Renames the temporary file to the final path; throws std::runtime_error when that fails.
  void commit();
  // Writes bytes to the temporary file (replacing what it holds); throws std::runtime_error.
  void write(const std::string& bytes);

 private:
  std::string path_;
  std::string temporary_;
  bool committed_ = false;
};

// The temporary files that are pending now are removed; for the signal path, where destructors do
// not run. Safe to call from a signal handler.
void remove_pending_files_now();

// Makes the folders of a file's path.
void make_parent_folders(const std::string& path);

}  // namespace plothost
