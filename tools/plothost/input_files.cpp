#include "input_files.h"

#include <fcntl.h>
#include <link.h>
#include <spawn.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace plothost {

namespace {

// The files mapped into the process now: the path each is mapped by, with the file's device and
// inode as the system gives them, never looked up again by the path, which may name another file by
// now. Each line of the list is one mapping: its addresses, permissions, offset, the file's device
// (major and minor number in hex) and inode, and its path; a mapping of no file has inode 0.
std::vector<std::pair<std::string, FileIdentity>> mapped_files() {
  std::vector<std::pair<std::string, FileIdentity>> files;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    int path_at = 0;
    if (std::sscanf(line.c_str(), "%*s %*s %*s %x:%x %llu %n", &major, &minor, &inode, &path_at) == 3 && inode != 0)
      files.push_back({line.substr(static_cast<std::size_t>(path_at)), FileIdentity{makedev(major, minor), inode}});
  }
  return files;
}

// The system's dynamic loader: the interpreter the program names in its own headers (the program is
// the first object the system reports).
std::string dynamic_loader() {
  std::string loader;
  ::dl_iterate_phdr(
      [](dl_phdr_info* program, std::size_t, void* found) {
        for (int i = 0; i < program->dlpi_phnum; ++i)
          if (program->dlpi_phdr[i].p_type == PT_INTERP)
            *static_cast<std::string*>(found) = reinterpret_cast<const char*>(program->dlpi_addr + program->dlpi_phdr[i].p_vaddr);
        return 1;
      },
      &loader);
  return loader;
}

// What the dynamic loader prints on its standard output for the arguments; empty when it cannot be
// run. Its messages go nowhere.
std::string loader_output(std::vector<std::string> args) {
  const std::string loader = dynamic_loader();
  int out[2];
  if (loader.empty() || ::pipe2(out, O_CLOEXEC) != 0) return {};
  args.insert(args.begin(), loader);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const bool started = ::posix_spawn(&child, loader.c_str(), &actions, nullptr, argv.data(), environ) == 0;
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string output;
  char buffer[4096];
  while (started) {
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
    else if (n == 0 || errno != EINTR) break;
  }
  ::close(out[0]);
  while (started && ::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {}
  return output;
}

// The libraries a library needs, and those they need, as the dynamic loader finds them now. The
// loader lists them without running any of their code, a line each: "<name> => <path> (<address>)";
// one it does not find is "<name> => not found". Only a regular file is listed: the loader would
// wait for a FIFO's writer.
std::vector<std::string> libraries_needed_by(const std::string& library) {
  struct stat info {};
  if (::stat(library.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  std::vector<std::string> found;
  std::istringstream lines(loader_output({"--list", library}));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t arrow = line.find(" => "), address = line.rfind(" (0x");
    if (arrow != std::string::npos && address != std::string::npos && address > arrow + 4)
      found.push_back(line.substr(arrow + 4, address - arrow - 4));
  }
  return found;
}

}  // namespace

void InputFiles::add(const std::string& what, const std::string& path) {
  if (const std::optional<FileIdentity> file = file_identity(path)) keep(what + " " + path, *file);
}

void InputFiles::keep(const std::string& name, const FileIdentity& file) {
  if (std::none_of(inputs_.begin(), inputs_.end(), [&](const Input& input) { return input.file.same_file(file); }))
    inputs_.push_back({name, file});
}

void InputFiles::add_running_files(const std::string& plugin) {
  const std::optional<FileIdentity> program = file_identity("/proc/self/exe");
  for (const auto& [path, file] : mapped_files())
    keep(program && program->same_file(file) ? "the program " + path : "the library " + path + " that the program runs",
         file);
  for (const std::string& path : libraries_needed_by(plugin))
    if (const std::optional<FileIdentity> file = file_identity(path)) keep("the library " + path + " that the plug-in runs", *file);
}

std::string InputFiles::named(const std::string& path) const {
  const std::optional<FileIdentity> file = file_identity(path);
  if (!file) return {};
  for (const Input& input : inputs_)
    if (input.file.same_file(*file)) return input.name;
  return {};
}

void InputFiles::refuse(const std::string& description, const std::string& path) const {
  const std::string input = named(path);
  if (!input.empty())
    throw std::runtime_error("cannot write " + description + path + ": it is " + input + ", an input");
}

}  // namespace plothost
