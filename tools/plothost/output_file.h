// The host program's rule for the files it makes: a file appears only when it is complete, and
// only a regular file is ever written. It is written to a temporary file beside its final place
// and renamed there on success; on failure (or when the program stops before) the temporary file
// is removed, with the folders made for it.
#pragma once
#include <signal.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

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
  // Gives the temporary file the mode of a finished file (finished_file_mode) and renames it to
  // the final path; throws std::runtime_error when that fails or when the final path is no longer a
  // place for a file (refuse_non_file).
  void commit();
  // Writes bytes to the temporary file (replacing what it holds); throws std::runtime_error.
  void write(const std::string& bytes);

 private:
  std::string path_;
  std::string temporary_;
  bool committed_ = false;
};

// Writes all of the bytes to fd, again after an interrupted call; false with errno set when a write
// fails.
bool write_all(int fd, const char* bytes, std::size_t size);

// Throws std::runtime_error, naming the path and what it is, unless path is free or a regular
// file: a folder, a device, a FIFO or a socket is never replaced, and neither is a symbolic link
// (its target is not written either).
void refuse_non_file(const std::string& path);

// The folders of a file's path that did not exist yet: made by the constructor (throws
// std::runtime_error when one cannot be made), removed again by the destructor when they are still
// empty, unless kept.
class ParentFolders {
 public:
  explicit ParentFolders(const std::string& file);
  ~ParentFolders();
  ParentFolders(const ParentFolders&) = delete;
  ParentFolders& operator=(const ParentFolders&) = delete;
  void keep();

 private:
  void remove_made() noexcept;
  std::vector<std::string> made_;  // outermost first
};

// Removes a folder with everything in it, without allocating memory, not following links; safe
// in a signal handler and in a destructor. False when something could not be removed.
bool remove_tree(const char* path) noexcept;

// What the program removes when it stops early: pending temporary files, the folders made for
// them, and folder trees (the run folder). Kept in fixed buffers a signal handler may read.
enum class Pending { file, empty_folder, tree };
void remember_pending(Pending kind, const std::string& path);
void forget_pending(const std::string& path);

// Removes everything pending now, the latest first; for the signal path, where destructors do not
// run. Safe to call from a signal handler.
void remove_pending_files_now();

// Removes everything pending and ends the program at once with the status. Safe to call from a
// signal handler.
[[noreturn]] void stop_now(int status) noexcept;

// Sets the process up for the rule above, once at the start while it runs one thread only:
// - reads the umask, which a finished file's mode is made from;
// - ignores SIGXFSZ, so that a write beyond the file-size limit fails (EFBIG) and is reported as
//   any failed write is, instead of killing the program with its files left behind;
// - SIGINT, SIGTERM and SIGHUP remove everything pending and end the program with 128 + the
//   signal (install_stop_handlers). A plot takes SIGINT over for its cancel while it runs
//   (install_interrupt_handler).
void set_up_process();
void install_stop_handlers();

// The mode of a finished file: 0666 less the umask read by set_up_process (0644 before).
mode_t finished_file_mode();

// SIGINT, SIGTERM and SIGHUP are held back while it lives: for the moment between making a file or
// folder and remembering it as pending, so that a stop cannot fall between the two.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace plothost
