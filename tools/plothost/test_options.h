// For tests and scripted runs: signals the program sends itself at known points (the options
// --interrupt-at-query and --interrupt-at-picture, and the host's own cancel checks for the tests
// of its loops), so that a cancel or a stop can be tried there.
#pragma once
#include <string>
#include <vector>

namespace plothost {

// A signal to send at the query-th event: the driver's query-th cancel query, the query-th
// picture of the pages put in place, or the host's query-th own cancel check; of the queries,
// run_end: once the driver's run has ended.
struct QuerySignal {
  static constexpr int run_end = 0;
  int query = 0;
  int signal = 0;
};
// Reads "N" (SIGINT at the Nth query, N from 1) or "N:SIGNAL" with SIGNAL a stop signal's name
// without "SIG" (TERM, HUP, USR1, ...) or number (stop_signal_named), with "end" for N when
// run_end_allowed; false when the text does not fit.
bool parse_query_signal(const std::string& text, QuerySignal& out, bool run_end_allowed = false);

// The signals due at the events of one kind, counted from 1. The driver asks its cancel query at
// every dot it draws, so an event with nothing due costs a single comparison: the count of the
// next one due is kept apart from the list.
class SignalSchedule {
 public:
  // The signals to send, in order; two at the same event are sent one after the other. The count
  // starts again from 0.
  void set(std::vector<QuerySignal> signals);
  // Whether a signal is due at the count-th event.
  bool due(long long count) const { return count == next_due_; }
  // Sends the signals due at the count-th event.
  void at(long long count) {
    if (due(count)) [[unlikely]]
      raise_due(count);
  }
  // Counts one more event and sends the signals due at it.
  void next() { at(++count_); }
  long long count() const { return count_; }
  // Sends the signals given for the count-th event now, leaving the count alone: for run_end,
  // which is not counted.
  void send_given_for(long long count) const;

 private:
  // The first event after the count-th at which a signal is due; 0 when none is.
  long long due_after(long long count) const;
  void raise_due(long long count);
  std::vector<QuerySignal> signals_;
  long long next_due_ = 0;  // 0, which no event has, while nothing more is due
  long long count_ = 0;
};

// The schedules of the two events asked about while a page is drawn, read inline there.
extern SignalSchedule query_schedule;
extern SignalSchedule check_schedule;

// The signals to send during the plot at the driver's cancel queries (--interrupt-at-query).
void signal_at_queries(std::vector<QuerySignal> signals);
// Sends the signals due at the driver's count-th cancel query (from 1); the plot status calls it.
inline void signal_at_query(long long count) { query_schedule.at(count); }
// Sends the signals due once the driver's run has ended, after its last cancel query.
inline void signal_at_run_end() { query_schedule.send_given_for(QuerySignal::run_end); }

// The signals to send at the host's own cancel checks: the renderer's check, which the host's
// loops ask between parts of their work (the page's primitives, a line's strips, a fill's scan
// lines, a cutter's pieces) without a question to the driver. For the tests of those loops.
void signal_at_checks(std::vector<QuerySignal> signals);
// Counts one check of the host and sends the signals due at it; the renderer's check calls it.
inline void signal_at_check() { check_schedule.next(); }
// The host's own cancel checks asked since signal_at_checks.
inline long long cancel_checks() { return check_schedule.count(); }

// The signals to send while the pictures are written, counted by the pictures put in place.
void signal_at_pictures(std::vector<QuerySignal> signals);
// Sends the signals due at the next picture, once signal_at_pictures set them; a finished file
// calls it just before it is put in place.
void signal_before_put_in_place();

}  // namespace plothost
