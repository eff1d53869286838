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

// What a child is given besides its arguments: a temporary folder (TMPDIR), limits on its address
// space and on the size of the files it writes (0: no limit; SIGXFSZ is left as a shell leaves it,
// so the program must see to a write beyond the limit itself) and its umask (-1: this process's).
// A child that may wait forever gets an alarm after alarm_seconds (0: none): it then ends with
// status 128 + SIGALRM instead of hanging the test.
struct ChildSetup {
  std::string temp_folder;
  unsigned long address_space = 0;
  unsigned long file_size = 0;
  unsigned alarm_seconds = 0;
  int umask = -1;
};
ProcessResult run_plothost(const std::vector<std::string>& args, const test_support::fs::path& folder, const ChildSetup& setup);

}  // namespace tools_test
