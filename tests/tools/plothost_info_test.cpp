// plothost run on plug-ins and modules that do not load: it says why in words, exits with 1 and
// leaves nothing behind, also for a cut-short library that the system would map and die on.
#include <gtest/gtest.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "run_process.h"

namespace {

namespace fs = test_support::fs;
using test_support::TempDir;
using tools_test::ProcessResult;

const std::string gen10 = "zarvo_qa100_en11_32_10";
const std::string tc11 = "zarvo_qa200_tc14_32_11";

// As root a file's mode does not keep the file from being read. While this lives, programs this
// thread starts run without root's powers (the system grants none at their start), so a file's
// mode counts for them as for any user. as_a_user() says whether it does.
class ChildrenAsAUser {
 public:
  ChildrenAsAUser() {
    if (::geteuid() != 0) return;
    saved_ = ::prctl(PR_GET_SECUREBITS);
    changed_ = saved_ >= 0 && ::prctl(PR_SET_SECUREBITS, saved_ | SECBIT_NOROOT) == 0;
  }
  ~ChildrenAsAUser() {
    if (changed_) ::prctl(PR_SET_SECUREBITS, saved_);
  }
  bool as_a_user() const { return ::geteuid() != 0 || changed_; }

 private:
  int saved_ = -1;
  bool changed_ = false;
};

class PlothostLoadFailure : public ::testing::Test {
 protected:
  PlothostLoadFailure() { fs::create_directory(temp_folder()); }

  fs::path temp_folder() const { return dir_ / "tmp"; }

  // Runs plothost in the test's folder with a fresh temporary folder of its own; a program that
  // would hang is stopped.
  ProcessResult run(const std::vector<std::string>& args) const {
    tools_test::ChildSetup setup;
    setup.temp_folder = temp_folder().string();
    setup.alarm_seconds = 60;
    return tools_test::run_plothost(args, dir_.path(), setup);
  }

  // A copy of a built file with only its first length bytes.
  void cut_copy(const fs::path& from, const std::string& to, std::size_t length) const {
    test_support::write_file(dir_ / to, test_support::read_file(from).substr(0, length));
  }

  std::vector<std::string> names_in(const fs::path& folder) const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }

  TempDir dir_;
};

TEST_F(PlothostLoadFailure, InfoSaysInWordsWhyThePluginDoesNotLoad) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;  // in the test's folder
    std::string plugin;
    std::string message;
  } cases[] = {
      {"no such file", [](const fs::path&) {}, "missing.tvk", "plothost: missing.tvk: no such file\n"},
      {"no such folder", [](const fs::path&) {}, "nowhere/x.tvk", "plothost: nowhere/x.tvk: no such file\n"},
      {"a text file", [](const fs::path& d) { test_support::write_file(d / "junk.tvk", "not a library"); }, "junk.tvk",
       "plothost: junk.tvk: not a plug-in (damaged or not a library)\n"},
      {"a folder", [](const fs::path& d) { fs::create_directory(d / "folder.tvk"); }, "folder.tvk", "plothost: folder.tvk: is a folder\n"},
      {"a library that is not a plug-in",
       [](const fs::path& d) { test_support::copy_into(test_support::build_path("drv/Z_KPLX01.DLL"), d / "module.tvk"); },
       "module.tvk", "plothost: module.tvk: not a plug-in (a library without the driver's class factory)\n"},
      {"a plug-in that may not be read",
       [](const fs::path& d) {
         test_support::copy_into(test_support::driver_plugin(gen10), d / "locked.tvk");
         fs::permissions(d / "locked.tvk", fs::perms::none);
       },
       "locked.tvk", "plothost: locked.tvk: Permission denied\n"},
      {"no companion library anywhere",
       [](const fs::path& d) { test_support::copy_into(test_support::driver_plugin(gen10), d / "alone" / (gen10 + ".tvk")); },
       "alone/" + gen10 + ".tvk",
       "message box: \"DLL not found: Zarvo_qa100_en11_32_10Res.dll\" (caption \"" + gen10 + "\")\n"
       "plothost: alone/" + gen10 + ".tvk: its companion library " + gen10 +
           "Res.dll did not load from beside it or from its language folder en\n"},
      // The loader would read "\\" as a folder separator and load pd/<variant>.tvk.
      {"a name the loader reads otherwise",
       [](const fs::path& d) { fs::copy(test_support::driver_folder(gen10), d / "pd"); }, "pd\\" + gen10 + ".tvk",
       "plothost: cannot use the plug-in " + (dir_.path() / ("pd\\" + gen10 + ".tvk")).string() +
           ": it holds \"\\\", a folder separator to the driver and its loader\n"},
      // A link to such a name: the file loaded is the one the link leads to, and so the name checked.
      {"a link to a name the loader reads otherwise",
       [](const fs::path& d) {
         test_support::copy_into(test_support::driver_plugin(gen10), d / ("x\\" + gen10 + ".tvk"));
         fs::create_symlink("x\\" + gen10 + ".tvk", d / "link.tvk");
       },
       "link.tvk",
       "plothost: cannot use the plug-in " + (dir_.path() / ("x\\" + gen10 + ".tvk")).string() +
           ": it holds \"\\\", a folder separator to the driver and its loader\n"},
  };
  const ChildrenAsAUser children;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(dir_.path());
    if (!children.as_a_user() && c.plugin == "locked.tvk") {
      std::fprintf(stderr, "skipped: plothost cannot be run here without root's power to read any file\n");
      continue;
    }
    ProcessResult result = run({"info", c.plugin});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.message);
  }
}

