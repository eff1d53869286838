// plothost's command line as a process: help, version and misfits, inputs that cannot be read, and
// check refusing what plot refuses about the configuration, at the same place.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "run_process.h"

namespace {

using test_support::TempDir;
using tools_test::ProcessResult;
using tools_test::run_plothost;

// A page of 20 x 10 mm at 360 dpi.
constexpr const char* small_page = "media_source = P0\nmedia_size = UserDefined\nuser_size = 20, 10\nresolution = 360\n";
constexpr const char* one_dot = "page\n  dot 1 1\n";
const std::string usage = "usage: plothost info PLUGIN [LANGUAGE]\n";

class PlothostCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::write_file(dir_ / "c.conf", small_page);
    test_support::write_file(dir_ / "p.pages", one_dot);
    test_support::fs::create_directory(dir_ / "folder");
  }
  ProcessResult run(const std::vector<std::string>& args) const { return run_plothost(args, dir_.path()); }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : test_support::fs::directory_iterator(dir_.path())) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }

  TempDir dir_;
};

enum class Stream { out, err };

struct Case {
  std::vector<std::string> args;
  int status;
  Stream stream;     // where the text goes; the other stream stays empty
  std::string text;  // what the stream begins with; with status 1, all it holds
};

TEST_F(PlothostCommandLine, HelpVersionAndMisfitsGoWhereAUserLooks) {
  const Case cases[] = {
      {{"--help"}, 0, Stream::out, usage},
      {{"-h"}, 0, Stream::out, usage},
      {{"plot", "--help"}, 0, Stream::out, "usage: plothost plot "},
      {{"check", "c.conf", "p.pages", "-h"}, 0, Stream::out, "usage: plothost check "},
      {{"--version"}, 0, Stream::out, "plothost " PLOTHOST_VERSION "\n"},
      {{}, 2, Stream::err, usage},
      {{"plott"}, 2, Stream::err, "plothost: unknown command 'plott'\n" + usage},
      {{"plot", "--nope"}, 2, Stream::err, "plothost: unknown option --nope\n" + usage},
      {{"plot", "c.conf"}, 2, Stream::err, "plothost: plot takes a configuration file and a page file, or neither\n" + usage},
      {{"check", "c.conf"}, 2, Stream::err, "plothost: check takes a configuration file and a page file\n" + usage},
      {{"check", "c.conf", "p.pages", "-o", "out.prn"}, 2, Stream::err, "plothost: unknown option -o for check\n" + usage},
      // Neither standard output nor a file named "-".
      {{"plot", "c.conf", "p.pages", "-o", "-"}, 2, Stream::err,
       "plothost: -o -: printer data go to a named file, not to standard output\n" + usage},
      {{"info"}, 2, Stream::err, "plothost: info takes PLUGIN [LANGUAGE]\n" + usage},
      // SIGKILL cannot be caught, so it is no stop signal to try; a count starts at 1.
      {{"plot", "--interrupt-at-query", "3:KILL"}, 2, Stream::err,
       "plothost: --interrupt-at-query needs a number from 1 or end, optionally with :SIGNAL"},
      {{"plot", "--interrupt-at-picture", "0"}, 2, Stream::err,
       "plothost: --interrupt-at-picture needs a number from 1, optionally with :SIGNAL"},
      // The run's end is a moment of the queries only.
      {{"plot", "--interrupt-at-picture", "end"}, 2, Stream::err,
       "plothost: --interrupt-at-picture needs a number from 1, optionally with :SIGNAL"},
      {{"decode", "a.prn", "--pdf"}, 2, Stream::err, "plothost: decode takes FILE [--png]\n" + usage},
      // Inputs that cannot be read: the system's reason, and no place in a file never read.
      {{"check", "nope.conf", "p.pages"}, 1, Stream::err, "plothost: nope.conf: cannot be read: No such file or directory\n"},
      {{"check", "c.conf", "nope.pages"}, 1, Stream::err, "plothost: nope.pages: cannot be read: No such file or directory\n"},
      {{"plot", "nope.conf", "p.pages", "-o", "out.prn"}, 1, Stream::err,
       "plothost: nope.conf: cannot be read: No such file or directory\n"},
      {{"check", "folder", "p.pages"}, 1, Stream::err, "plothost: folder: is a folder\n"},
      {{"plot", "c.conf", "folder", "-o", "out.prn"}, 1, Stream::err, "plothost: folder: is a folder\n"},
      {{"plot", "p.pages", "c.conf", "-o", "out.prn"}, 1, Stream::err,
       "plothost: p.pages: looks like a page file; CONFIG comes first\n"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    ProcessResult result = run(c.args);
    EXPECT_EQ(result.status, c.status);
    const std::string& text = c.stream == Stream::out ? result.out : result.err;
    const std::string& other = c.stream == Stream::out ? result.err : result.out;
    if (c.status == 1)
      EXPECT_EQ(text, c.text);
    else
      EXPECT_EQ(text.substr(0, c.text.size()), c.text) << text;
    EXPECT_EQ(other, "");
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"c.conf", "folder", "p.pages"}));
}

