// plothost with a plug-in whose DRC file is broken or not a file: the program reports the driver's
// error and ends, leaving nothing behind, instead of crashing or waiting forever.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "test_support/temp_dir.h"

namespace {

namespace fs = test_support::fs;
using test_support::TempDir;

const std::string variant = "zarvo_qa100_en11_32_10";  // generation 10: the DRC file lies beside it

struct Finished {
  int status = -1;  // the exit status; 128 + n for signal n
  std::string out;
};

// Runs plothost in folder with TMPDIR set to temp, stdout and stderr together. A program that
// would wait forever is ended by an alarm long before the test runner gives up, so a fault shows as
// a failure (status 128 + SIGALRM) rather than a hang.
Finished run_guarded(const std::vector<std::string>& args, const fs::path& folder, const fs::path& temp) {
  std::string log = (folder / ".plothost.log").string();
  std::vector<std::string> words = {PLOTHOST_PROGRAM};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0 || ::chdir(folder.c_str()) != 0 ||
        ::setenv("TMPDIR", temp.c_str(), 1) != 0)
      ::_exit(126);
    ::alarm(60);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  Finished run;
  int wait_status = 0;
  if (pid < 0 || ::waitpid(pid, &wait_status, 0) != pid) return run;
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  run.out = test_support::read_file(log);
  fs::remove(log);
  return run;
}

std::string nested(int depth) {
  std::string text = "DPIA_directory { ";
  for (int i = 0; i < depth; ++i) text += "a { ";
  for (int i = 0; i < depth; ++i) text += "} ";
  return text + "}\n";
}

struct DrcCase {
  const char* what;
  std::function<void(const fs::path& drc)> make;
  const char* error;  // where and what of the driver error (error 103) that plothost reports
};

void PrintTo(const DrcCase& c, std::ostream* os) { *os << c.what; }

const DrcCase drc_cases[] = {
    {"nested 300,000 levels deep", [](const fs::path& drc) { test_support::write_file(drc, nested(300000)); },
     "where \"PM_Object::load\" what \"line 1: nodes nested deeper than 1000 levels\""},
    {"a link to an endless device", [](const fs::path& drc) { fs::create_symlink("/dev/zero", drc); },
     "where \"TV_RASTER_Plotter_Definition::initMetaCaps\" what \"DRC File\""},
    {"a named pipe", [](const fs::path& drc) { ASSERT_EQ(::mkfifo(drc.c_str(), 0600), 0); },
     "where \"TV_RASTER_Plotter_Definition::initMetaCaps\" what \"DRC File\""},
};

class PlothostDrcFile : public ::testing::TestWithParam<DrcCase> {
 protected:
  void SetUp() override {
    fs::create_directory(dir_ / "temp");
    for (const char* suffix : {".tvk", "Res.dll"})
      test_support::copy_into(test_support::driver_folder(variant) / (variant + suffix), dir_ / "drv" / (variant + suffix));
    GetParam().make(dir_ / "drv" / (variant + ".DRC"));
  }
  std::string plugin() const { return (dir_ / "drv" / (variant + ".tvk")).string(); }
  bool temp_is_empty() const { return fs::is_empty(dir_ / "temp"); }

  TempDir dir_;
};

TEST_P(PlothostDrcFile, InfoReportsTheError) {
  Finished run = run_guarded({"info", plugin()}, dir_.path(), dir_ / "temp");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("error 103 "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(GetParam().error), std::string::npos) << run.out;
}

TEST_P(PlothostDrcFile, PlotFailsWithTheErrorAndLeavesNothing) {
  Finished run = run_guarded({"plot", "--plugin", plugin(), "-o", "out.prn"}, dir_.path(), dir_ / "temp");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("plothost: driver error 103 "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(GetParam().error), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(dir_ / "out.prn"));
  EXPECT_TRUE(temp_is_empty());
}

INSTANTIATE_TEST_SUITE_P(Drc, PlothostDrcFile, ::testing::ValuesIn(drc_cases),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
