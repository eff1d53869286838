// For tests and scripted runs: signals the program sends itself at known points (the options
// --interrupt-at-query and --interrupt-at-picture), so that a cancel or a stop can be tried there.
#pragma once
#include <string>
#include <vector>

namespace plothost {

// A signal to send at the query-th event: the driver's query-th cancel query, or the query-th
// picture of the pages put in place; of the queries, run_end: once the driver's run has ended.
struct QuerySignal {
  static constexpr int run_end = 0;
  int query = 0;
  int signal = 0;
};
// Reads "N" (SIGINT at the Nth query, N from 1) or "N:SIGNAL" with SIGNAL a stop signal's name
// without "SIG" (TERM, HUP, USR1, ...) or number (stop_signal_named), with "end" for N when
// run_end_allowed; false when the text does not fit.
bool parse_query_signal(const std::string& text, QuerySignal& out, bool run_end_allowed = false);
// The signals to send during the plot, in order; two at the same query are sent one after the other.
void signal_at_queries(std::vector<QuerySignal> signals);
// The signals to send while the pictures are written, counted by the pictures put in place.
void signal_at_pictures(std::vector<QuerySignal> signals);

// Sends the signals due at the driver's count-th cancel query (from 1); the plot status calls it.
void signal_at_query(long long count);
// Sends the signals due once the driver's run has ended, after its last cancel query.
void signal_at_run_end();
// Sends the signals due at the next picture, once signal_at_pictures set them; a finished file
// calls it just before it is put in place.
void signal_before_put_in_place();

}  // namespace plothost