// Every command names the language folder beside the plug-in that holds its companion library, as
// the --language to give, which every command takes.
TEST_F(PlothostLoadFailure, EveryCommandNamesTheLanguageFolderThatHoldsTheCompanion) {
  test_support::copy_into(test_support::driver_plugin(tc11), dir_ / "drv" / (tc11 + ".tvk"));
  for (const std::string suffix : {"Res.dll", ".DRC"})
    test_support::copy_into(test_support::driver_folder(tc11) / "tc" / (tc11 + suffix), dir_ / "drv" / "tc" / (tc11 + suffix));
  test_support::write_file(dir_ / "a.conf", "media_size = UserDefined\nuser_size = 20, 10\n");
  test_support::write_file(dir_ / "a.pages", "page\n  dot 1 1\n");
  const std::string plugin = "drv/" + tc11 + ".tvk";
  const std::string absolute = (fs::canonical(dir_.path()) / plugin).string();
  const std::string why = ": its companion library " + tc11 +
                          "Res.dll did not load from beside it or from its language folder en; give --language tc\n";
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"info", plugin}, "plothost: " + plugin + why},
      {{"check", "a.conf", "a.pages", "--plugin", plugin}, "plothost: cannot load the plug-in " + absolute + why},
      {{"plot", "a.conf", "a.pages", "-o", "out.prn", "--plugin", plugin}, "plothost: cannot load the plug-in " + absolute + why},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    ProcessResult result = run(c.args);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.ends_with(c.message)) << result.err;
    // What it says to do works.
    std::vector<std::string> hinted = c.args;
    hinted.insert(hinted.end(), {"--language", "tc"});
    ProcessResult done = run(hinted);
    EXPECT_EQ(done.status, 0) << done.err;
  }
  EXPECT_EQ(run({"info", plugin, "tc"}).status, 0);
  EXPECT_EQ(run({"info", "--language", "tc", plugin}).status, 0);
}

// The paths info shows are written with '/', also the companion library's, which the driver loads
// by its Windows form.
TEST_F(PlothostLoadFailure, InfoShowsPathsWithSlashes) {
  ProcessResult result = run({"info", test_support::driver_plugin(tc11).string(), "tc"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string folder = fs::canonical(test_support::driver_folder(tc11)).string();
  for (const std::string& line : {"plug-in: " + folder + "/" + tc11 + ".tvk\n", "driver path: " + folder + "/" + tc11 + ".tvk\n",
                                 "companion library: " + folder + "/tc/" + tc11 + "Res.dll\n"})
    EXPECT_NE(result.out.find(line), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find('\\'), std::string::npos) << result.out;
}

// check and plot name the library they were given, and why it is no plug-in.
TEST_F(PlothostLoadFailure, ALibraryThatIsNotAPluginIsNamedByCheckAndPlot) {
  test_support::copy_into(test_support::build_path("drv/Z_KPLX01.DLL"), dir_ / "module.tvk");
  test_support::write_file(dir_ / "a.conf", "media_size = A4_Roll_Paper_Portrait\n");
  test_support::write_file(dir_ / "a.pages", "page\n");
  const std::string message = "plothost: cannot load the plug-in " + (fs::canonical(dir_.path()) / "module.tvk").string() +
                              ": not a plug-in (a library without the driver's class factory)\n";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"check", "a.conf", "a.pages", "--plugin", "module.tvk"},
                                               std::vector<std::string>{"plot", "a.conf", "a.pages", "-o", "out.prn", "--plugin", "module.tvk"}}) {
    SCOPED_TRACE(args[0]);
    ProcessResult result = run(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, message);
    EXPECT_FALSE(fs::exists(dir_ / "out.prn"));
  }
}

TEST_F(PlothostLoadFailure, ACutShortLibraryFailsCleanlyAndLeavesNothingBehind) {
  cut_copy(test_support::driver_plugin(gen10), "cut.tvk", 5000);
  for (const auto& module : fs::directory_iterator(test_support::build_path("drv")))
    test_support::copy_into(module.path(), dir_ / "modules" / module.path().filename());
  cut_copy(test_support::build_path("drv/Z_KPLX01.DLL"), "modules/Z_KPLX01.DLL", 5000);
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"info", {"info", "cut.tvk"}, "plothost: cut.tvk: not a plug-in (damaged or not a library)\n"},
      {"plot --plugin",
       {"plot", "-o", "out.prn", "--plugin", "cut.tvk"},
       "plothost: cannot load the plug-in " + (fs::canonical(dir_.path()) / "cut.tvk").string() +
           ": not a plug-in (damaged or not a library)\n"},
      {"plot --modules", {"plot", "-o", "out.prn", "--modules", "modules"}, "\"Z_KPLX01.DLL has not been installed.\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessResult result = run(c.args);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // No output, no temporary output beside it, no run folder in the temporary folder.
    EXPECT_EQ(names_in(dir_.path()), (std::vector<std::string>{"cut.tvk", "modules", "tmp"}));
    EXPECT_EQ(names_in(temp_folder()), std::vector<std::string>{});
  }
}

}  // namespace
