// plothost with a plug-in whose DRC file is broken or not a file: the program reports the driver's
// error and ends, leaving nothing behind, instead of crashing or waiting forever; and with one that
// lacks what plothost takes by default, it says what.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <sstream>

#include "run_process.h"
#include "test_support/sanitizer.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = test_support::fs;
using test_support::TempDir;
using tools_test::ProcessResult;

const std::string variant = "zarvo_qa100_en11_32_10";  // generation 10: the DRC file lies beside it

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
  // Runs plothost with its own temporary folder; a program that would wait forever, or (where the
  // sanitizer's shadow memory allows a limit) read until the memory runs out, is stopped, so the
  // fault shows as a failure instead of a hang.
  ProcessResult run(const std::vector<std::string>& args) const {
    tools_test::ChildSetup setup;
    setup.temp_folder = (dir_ / "temp").string();
    setup.address_space = test_support::under_address_sanitizer ? 0 : 4ul << 30;
    setup.alarm_seconds = 60;
    return tools_test::run_plothost(args, dir_.path(), setup);
  }

  TempDir dir_;
};

TEST_P(PlothostDrcFile, InfoReportsTheError) {
  ProcessResult result = run({"info", plugin()});
  EXPECT_EQ(result.status, 1) << result.out << result.err;
  EXPECT_NE(result.out.find("error 103 "), std::string::npos) << result.out;
  EXPECT_NE(result.out.find(GetParam().error), std::string::npos) << result.out;
}

TEST_P(PlothostDrcFile, PlotFailsWithTheErrorAndLeavesNothing) {
  ProcessResult result = run({"plot", "--plugin", plugin(), "-o", "out.prn"});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.err.find("plothost: driver error 103 "), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(GetParam().error), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(dir_ / "out.prn"));
  EXPECT_TRUE(temp_is_empty());
}

INSTANTIATE_TEST_SUITE_P(Drc, PlothostDrcFile, ::testing::ValuesIn(drc_cases),
                         [](const auto& info) { return std::to_string(info.index); });

// What plothost takes by what it is, when the DRC file does not offer it: the sample's A4 roll, and
// the true-colour setting and the resolution of 360 dpi that a configuration gets by default. Each
// is said in words, without a place in a file, as a default where it is one.
TEST(PlothostDrcFileWithout, TheSampleAndTheDefaultsSayWhatTheDriverDoesNotOffer) {
  TempDir dir;
  for (const char* suffix : {".tvk", "Res.dll"})
    test_support::copy_into(test_support::driver_folder(variant) / (variant + suffix), dir / "drv" / (variant + suffix));
  std::istringstream drc(test_support::read_file(test_support::driver_folder(variant) / (variant + ".DRC")));
  std::string without;
  for (std::string line; std::getline(drc, line);)
    if (line.find("A4_Roll_Paper_Portrait =") == std::string::npos && line.find("TrueColor =") == std::string::npos &&
        line.find("R360 =") == std::string::npos)
      without += line + "\n";
  test_support::write_file(dir / "drv" / (variant + ".DRC"), without);
  const std::string small_page = "media_size = UserDefined\nuser_size = 20, 10\nresolution = 720\n";
  test_support::write_file(dir / "no-colour.conf", small_page);
  test_support::write_file(dir / "no-resolution.conf", "media_size = UserDefined\nuser_size = 20, 10\ncolor = Monochrome\n");
  test_support::write_file(dir / "p.pages", "page\n  dot 1 1\n");
  const std::string plugin = (dir / "drv" / (variant + ".tvk")).string();
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"plot", "-o", "out.prn"}, "(built-in sample): the driver offers no paper of 210 x 297 mm from source P0"},
      {{"check", "no-colour.conf", "p.pages"},
       "no-colour.conf: the driver offers no true-colour setting (the default colour); it offers \"256 Colors\", "
       "\"256 Shades of Gray\", \"True Color Grays\", \"Monochrome\""},
      {{"check", "no-resolution.conf", "p.pages"},
       "no-resolution.conf: the colour setting offers no resolution of 360 dpi (the default); it offers 720 dpi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--plugin", plugin});
    ProcessResult result = tools_test::run_plothost(args, dir.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "plothost: " + c.message + "\n");
    EXPECT_FALSE(fs::exists(dir / "out.prn"));
  }
}

}  // namespace
