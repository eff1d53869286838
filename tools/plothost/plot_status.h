// The host's side of a running plot: Ctrl-C asks the driver to cancel through the plot status, as
// the host's cancel button does, and the spool status shows on the terminal.
#pragma once
#include <chrono>
#include <cstdio>
#include <csignal>
#include <functional>
#include <string>

#include "plotcfg/shoebox.h"

namespace plothost {

// Installs the SIGINT handler: the first Ctrl-C asks for a cancel; a second one removes the
// pending output files and ends the program at once (status 130), as every other stop signal does
// at once (set_up_process). A SIGINT that the program did not take over at the start (ignored, or
// with a handler of its own) stays as it was.
void install_interrupt_handler();
// Ctrl-C presses seen; asked at every dot drawn.
extern volatile std::sig_atomic_t interrupts_seen;
inline bool cancel_requested() { return interrupts_seen > 0; }

// One line on stderr, rewritten in place: the spool status dialog's bars. Shown only when stderr
// is a terminal (or when forced for tests).
class ProgressLine {
 public:
  explicit ProgressLine(bool enabled);
  ~ProgressLine();
  // A bar's position and range; a range of 0 means the bar is absent.
  struct Bar {
    int position = 0;
    int range = 0;
  };
  // True when the line is shown and was last drawn 100 ms ago or more: time to look again. Asked
  // at every dot drawn, it reads the clock only every so many asks.
  bool due() { return enabled_ && (!shown_ || ++asks_ >= asks_between_looks) && due_now(); }
  void show(const std::string& title, Bar copies, Bar rows);
  // Ends the line (a newline) when anything was shown.
  void finish();
  bool enabled() const { return enabled_; }
  // The text of a line, without the carriage return; for tests.
  static std::string format(const std::string& title, Bar copies, Bar rows);

 private:
  bool enabled_;
  // A thousand dots take well under a millisecond; the clock costs as much as drawing a dot.
  static constexpr unsigned asks_between_looks = 1024;
  bool due_now();
  bool shown_ = false;
  unsigned asks_ = 0;
  std::chrono::steady_clock::time_point last_;
};

// What the spool status dialog shows, read from the GUI's text dump of the dialog: its title and
// its progress bars (the copies bar first when there are two). False when the dump shows no bar.
bool read_spool_status(const std::string& dialog_dump, std::string& title, ProgressLine::Bar& copies,
                       ProgressLine::Bar& rows);

// The plot status the host hands to the driver through the shoebox. Every query is recorded by the
// base; query(0) answers a cancel when Ctrl-C was pressed, and gives the progress watcher a turn.
class HostPlotStatus : public TV_Plot_Status {
 public:
  explicit HostPlotStatus(std::function<void()> watcher) : watcher_(std::move(watcher)) {}
  int query(int code) override;
  bool cancel_answered() const { return cancel_answered_; }

 private:
  std::function<void()> watcher_;
  bool cancel_answered_ = false;
};

}  // namespace plothost
