// What the program removes when it stops early, and which signals stop it. A stop signal (or a
// second Ctrl-C) ends the program from a signal handler, where no destructor runs: the files and
// folders made so far are removed from a table of paths kept beforehand in fixed buffers.
#pragma once
#include <signal.h>

#include <bitset>
#include <climits>
#include <string>
#include <vector>

namespace plothost {

// What a pending path is: a temporary file, a folder tree (the run folder) or a chain of new
// folders (those made for an output), removed only when empty.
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

  // A file or a tree.
  void set(const std::string& path);
  // A chain of folders: those the program made, outermost first, each a leading part of the path
  // of the last. A folder between them that someone else made is not among them, and stays.
  void set(const std::vector<std::string>& folders);
  void clear() noexcept;

 private:
  void keep(const std::string& path, const std::bitset<PATH_MAX>& folder_ends);
  int slot_;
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

// The stop signals: those whose default action ends the program, but for those that report a
// fault of the program itself, which keep their core dump. The named ones are listed in
// named_stop_signals (pending_paths.cpp); the real-time signals besides. Each of them stops the
// program as a second Ctrl-C does.
void stop_signal_set(sigset_t& set);
// The stop signal of a name without "SIG" ("TERM") or of a number; 0 for any other text.
int stop_signal_named(const std::string& name);

// Takes over, once at the start while the program runs one thread only, the stop signals whose
// action is the default: each of them then removes everything pending and ends the program with
// 128 + the signal. A stop signal that is ignored (nohup, a background job of a script) or has a
// handler already (a profiler's SIGPROF, set before main) is left as it is.
void take_over_stop_signals();
// Whether the program took the signal over at the start.
bool taken_over(int signal);
// Puts the handler of the signals taken over back in place, after a plot had SIGINT for its cancel
// (install_interrupt_handler).
void install_stop_handlers();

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