// What plot refuses about a configuration, check refuses too, with the same message at the same
// place: the names against what the plug-in offers, and sizes and bounds as the host holds them.
TEST_F(PlothostCommandLine, CheckRefusesWhatPlotRefuses) {
  const std::pair<std::string, std::string> cases[] = {
      {"media_size = A4_Rol_Paper_Portrait\n",
       "c.conf:1:14: the driver offers no media size \"A4_Rol_Paper_Portrait\"; did you mean \"A4_Roll_Paper_Portrait\"?"},
      {"media_size = A4_Roll_Paper_Portrait\nresolution = 300\n",
       "c.conf:2:14: the colour setting offers no resolution of 300 dpi; it offers 360, 720 dpi"},
      {"media_size = A4_Roll_Paper_Portrait\ncolor = Sepia\n",
       "c.conf:2:9: the driver offers no colour setting \"Sepia\"; it offers \"256 Colors\", \"256 Shades of Gray\", "
       "\"True Color\", \"True Color Grays\", \"Monochrome\""},
      {"media_size = A4_Roll_Paper_Portrait\ncustom RASTER_ChangColor = true\n",
       "c.conf:2:8: the driver has no custom key \"RASTER_ChangColor\"; did you mean \"RASTER_ChangeColor\"?"},
      // Nothing near enough in a long list: no guess.
      {"media_size = A4_Roll_Paper_Portrait\ncustom Nope = 1\n", "c.conf:2:8: the driver has no custom key \"Nope\""},
      {"media_size = A4_Roll_Paper_Portrait\ncustom RASTER_ChangeColor = 7\n", "c.conf:2:29: RASTER_ChangeColor takes true or false"},
      {"media_size = A4_Roll_Paper_Portrait\ncustom Device_ID = true\n", "c.conf:2:20: Device_ID takes a number"},
      {"media_source = P1\nmedia_size = A4_Roll_Paper_Portrait\n",
       "c.conf:2:14: media size \"A4_Roll_Paper_Portrait\" is not offered by source P1 but by P0"},
      // Beyond single precision, or a page too small for a dot: the driver would refuse the page.
      {"media_size = UserDefined\nuser_size = 1e40, 10\n", "c.conf:2:13: width 1e40 out of range 1 to 100000"},
      {"media_size = UserDefined\nuser_size = 20, 0.01\n", "c.conf:2:17: height 0.01 out of range 1 to 100000"},
      {"media_size = UserDefined\nuser_size = 20, 10\nprintable_bounds = 0, 20, -4e38, 10\n",
       "c.conf:3:27: y0 -4e38 out of range -100000 to 100000"},
      {"media_size = A4_Roll_Paper_Portrait\nprintable_bounds = 0, 0.5, 0, 10\n",
       "c.conf:2:20: printable bounds need x0 < x1 and y0 < y1, at least 1 apart"},
      // check loads the configuration's plug-in, as plot does.
      {"plugin = none.tvk\nmedia_size = A4_Roll_Paper_Portrait\n", "cannot load the plug-in " + (dir_ / "none.tvk").string() + ": no such file"},
  };
  for (const auto& [config, message] : cases) {
    SCOPED_TRACE(config);
    test_support::write_file(dir_ / "c.conf", config);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"check", "c.conf", "p.pages"},
                                                 std::vector<std::string>{"plot", "c.conf", "p.pages", "-o", "out.prn"}}) {
      SCOPED_TRACE(args[0]);
      ProcessResult result = run(args);
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.err, "plothost: " + message + "\n");
      EXPECT_EQ(result.out, "");
    }
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"c.conf", "folder", "p.pages"}));
}

