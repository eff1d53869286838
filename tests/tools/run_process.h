// Runs the host program as a process and keeps what it printed.
#pragma once
#include <string>
#include <vector>

#include "test_support/temp_dir.h"

namespace tools_test {

struct ProcessResult {
  int status = -1;  // the exit status; 128 + n for signal n
  std::string out;
  std::string err;
};

// Runs plothost with the arguments (no shell quoting needed: each is passed as one word) in the
// folder given; stdout and stderr go to files there first.
ProcessResult run_plothost(const std::vector<std::string>& args, const test_support::fs::path& folder);

}  // namespace tools_test
