// The libraries a plug-in runs are inputs of a plot, listed by the system's loader in a child
// process: only after the platform loader's check, with core dumps off and a time limit, its end
// looked at. A plug-in whose library is not found says which.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "input_files.h"
#include "library_listing.h"
#include "run_process.h"

namespace plothost {
// The outcome's name in a failed check.
void PrintTo(LibraryListing::Outcome outcome, std::ostream* out) {
  static const char* const names[] = {"listed", "not_a_library", "failed", "stopped", "unsupported"};
  *out << names[static_cast<int>(outcome)];
}
}  // namespace plothost

namespace {

namespace fs = test_support::fs;
using plothost::LibraryListing;

// Needs named_dependency.dll by name through its run path $ORIGIN/dependencies, and
// path_dependency.dll by its absolute path.
fs::path dependent_library() { return test_support::build_path("testlibs/dependent_library.dll"); }
fs::path dependency(const std::string& name) { return fs::canonical(test_support::build_path("testlibs/dependencies/" + name)); }

// Every library the loader lists is an input, the one needed by its absolute path as well as the
// one found by its name.
TEST(LibraryListing, EveryLibraryTheLoaderListsIsAnInput) {
  plothost::InputFiles inputs;
  inputs.add_running_files(dependent_library().string());
  for (const std::string name : {"named_dependency.dll", "path_dependency.dll"}) {
    const std::string path = dependency(name).string();
    EXPECT_EQ(inputs.named(path), "the library " + path + " that the plug-in runs");
  }
}

// A library that the loader finds through a folder of LD_LIBRARY_PATH is an input whatever the
// folder's name: a relative one, listed by a path from the current folder, and one whose name
// holds a line break, which the listing prints as it is.
TEST(LibraryListing, ALibraryFoundThroughAnyFolderIsAnInput) {
  const test_support::TempDir dir;
  const char* before = std::getenv("LD_LIBRARY_PATH");
  const std::string kept = before ? before : "";
  const fs::path current = fs::current_path();
  enum class Listed { by_path, relative, current_folder };  // how LD_LIBRARY_PATH names the folder
  const struct {
    const char* name;
    Listed listed;
  } folders[] = {{"relative", Listed::relative},
                 {"line\nbreak", Listed::by_path},
                 {"line\n\tbreak and tab", Listed::by_path},
                 {"current folder", Listed::current_folder}};
  for (const auto& folder : folders) {
    SCOPED_TRACE(folder.name);
    const fs::path place = dir / folder.name;
    fs::create_directory(place);
    test_support::copy_into(dependency("named_dependency.dll"), place / "named_dependency.dll");
    // An empty entry is the current folder, where the loader then finds the library by its name.
    if (folder.listed == Listed::current_folder) fs::current_path(place);
    const std::string listed = folder.listed == Listed::relative ? fs::relative(place).string()
                               : folder.listed == Listed::by_path ? place.string()
                                                                  : "";
    ::setenv("LD_LIBRARY_PATH", listed.empty() ? ":" : listed.c_str(), 1);
    plothost::InputFiles inputs;
    inputs.add_running_files(dependent_library().string());
    fs::current_path(current);
    EXPECT_EQ(inputs.named((place / "named_dependency.dll").string()),
              "the library " + (listed.empty() ? "" : listed + "/") + "named_dependency.dll that the plug-in runs");
  }
  before ? ::setenv("LD_LIBRARY_PATH", kept.c_str(), 1) : ::unsetenv("LD_LIBRARY_PATH");
}

// Whoever started the program may have left SIGCHLD ignored, which has the system reap a child at
// once: the loader's end is looked at all the same, and SIGCHLD is left as it was.
TEST(LibraryListing, AnIgnoredChildSignalIsNoFailure) {
  struct sigaction ignored {}, before {}, after {};
  ignored.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGCHLD, &ignored, &before), 0);
  const LibraryListing listing = plothost::list_libraries(dependent_library().string());
  ::sigaction(SIGCHLD, &before, &after);
  EXPECT_EQ(listing.outcome, LibraryListing::Outcome::listed) << listing.failure;
  EXPECT_THAT(listing.libraries, testing::Contains(dependency("path_dependency.dll").string()));
  EXPECT_EQ(after.sa_handler, SIG_IGN);
}

// A file that the platform loader would refuse is never given to the system's loader, which maps
// what the headers say: a cut-short library would kill it with SIGBUS, a FIFO hold it up.
TEST(LibraryListing, AFileTheLoaderRefusesIsNotListed) {
  const test_support::TempDir dir;
  const std::string library = test_support::read_file(dependent_library());
  test_support::write_file(dir / "cut.dll", library.substr(0, library.size() / 2));
  ASSERT_EQ(::mkfifo((dir / "fifo.dll").c_str(), 0600), 0);
  fs::create_directory(dir / "folder.dll");
  for (const std::string name : {"cut.dll", "fifo.dll", "folder.dll"}) {
    SCOPED_TRACE(name);
    const LibraryListing listing = plothost::list_libraries((dir / name).string());
    EXPECT_EQ(listing.outcome, LibraryListing::Outcome::not_a_library) << listing.failure;
  }
}

