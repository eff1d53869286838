/*
 * Starts the plothost program as a child process and waits for it, returning its exit status or
 * killing signal and what it printed. The parent builds argv and an environment, taken from this
 * process's environment with the setup's changes applied, before the fork. The child then
 * redirects stdout and stderr, resets signals, applies the ChildSetup limits and calls execve.
 * After waitpid the parent reads the output files and deletes them. operator<< formats a
 * ProcessResult for the message of a failed check.
 */
#include "run_process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <string_view>

namespace tools_test {

// Same as the full overload with a default ChildSetup: no limits, no alarm, and stdin and stdout
// not replaced.
ProcessResult run_plothost(const std::vector<std::string>& args, const test_support::fs::path& folder) {
  return run_plothost(args, folder, ChildSetup{});
}

ProcessResult run_plothost(const std::vector<std::string>& args, const test_support::fs::path& folder, const ChildSetup& setup) {
  std::string out_file = (folder / ".plothost.out").string(), err_file = (folder / ".plothost.err").string();
  // execve does not search PATH, so argv[0] has to be the program's full path.
  std::vector<std::string> words = {PLOTHOST_PROGRAM};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> changes = setup.environment;
  // Put ahead of the caller's entries, so a TMPDIR given in setup.environment is applied later and
  // wins.
  if (!setup.temp_folder.empty()) changes.insert(changes.begin(), "TMPDIR=" + setup.temp_folder);
  // The built libraries find each other by run paths relative to their folders, as installed: a
  // plug-in copied into a test's folder finds the stand-in libraries on the library path, as an
  // installed tree's libraries would be found there. An entry given replaces it.
  changes.insert(changes.begin(), "LD_LIBRARY_PATH=" + test_support::build_path("lib").string());
  std::vector<std::string> variables;
  for (char** v = environ; *v; ++v) variables.push_back(*v);
  // Each change first removes every variable of that name. It is then added back only if it has
  // text after the name. So "LANG=C" replaces LANG and "LANG=" sets it empty, while a bare "LANG"
  // (find gives npos, so the name is the whole string) only removes it.
  for (const std::string& change : changes) {
    const std::string name = change.substr(0, change.find('='));
    std::erase_if(variables, [&](const std::string& v) { return v.substr(0, v.find('=')) == name; });
    if (change.size() > name.size()) variables.push_back(change);
  }
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  int closed_pipe[2] = {-1, -1};
  // The read end is closed at once, so the child's stderr is a pipe with no reader. A write to it
  // raises SIGPIPE, which kills the child unless the setup ignores it.
  if (setup.stderr_closed && (::pipe(closed_pipe) != 0 || ::close(closed_pipe[0]) != 0))
    throw std::runtime_error("cannot make a pipe");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot start plothost");
  if (pid == 0) {
    int out = setup.output >= 0 ? setup.output : ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The err file is still created and truncated, so reading it afterwards yields an empty
    // string.
    if (setup.stderr_closed) err = closed_pipe[1];
    // Status 126 reports a failed setup in the child, kept apart from 127, which reports that
    // execve failed.
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(folder.c_str()) != 0) _exit(126);
    if (setup.input >= 0 && dup2(setup.input, 0) < 0) _exit(126);
    sigset_t none;
    sigemptyset(&none);
    // Blocked signals are inherited across fork and execve, so the child starts with none blocked.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Ignored dispositions survive execve, so each one is reset to its default before the chosen
    // ones are ignored again.
    for (int signal = 1; signal < NSIG; ++signal) std::signal(signal, SIG_DFL);
    for (int signal : setup.ignored) std::signal(signal, SIG_IGN);
    if (setup.address_space) {
      // The soft and hard limits are the same, so the child cannot raise them.
      struct rlimit limit = {setup.address_space, setup.address_space};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    if (setup.file_size) {
      struct rlimit limit = {setup.file_size, setup.file_size};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    if (setup.umask >= 0) ::umask(static_cast<mode_t>(setup.umask));
    if (setup.alarm_seconds) alarm(setup.alarm_seconds);  // kept across execve
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (setup.stderr_closed) ::close(closed_pipe[1]);
  // Descriptors passed in belong to this call once the child is started; the caller must not close
  // them again.
  for (int given : {setup.input, setup.output})
    if (given >= 0) ::close(given);
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  ProcessResult result;
  // Only one of these branches applies, so status stays -1 for a killed child and killed_by stays
  // 0 for one that exited.
  if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) result.killed_by = WTERMSIG(wait_status);
  if (setup.output < 0) result.out = test_support::read_file(out_file);
  result.err = test_support::read_file(err_file);
  test_support::fs::remove(out_file);
  test_support::fs::remove(err_file);
  return result;
}

std::ostream& operator<<(std::ostream& out, const ProcessResult& result) {
  // A killing signal is reported first, since status is then -1 and means nothing.
  if (result.killed_by) return out << "killed by signal " << result.killed_by << "\n" << result.err;
  return out << "exit status " << result.status << "\n" << result.err;
}

}  // namespace tools_test
