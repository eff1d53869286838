// The host program's rule for the files it makes: a file appears only when it is complete, and
// only a regular file is ever written. It is written to a temporary file beside its final place
// and renamed there on success; on failure (or when the program stops before) the temporary file
// is removed, with the folders made for it.
#pragma once
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <vector>

namespace plothost {

// What the program removes when it stops early: pending temporary files, folder trees (the run
// folder) and a chain of new folders (those made for an output).
enum class Pending { file, tree, folders };

// One path in the table of what is pending, which a signal handler reads. It is taken before the
// file or folder is made, so that a path the table cannot keep is an error (std::runtime_error)
// before anything exists; set, with the stop signals held, once the file or folder exists; given
// up when it is gone or kept, and by the destructor.
class PendingEntry {
 public:
  // longest: the longest path it will be set to.
  PendingEntry(Pending kind, const std::string& longest);
  ~PendingEntry();
  PendingEntry(const PendingEntry&) = delete;
  PendingEntry& operator=(const PendingEntry&) = delete;

  // folders: path is the innermost of levels new folders, each in the one before.
  void set(const std::string& path, int levels = 1);
  void clear() noexcept;

 private:
  int slot_;
};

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
  PendingEntry pending_;
  bool committed_ = false;
};

// The write call write_all makes; tests hand it another.
using WriteCall = ssize_t (*)(int fd, const void* bytes, std::size_t size);

// Writes all of the bytes to fd, again after an interrupted call; false with errno set when a write
// fails, EIO when a write takes nothing without saying why.
bool write_all(int fd, const char* bytes, std::size_t size, WriteCall write = ::write);

// Throws std::runtime_error, naming the path and what it is, unless path is free or a regular
// file: a folder, a device, a FIFO or a socket is never replaced, and neither is a symbolic link
// (its target is not written either). A path that ends in a slash names a folder, also when there
// is none yet.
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
  PendingEntry pending_;
};

// Removes a folder with everything in it, without allocating memory, not following links; safe
// in a signal handler and in a destructor. False when something could not be removed.
bool remove_tree(const char* path) noexcept;

// Removes everything pending now; for the signal path, where destructors do not run. Safe to call
// from a signal handler.
void remove_pending_files_now();

// Removes everything pending and ends the program at once with the status. Safe to call from a
// signal handler.
[[noreturn]] void stop_now(int status) noexcept;

// The signals whose default action ends the program, but for those that report a fault of the
// program itself (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS, SIGABRT), which keep their
// core dump: SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2, SIGXCPU,
// SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT and the real-time signals. Each of them stops the
// program as a second Ctrl-C does; SIGXFSZ is ignored (set_up_process).
void stop_signal_set(sigset_t& set);
// The stop signal of a name without "SIG" ("TERM") or of a number; 0 for any other text.
int stop_signal_named(const std::string& name);
// Whether the signal was ignored when the program started (nohup, a background job of a script):
// it is left ignored.
bool ignored_at_start(int signal);

// Sets the process up for the rule above, once at the start while it runs one thread only:
// - reads the umask, which a finished file's mode is made from;
// - ignores SIGXFSZ, so that a write beyond the file-size limit fails (EFBIG) and is reported as
//   any failed write is, instead of killing the program with its files left behind;
// - every stop signal removes everything pending and ends the program with 128 + the signal
//   (install_stop_handlers). A plot takes SIGINT over for its cancel while it runs
//   (install_interrupt_handler).
void set_up_process();
void install_stop_handlers();

// The mode of a finished file: 0666 less the umask read by set_up_process (0644 before).
mode_t finished_file_mode();

// For tests and scripted runs: called with the final path just before a pending file is put in
// place; null for none.
using CommitHook = void (*)(const std::string& path);
void set_commit_hook(CommitHook hook);

// The stop signals are held back while it lives: for the moment between making a file or folder
// and remembering it as pending, so that a stop cannot fall between the two.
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
