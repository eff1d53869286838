// Runs the host program as a process and keeps what it printed.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "test_support/temp_dir.h"

namespace tools_test {

struct ProcessResult {
  int status = -1;  // the exit status; -1 when a signal killed it
  int killed_by = 0;  // the signal that killed it; 0 when it exited
  std::string out;
  std::string err;
};

// "exit status N" or "killed by signal N", then what it printed on stderr: for a failed check.
std::ostream& operator<<(std::ostream& out, const ProcessResult& result);

// Runs plothost with the arguments (no shell quoting needed: each is passed as one word) in the
// folder given; stdout and stderr go to files there first.
ProcessResult run_plothost(const std::vector<std::string>& args, const test_support::fs::path& folder);

// What a child is given besides its arguments: a temporary folder (TMPDIR), limits on its address
// space and on the size of the files it writes (0: no limit; SIGXFSZ is left as a shell leaves it,
// so the program must see to a write beyond the limit itself) and its umask (-1: this process's).
// A child that may wait forever gets an alarm after alarm_seconds (0: none): it then ends by
// SIGALRM instead of hanging the test. Every signal starts at its default action, but for those
// given as ignored (as nohup or a shell's background job leaves them); environment entries
// "NAME=VALUE" replace that variable, a bare "NAME" removes it. With stderr_closed, stderr is a
// pipe that nothing reads any more. Given input or output, the child has that descriptor as its
// stdin or stdout (the test's end of a pipe stays the test's), closed here once the child has it;
// what it prints there is the test's to read, and ProcessResult::out stays empty.
struct ChildSetup {
  std::string temp_folder;
  unsigned long address_space = 0;
  unsigned long file_size = 0;
  unsigned alarm_seconds = 0;
  int umask = -1;
  std::vector<int> ignored;
  std::vector<std::string> environment;
  bool stderr_closed = false;
  int input = -1;   // -1: this process's stdin
  int output = -1;  // -1: a file, kept in ProcessResult::out
};
ProcessResult run_plothost(const std::vector<std::string>& args, const test_support::fs::path& folder, const ChildSetup& setup);

}  // namespace tools_test