// What a command prints is its result: a standard output that cannot take it (a full disk) fails
// the command, which says so. A plot's result is its output file, written all the same.
TEST_F(PlothostCommandLine, AResultThatCannotBePrintedIsAFailure) {
  ASSERT_EQ(run({"plot", "c.conf", "p.pages", "-o", "job.prn"}).status, 0);
  const std::string plugin = test_support::driver_plugin("zarvo_qa100_en11_32_10").string();
  const std::vector<std::string> printing[] = {
      {"decode", "job.prn"}, {"info", plugin}, {"check", "c.conf", "p.pages"}, {"--help"}, {"--version"}};
  const std::string full = "plothost: cannot write the standard output: No space left on device\n";
  for (const auto& args : printing) {
    SCOPED_TRACE(args.front());
    tools_test::ChildSetup setup;
    setup.output = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    const ProcessResult result = run_plothost(args, dir_.path(), setup);
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_EQ(result.err, full);
  }
  tools_test::ChildSetup setup;
  setup.output = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  const ProcessResult plot = run_plothost({"plot", "c.conf", "p.pages", "-o", "again.prn"}, dir_.path(), setup);
  EXPECT_EQ(plot.status, 0) << plot;
  EXPECT_TRUE(test_support::fs::exists(dir_ / "again.prn"));
}

// The program and the plug-ins find their libraries by run paths of their own; none of them names
// the folder the user stands in, so a library there of a name the program needs is not loaded (here
// another library under the PNG library's name, whose functions the pictures need).
TEST_F(PlothostCommandLine, ALibraryInTheCurrentFolderIsNotLoaded) {
  test_support::copy_into(test_support::build_path("lib/liblumarix.so"), dir_ / PNG_LIBRARY_SONAME);
  const ProcessResult result = run({"plot", "c.conf", "p.pages", "-o", "job.prn", "--png"});
  EXPECT_EQ(result.status, 0) << result;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(test_support::fs::exists(dir_ / "job-1-1.png"));
}

// A configuration that fits: check says what the files hold, counted as a reader counts, and
// writes nothing; the plug-in and its language folder come from the command line as for plot.
TEST_F(PlothostCommandLine, CheckSaysWhatFitsAndWritesNothing) {
  const std::string french = test_support::driver_plugin("zarvo_qa100_fr13_32_11").string();
  const std::string french_page = std::string(small_page) + "color = \"Couleurs vraies\"\n";
  struct Fits {
    std::string config;
    std::string pages;
    std::vector<std::string> more;
    std::string out;
  };
  const Fits cases[] = {
      {small_page, one_dot, {},
       "c.conf: media P0 UserDefined, 360 dpi, True Color, 1 copy, 0 custom items\np.pages: 1 page, 1 primitive\n"},
      {std::string(small_page) + "copies = 2\ncustom RASTER_ChangeColor = true\n", "page\n  dot 1 1\n  dot 2 2\npage\n  clear\n", {},
       "c.conf: media P0 UserDefined, 360 dpi, True Color, 2 copies, 1 custom item\np.pages: 2 pages, 3 primitives\n"},
      {french_page, one_dot, {"--plugin", french, "--language", "fr"},
       "c.conf: media P0 UserDefined, 360 dpi, Couleurs vraies, 1 copy, 0 custom items\np.pages: 1 page, 1 primitive\n"},
  };
  for (const Fits& c : cases) {
    SCOPED_TRACE(c.config);
    test_support::write_file(dir_ / "c.conf", c.config);
    test_support::write_file(dir_ / "p.pages", c.pages);
    std::vector<std::string> args = {"check", "c.conf", "p.pages"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    ProcessResult result = run(args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
  }
  // The French plug-in finds its companion library only in its language folder.
  ProcessResult result = run({"check", "c.conf", "p.pages", "--plugin", french});
  EXPECT_EQ(result.status, 1) << result.out;
  EXPECT_EQ(names(), (std::vector<std::string>{"c.conf", "folder", "p.pages"}));
}

}  // namespace
