// The host program's rule for the files it makes: a file appears only when it is complete, and
// only a regular file is ever written. It is written to a temporary file beside its final place
// and renamed there on success; on failure (or when the program stops before) the temporary file
// is removed, with the folders made for it.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pending_paths.h"

namespace plothost {

class PendingFile {
 public:
  // Opens the folder of path and makes the temporary file in it (mode 0600, a fresh name, not
  // following links); throws std::runtime_error when it cannot be made. The file is kept open, and
  // the folder too: the file is put in place by its name in that folder, whatever its path leads to
  // by then.
  explicit PendingFile(const std::string& path);
  // Removes the temporary file unless it was committed.
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Where to write meanwhile.
  const std::string& temporary() const { return temporary_; }
  // The temporary file made, open for reading and writing: what is written through it is what
  // commit puts in place, wherever its path leads meanwhile. Our own writers use it; the driver,
  // which takes a path, is checked afterwards by size().
  int descriptor() const { return file_; }
  const std::string& path() const { return path_; }
  // The bytes the temporary file made holds now (the file itself, not what its name leads to);
  // throws std::runtime_error when the system cannot tell.
  std::uintmax_t size() const;
  // Gives the temporary file the mode of a finished file (finished_file_mode) and renames it to
  // the final name in the folder; throws std::runtime_error when that fails or when the final name
  // is no longer a place for a file (refuse_non_file).
  void commit();
  // Writes bytes to the temporary file (replacing what it holds); throws std::runtime_error.
  void write(const std::string& bytes);

 private:
  std::string path_;
  std::string temporary_;
  PendingEntry pending_;
  int folder_ = -1;
  int file_ = -1;
  std::string name_;            // the final name in the folder
  std::string temporary_name_;  // the temporary file's
  bool committed_ = false;
};

// Sends on what was printed on stdout; the system's reason of the first send that failed is kept.
void flush_standard_output();
// 0 when all that was printed on stdout reached it, once sent on; else the system's reason (EIO
// where the system gave none).
int standard_output_error();

// The write call write_all makes; tests hand it another.
using WriteCall = ssize_t (*)(int fd, const void* bytes, std::size_t size);

// Writes all of the bytes to fd, again after an interrupted call; false with errno set when a write
// fails, EIO when a write takes nothing without saying why.
bool write_all(int fd, const char* bytes, std::size_t size, WriteCall write = ::write);

// Throws std::runtime_error, naming the path and what it is, unless path is free or a regular
// file: a folder, a device, a FIFO or a socket is never replaced, and neither is a symbolic link
// (its target is not written either). A path that ends in "/", "/." or "/.." names a folder, also
// when there is none yet.
// description goes before the path in the message ("the picture ").
void refuse_non_file(const std::string& path, const std::string& description = "");

// Throws std::runtime_error as refuse_non_file does, and when a PendingFile of path could not be
// made for its name: its temporary file's name or path is longer than the system takes
// (ENAMETOOLONG). For a file to be written later, so that it is refused before anything else is.
void refuse_unmakeable(const std::string& description, const std::string& path);

// The folders of a file's path that did not exist yet: made by the constructor (throws
// std::runtime_error when one cannot be made), removed again by the destructor when they are still
// empty, unless kept.
class ParentFolders {
 public:
  // The call that makes a folder (mkdir), or another for a test: one that makes a folder between
  // two of the program's, as another process may.
  using MakeFolderCall = int (*)(const char* path, mode_t mode);
  explicit ParentFolders(const std::string& file, MakeFolderCall make_folder = ::mkdir);
  ~ParentFolders();
  ParentFolders(const ParentFolders&) = delete;
  ParentFolders& operator=(const ParentFolders&) = delete;
  void keep();

 private:
  void remove_made() noexcept;
  std::vector<std::string> made_;  // outermost first
  PendingEntry pending_;
};

// Sets the process up for the rule above, once at the start while it runs one thread only:
// - reads the umask, which a finished file's mode is made from;
// - ignores SIGXFSZ, so that a write beyond the file-size limit fails (EFBIG) and is reported as
//   any failed write is, instead of killing the program with its files left behind;
// - the stop signals remove everything pending and end the program (take_over_stop_signals). A
//   plot takes SIGINT over for its cancel while it runs (install_interrupt_handler).
void set_up_process();

// The mode of a finished file: 0666 less the umask read by set_up_process (0644 before).
mode_t finished_file_mode();

}  // namespace plothost