// While this lives, a child may leave a core file (as far as the hard limit lets it).
class CoreDumpsAllowed {
 public:
  CoreDumpsAllowed() {
    ::getrlimit(RLIMIT_CORE, &saved_);
    rlimit raised = saved_;
    raised.rlim_cur = saved_.rlim_max;
    ::setrlimit(RLIMIT_CORE, &raised);
  }
  ~CoreDumpsAllowed() { ::setrlimit(RLIMIT_CORE, &saved_); }
  bool allowed() const { return saved_.rlim_max != 0; }

 private:
  rlimit saved_{};
};

// How a loader that does not list ends is looked at and said. Each stand-in loader is a shell
// script given the library that passes the check.
TEST(LibraryListing, ALoaderThatDoesNotListIsSaid) {
  const struct {
    const char* name;
    const char* script;
    LibraryListing::Outcome outcome;
    std::string failure;
    std::vector<std::string> libraries;
  } cases[] = {
      {"runs with core dumps off", "echo \"\t/core-limit-$(ulimit -c) (0x1)\"", LibraryListing::Outcome::listed, "",
       {"/core-limit-0"}},
      {"killed by a signal", "kill -BUS $$", LibraryListing::Outcome::stopped, "it was killed by signal 7 (Bus error)", {}},
      {"held up", "exec sleep 30", LibraryListing::Outcome::stopped, "it did not finish within 300 ms", {}},
      {"held up with its output closed", "exec >&- 2>&-; sleep 30", LibraryListing::Outcome::stopped,
       "it did not finish within 300 ms", {}},
      {"fails with words",
       "echo 'ld.so: error while loading shared libraries: libq.so: cannot open shared object file' >&2; exit 127",
       LibraryListing::Outcome::failed, "libq.so: cannot open shared object file", {}},
      {"fails without words", "exit 3", LibraryListing::Outcome::failed, "it ended with status 3", {}},
      {"lists a library not found", "printf '\\tlibq.so => not found\\n'", LibraryListing::Outcome::failed,
       "libq.so is not found", {}},
  };
  const CoreDumpsAllowed cores;  // so that the loader's own limit shows
  const test_support::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path loader = dir / "loader.sh";
    fs::remove(loader);
    test_support::write_file(loader, std::string("#!/bin/sh\n") + c.script + "\n");
    fs::permissions(loader, fs::perms::owner_all);
    const LibraryListing listing =
        plothost::list_libraries(dependent_library().string(), {loader.string(), std::chrono::milliseconds(300)});
    EXPECT_EQ(listing.outcome, c.outcome);
    EXPECT_EQ(listing.failure, c.failure);
    EXPECT_EQ(listing.libraries, c.libraries);
  }
}

// Whether the process has ended: gone, or a zombie that nobody has reaped yet.
bool ended(pid_t process) {
  std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const std::size_t name_end = line.rfind(')');
  return name_end != std::string::npos && line.compare(name_end, 4, ") Z ") == 0;
}

