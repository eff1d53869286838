#include "plot_status.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <vector>

#include "pending_paths.h"
#include "test_options.h"

namespace plothost {

volatile std::sig_atomic_t interrupts_seen = 0;

namespace {

extern "C" void on_interrupt(int) {
  interrupts_seen = interrupts_seen + 1;
  if (interrupts_seen > 1) stop_now(128 + SIGINT);
}

}  // namespace

void install_interrupt_handler() {
  if (!taken_over(SIGINT)) return;
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  // A stop signal does not break into the count; the stop handlers block SIGINT the same way.
  stop_signal_set(action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

// Asked at every dot drawn: on a page without a signal due and without a progress line it adds two
// comparisons to the base's record, and no call.
int HostPlotStatus::query(int code) {
  int answer = TV_Plot_Status::query(code);
  if (code != 0) return answer;
  signal_at_query(cancel_queries());
  if (watcher_) watcher_();
  if (cancel_requested()) answer = 1;
  if (answer) cancel_answered_ = true;
  return answer;
}

ProgressLine::ProgressLine(bool enabled) : enabled_(enabled) {}

ProgressLine::~ProgressLine() { finish(); }

std::string ProgressLine::format(const std::string& title, Bar copies, Bar rows) {
  auto part = [](const char* name, Bar bar) {
    int percent = bar.range > 0 ? static_cast<int>(100.0 * bar.position / bar.range) : 0;
    return std::string(name) + " " + std::to_string(bar.position) + "/" + std::to_string(bar.range) + " (" +
           std::to_string(percent) + "%)";
  };
  std::string text = title;
  if (copies.range > 0) text += "  " + part("copies", copies);
  if (rows.range > 0) text += "  " + part("rows", rows);
  return text;
}

bool ProgressLine::due_now() {
  asks_ = 0;
  return !shown_ || std::chrono::steady_clock::now() - last_ >= std::chrono::milliseconds(100);
}

void ProgressLine::draw(const std::string& text) {
  last_ = std::chrono::steady_clock::now();
  std::fprintf(stderr, "\r%s\033[K", text.c_str());
  std::fflush(stderr);
  shown_ = true;
  drawn_ = text;
  pending_.clear();
}

void ProgressLine::show(const std::string& title, Bar copies, Bar rows) {
  if (!enabled_) return;
  std::string text = format(title, copies, rows);
  if (shown_ && text == drawn_) {
    pending_.clear();
    return;
  }
  pending_ = std::move(text);
  if (due_now()) draw(pending_);
}

void ProgressLine::flush() {
  if (!pending_.empty()) draw(pending_);
}

void ProgressLine::finish() {
  flush();
  if (!shown_) return;
  std::fputc('\n', stderr);
  shown_ = false;
  drawn_.clear();
}

}  // namespace plothost
