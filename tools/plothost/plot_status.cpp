#include "plot_status.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <vector>

#include "output_file.h"

namespace plothost {

volatile std::sig_atomic_t interrupts_seen = 0;

namespace {

std::vector<QuerySignal> query_signals;
std::vector<QuerySignal> picture_signals;
long long pictures_put_in_place = 0;

extern "C" void on_interrupt(int) {
  interrupts_seen = interrupts_seen + 1;
  if (interrupts_seen > 1) stop_now(128 + SIGINT);
}

// Sends the signals due at the count-th event, in the order given.
void raise_due(const std::vector<QuerySignal>& signals, long long count) {
  for (const QuerySignal& s : signals)
    if (s.query == count) std::raise(s.signal);
}

void on_picture_commit(const std::string&) { raise_due(picture_signals, ++pictures_put_in_place); }

}  // namespace

void install_interrupt_handler() {
  if (ignored_at_start(SIGINT)) return;
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  // A stop signal does not break into the count; the stop handlers block SIGINT the same way.
  stop_signal_set(action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

bool parse_query_signal(const std::string& text, QuerySignal& out) {
  const std::size_t colon = text.find(':');
  const std::string number = text.substr(0, colon);
  if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos) return false;
  out.query = std::stoi(number);
  out.signal = colon == std::string::npos ? SIGINT : stop_signal_named(text.substr(colon + 1));
  return out.query >= 1 && out.signal != 0;
}

void signal_at_queries(std::vector<QuerySignal> signals) { query_signals = std::move(signals); }

void signal_at_pictures(std::vector<QuerySignal> signals) {
  picture_signals = std::move(signals);
  pictures_put_in_place = 0;
  set_commit_hook(picture_signals.empty() ? nullptr : on_picture_commit);
}

int HostPlotStatus::query(int code) {
  int answer = TV_Plot_Status::query(code);
  if (code != 0) return answer;
  raise_due(query_signals, cancel_queries());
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
