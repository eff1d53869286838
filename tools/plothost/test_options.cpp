/*
 * Holds the schedules behind the test options and reads their "N" or "N:SIGNAL" text. set()
 * replaces a schedule's list and starts its count again, and from then on each event only compares
 * its count with the cached next due one. raise_due moves that cache on before raising, so a
 * handler that returns finds the schedule already waiting for the following event.
 */
#include "test_options.h"

#include <csignal>

#include "pending_paths.h"

namespace plothost {

SignalSchedule query_schedule;
SignalSchedule check_schedule;

namespace {

// Reached only through signal_at_pictures and signal_before_put_in_place.
SignalSchedule picture_schedule;

}  // namespace

bool parse_query_signal(const std::string& text, QuerySignal& out, bool run_end_allowed) {
  const std::size_t colon = text.find(':');
  const std::string number = text.substr(0, colon);
  const bool run_end = run_end_allowed && number == "end";
  // Nine digits at most keep std::stoi within int; a number of 0 is refused below, so "end" alone
  // gives query 0.
  if (!run_end && (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos))
    return false;
  out.query = run_end ? QuerySignal::run_end : std::stoi(number);
  // A signal of 0 from stop_signal_named makes the whole text fail.
  out.signal = colon == std::string::npos ? SIGINT : stop_signal_named(text.substr(colon + 1));
  return (run_end || out.query >= 1) && out.signal != 0;
}

void SignalSchedule::set(std::vector<QuerySignal> signals) {
  signals_ = std::move(signals);
  count_ = 0;
  next_due_ = due_after(0);
}

long long SignalSchedule::due_after(long long count) const {
  long long next = 0;
  for (const QuerySignal& s : signals_)
    if (s.query > count && (next == 0 || s.query < next)) next = s.query;
  return next;
}

void SignalSchedule::send_given_for(long long count) const {
  for (const QuerySignal& s : signals_)
    if (s.query == count) std::raise(s.signal);
}

void SignalSchedule::raise_due(long long count) {
  next_due_ = due_after(count);  // before the signals go: one of them may end the program
  send_given_for(count);
}

void signal_at_queries(std::vector<QuerySignal> signals) { query_schedule.set(std::move(signals)); }

void signal_at_checks(std::vector<QuerySignal> signals) { check_schedule.set(std::move(signals)); }

void signal_at_pictures(std::vector<QuerySignal> signals) { picture_schedule.set(std::move(signals)); }

void signal_before_put_in_place() { picture_schedule.next(); }

}  // namespace plothost
