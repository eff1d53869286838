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
// is a terminal (or when forced for tests). It is drawn at most every 100 ms; a state given in
// between waits, and the last one given is drawn before the line ends, so that the line always
// ends with the bars' last state.
class ProgressLine {
 public:
  explicit ProgressLine(bool enabled);
  ~ProgressLine();
  // A bar's position and range; a range of 0 means the bar is absent.
  struct Bar {
    int position = 0;
    int range = 0;
  };
  // True when the line is enabled and nothing was drawn yet, or not for 100 ms: time to look for
  // the bars again. Asked at every dot drawn, it reads the clock only every so many asks.
  bool due() { return enabled_ && (!shown_ || ++asks_ >= asks_between_looks) && due_now(); }
  // The bars' state now: drawn at once when nothing was drawn for 100 ms, else kept to be drawn.
  void show(const std::string& title, Bar copies, Bar rows);
  // Draws the state kept, if any.
  void flush();
  // Draws the state kept and ends the line (a newline) when anything was shown.
  void finish();
  bool enabled() const { return enabled_; }
  // The text of a line, without the carriage return; for tests.
  static std::string format(const std::string& title, Bar copies, Bar rows);

 private:
  bool enabled_;
  // A thousand dots take well under a millisecond; the clock costs as much as drawing a dot.
  static constexpr unsigned asks_between_looks = 1024;
  bool due_now();
  void draw(const std::string& text);
  bool shown_ = false;
  unsigned asks_ = 0;
  std::chrono::steady_clock::time_point last_;
  std::string drawn_;    // the text on the line
  std::string pending_;  // a text given since, not drawn yet; empty when none
};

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
