#include "test_options.h"

#include <csignal>

#include "pending_paths.h"

namespace plothost {

namespace {

std::vector<QuerySignal> query_signals;
std::vector<QuerySignal> picture_signals;
long long pictures_put_in_place = 0;

// Sends the signals due at the count-th event, in the order given.
void raise_due(const std::vector<QuerySignal>& signals, long long count) {
  for (const QuerySignal& s : signals)
    if (s.query == count) std::raise(s.signal);
}

}  // namespace

bool parse_query_signal(const std::string& text, QuerySignal& out, bool run_end_allowed) {
  const std::size_t colon = text.find(':');
  const std::string number = text.substr(0, colon);
  const bool run_end = run_end_allowed && number == "end";
  if (!run_end && (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos))
    return false;
  out.query = run_end ? QuerySignal::run_end : std::stoi(number);
  out.signal = colon == std::string::npos ? SIGINT : stop_signal_named(text.substr(colon + 1));
  return (run_end || out.query >= 1) && out.signal != 0;
}

void signal_at_queries(std::vector<QuerySignal> signals) { query_signals = std::move(signals); }

void signal_at_pictures(std::vector<QuerySignal> signals) {
  picture_signals = std::move(signals);
  pictures_put_in_place = 0;
}

void signal_at_query(long long count) { raise_due(query_signals, count); }

void signal_at_run_end() { raise_due(query_signals, QuerySignal::run_end); }

void signal_before_put_in_place() {
  if (!picture_signals.empty()) raise_due(picture_signals, ++pictures_put_in_place);
}

}  // namespace plothost