// A stop signal ends the program from a handler that cannot wait for the loader: a loader held up
// (by a FIFO put where a library should be) ends with the program, not running on alone.
TEST(LibraryListing, TheLoaderEndsWithTheProgram) {
  const test_support::TempDir dir;
  const fs::path loader = dir / "loader.sh", started = dir / "started";
  test_support::write_file(loader, "#!/bin/sh\necho $$ > " + (dir / "pid").string() + "\nmv " +
                                       (dir / "pid").string() + " " + started.string() + "\nexec sleep 30\n");
  fs::permissions(loader, fs::perms::owner_all);
  const pid_t program = ::fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    ::alarm(20);  // SIGALRM ends it, as any stop signal would, should the test not
    plothost::list_libraries(dependent_library().string(), {loader.string(), std::chrono::seconds(20)});
    ::_exit(0);
  }
  while (!fs::exists(started)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const pid_t listing = std::stoi(test_support::read_file(started));
  ::kill(program, SIGTERM);
  int status = 0;
  ::waitpid(program, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  for (int tries = 0; tries < 1000 && !ended(listing); ++tries) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(ended(listing));
  if (!ended(listing)) ::kill(listing, SIGKILL);
}

TEST(LibraryListing, TheLoaderListsFromTheCLibraryOf2_33On) {
  const struct {
    const char* version;
    bool lists;
  } cases[] = {{"2.36", true}, {"2.33", true}, {"3.0", true}, {"2.32", false}, {"2.9", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(plothost::loader_lists_libraries(c.version), c.lists) << c.version;
}

// A plot with a plug-in that the loader refuses says so and leaves nothing behind: no core file of
// a crashed listing in the user's folder, and no waiting on a FIFO.
TEST(PlothostLibraryListing, APlugInTheLoaderRefusesLeavesNoCoreFile) {
  const CoreDumpsAllowed cores;
  if (!cores.allowed()) GTEST_SKIP() << "no core file can be written here";
  const test_support::TempDir dir;
  const std::string library = test_support::read_file(dependent_library());
  test_support::write_file(dir / "cut.tvk", library.substr(0, library.size() / 2));
  ASSERT_EQ(::mkfifo((dir / "fifo.tvk").c_str(), 0600), 0);
  tools_test::ChildSetup setup;
  setup.alarm_seconds = 60;
  for (const std::string name : {"cut.tvk", "fifo.tvk"}) {
    SCOPED_TRACE(name);
    const std::string plugin = (dir / name).string();
    const tools_test::ProcessResult result =
        tools_test::run_plothost({"plot", "--plugin", plugin, "-o", "out.prn"}, dir.path(), setup);
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_EQ(result.err, "plothost: cannot load the plug-in " + plugin + ": not a plug-in (damaged or not a library)\n");
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path()))
      EXPECT_FALSE(entry.path().filename().string().starts_with("core")) << entry.path();
  }
}

// A plug-in copied away from the folder its run path names does not find a library it needs: the
// system loader's words name it, when it is loaded (info) and when its libraries are listed (plot,
// which then writes nothing).
TEST(PlothostLibraryListing, ALibraryNotFoundIsNamed) {
  const test_support::TempDir dir;
  const std::string plugin = (dir / "copied.tvk").string();
  test_support::copy_into(dependent_library(), plugin);
  const std::string not_found = "named_dependency.dll: cannot open shared object file: No such file or directory\n";
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"info", plugin}, "plothost: " + plugin + ": a library it needs is not found: " + not_found},
      {{"plot", "--plugin", plugin, "-o", "out.prn"},
       "plothost: cannot list the libraries that the plug-in " + plugin + " runs, which a plot must not write over: " +
           not_found},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    const tools_test::ProcessResult result = tools_test::run_plothost(c.args, dir.path());
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_EQ(result.err, c.err);
    EXPECT_FALSE(fs::exists(dir / "out.prn"));
  }
}

// A library the plug-in needs that the system's loader cannot take is never mapped into info or
// check themselves, which load the plug-in: one cut short would kill them, a FIFO hold them up. Its
// libraries are listed first, in a child, and one the loader names is said in its words.
TEST(PlothostLibraryListing, ALibraryThatDoesNotLoadIsSaid) {
  const test_support::TempDir dir;
  const std::string plugin = (dir / "copied.tvk").string();
  test_support::copy_into(dependent_library(), plugin);
  fs::create_directory(dir / "dependencies");
  const fs::path needed = dir / "dependencies" / "named_dependency.dll";
  test_support::write_file(dir / "c.conf", "media_size = A4_Roll_Paper_Portrait\n");
  test_support::write_file(dir / "p.pages", "page\n");
  const std::string library = test_support::read_file(dependency("named_dependency.dll"));
  const std::string stopped = "the system's loader did not list the libraries it needs: ";
  const struct {
    const char* name;
    std::function<void()> make;
    std::string reason;
  } cases[] = {
      {"cut short", [&] { test_support::write_file(needed, library.substr(0, library.size() / 2)); },
       stopped + "it was killed by signal 7 (Bus error)"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(needed.c_str(), 0600), 0); }, stopped + "it did not finish within 5 seconds"},
      {"not a library", [&] { test_support::write_file(needed, "junk"); },
       "the system's loader does not load it: " + needed.string() + ": file too short"},
  };
  tools_test::ChildSetup setup;
  setup.alarm_seconds = 60;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(needed);
    c.make();
    const struct {
      std::vector<std::string> args;
      std::string err;
    } commands[] = {
        {{"info", plugin}, "plothost: " + plugin + ": " + c.reason + "\n"},
        {{"check", "c.conf", "p.pages", "--plugin", plugin}, "plothost: cannot load the plug-in " + plugin + ": " + c.reason + "\n"},
    };
    for (const auto& command : commands) {
      const tools_test::ProcessResult result = tools_test::run_plothost(command.args, dir.path(), setup);
      EXPECT_EQ(result.status, 1) << command.args.front() << ": " << result;
      EXPECT_EQ(result.err, command.err);
    }
  }
}

}  // namespace
