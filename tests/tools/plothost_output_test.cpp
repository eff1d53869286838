// What plothost plot guarantees about its output, tried as a process: every page reaches the file,
// a failed write fails the plot, only regular files are written, nothing is left behind on
// failure, allocation failure or a stop signal, and a finished file has the user's file mode.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "decode_command.h"
#include "image_file.h"
#include "output_file.h"
#include "plot_command.h"
#include "kplx/decode.h"
#include "run_process.h"
#include "test_support/held_pipe.h"
#include "test_support/sanitizer.h"

namespace {

namespace fs = test_support::fs;
using test_support::TempDir;
using tools_test::ChildSetup;
using tools_test::ProcessResult;
using tools_test::run_plothost;

// A page of 20 x 10 mm at 360 dpi.
constexpr const char* small_page = "media_source = P0\nmedia_size = UserDefined\nuser_size = 20, 10\nresolution = 360\n";
// Three pages, each with its dot at another column.
constexpr const char* three_pages =
    "page\n  dot 20 50 0xFFFF0000\n"
    "page\n  dot 120 50 0xFFFF0000\n"
    "page\n  dot 220 50 0xFFFF0000\n";

class PlothostOutput : public ::testing::Test {
 protected:
  PlothostOutput() { fs::create_directory(temp_folder()); }

  fs::path temp_folder() const { return dir_ / "tmp"; }
  ChildSetup setup() const {
    ChildSetup child;
    child.temp_folder = temp_folder().string();
    return child;
  }

  ProcessResult plot(const std::string& config, const std::string& pages, std::vector<std::string> more = {},
                     ChildSetup child = {}) {
    test_support::write_file(dir_ / "c.conf", config);
    test_support::write_file(dir_ / "p.pages", pages);
    std::vector<std::string> args = {"plot", "c.conf", "p.pages"};
    args.insert(args.end(), more.begin(), more.end());
    if (child.temp_folder.empty()) child.temp_folder = temp_folder().string();
    return run_plothost(args, dir_.path(), child);
  }

  kplx::decode::Stream decoded(const std::string& name) const {
    return kplx::decode::decode(std::string_view(test_support::read_file(dir_ / name)));
  }

  // The names in a folder, sorted.
  static std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }

  // Nothing is left but the inputs and the given names; no run folder in the temporary folder.
  void expect_nothing_left_but(std::vector<std::string> names) const {
    names.insert(names.end(), {"c.conf", "p.pages", "tmp"});
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names_in(dir_.path()), names);
    EXPECT_EQ(names_in(temp_folder()), std::vector<std::string>{});
  }

  TempDir dir_;
};

// Which column of the page holds the dot; -1 when none or more than one does.
int dot_column(const kplx::decode::Picture& picture) {
  int found = -1;
  for (int row = 0; row < picture.height; ++row)
    for (int column = 0; column < picture.width; ++column)
      if (picture.at(column, row)[1] == 0) {
        if (found >= 0 && found != column) return -1;
        found = column;
      }
  return found;
}

TEST_F(PlothostOutput, EveryPageAndEveryCopyReachesTheOutput) {
  struct Case {
    const char* name;
    std::string config;
    std::vector<std::string> more;
    const char* file;
    int copies_in_output;
  };
  const Case cases[] = {
      {"named file", std::string(small_page) + "plot_file_name = named.prn\n", {}, "named.prn", 1},
      {"named file, copies asked", std::string(small_page) + "copies = 2\nplot_file_name = named.prn\n", {}, "named.prn", 1},
      {"named file given by -o", std::string(small_page) + "plot_file_name = named.prn\n", {"-o", "out.prn"}, "out.prn", 1},
      // "-" is no standard output there: a file of that name beside the configuration.
      {"named file -", std::string(small_page) + "plot_file_name = -\n", {}, "-", 1},
      {"printer", small_page, {"-o", "out.prn"}, "out.prn", 1},
      {"printer, copies", std::string(small_page) + "copies = 2\n", {"-o", "out.prn"}, "out.prn", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::write_file(dir_ / c.file, "an older plot");
    ProcessResult result = plot(c.config, three_pages, c.more);
    ASSERT_EQ(result.status, 0) << result.err;
    kplx::decode::Stream stream = decoded(c.file);
    ASSERT_TRUE(stream.ok()) << stream.error;
    // One job a page, each page's copies right after it.
    ASSERT_EQ(stream.jobs.size(), 3u * c.copies_in_output);
    std::vector<int> columns;
    for (const auto& job : stream.jobs) {
      EXPECT_TRUE(job.complete_and_unchanged());
      ASSERT_EQ(job.pages.size(), 1u);
      columns.push_back(dot_column(job.pages[0].picture));
    }
    std::vector<int> expected;
    for (int column : {20, 120, 220}) expected.insert(expected.end(), c.copies_in_output, column);
    EXPECT_EQ(columns, expected);
    expect_nothing_left_but({c.file});
    fs::remove(dir_ / c.file);
  }
}

// Every path given means what the system meant by it when it was given, though the plot runs in a
// folder of its own that becomes the current one: a path through /proc/self/cwd names the user's
// folder, and "link/.." the folder above the link's target, not the folder that holds the link.
// The first page's picture is read again while the plot runs.
TEST_F(PlothostOutput, APathMeansWhatTheSystemMeantWhenItWasGiven) {
  const std::string variant = "zarvo_qa100_en11_32_10";
  const std::string plugin = variant + "/" + variant + ".tvk";
  fs::create_directories(dir_ / "real" / "inner");
  fs::create_directory_symlink("real/inner", dir_ / "link");
  fs::create_directory_symlink(test_support::driver_folder(variant), dir_ / "driver");
  fs::create_directory_symlink(test_support::build_path("drv"), dir_ / "modules");
  plothost::write_png((dir_ / "dot.png").string(), 1, 1, {0, 0, 0, 255});
  test_support::write_file(dir_ / "p.pages", "page\n  image 20 60 dot.png\npage\n  dot 120 50 0xFFFF0000\n");
  const std::vector<std::string> plot = {"plot", "c.conf", "p.pages"};
  const std::string here = "/proc/self/cwd/";
  struct Case {
    const char* name;
    std::string config;  // besides the page
    std::vector<std::string> args;
    std::string temporary_folder;  // TMPDIR; empty: tmp
    const char* written;
  };
  const Case cases[] = {
      {"-o", "", {"plot", "c.conf", "p.pages", "-o", here + "good.prn"}, "", "good.prn"},
      {"plot_file_name", "plot_file_name = " + here + "named.prn\n", plot, "", "named.prn"},
      {"page file", "", {"plot", "c.conf", here + "p.pages", "-o", "out.prn"}, "", "out.prn"},
      {"TMPDIR", "", {"plot", "c.conf", "p.pages", "-o", "out.prn"}, here + "tmp", "out.prn"},
      {"--plugin", "", {"plot", "c.conf", "p.pages", "-o", "out.prn", "--plugin", here + "driver/" + variant + ".tvk"}, "",
       "out.prn"},
      {"--modules", "", {"plot", "c.conf", "p.pages", "-o", "out.prn", "--modules", here + "modules"}, "", "out.prn"},
      {"-o through a link", "", {"plot", "c.conf", "p.pages", "-o", "link/../result.prn"}, "", "real/result.prn"},
      {"plugin through a link", "plugin = driver/../" + plugin + "\n", {"plot", "c.conf", "p.pages", "-o", "out.prn"}, "",
       "out.prn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::write_file(dir_ / c.written, "an older plot");
    test_support::write_file(dir_ / "c.conf", small_page + c.config);
    ChildSetup child = setup();
    if (!c.temporary_folder.empty()) child.temp_folder = c.temporary_folder;
    ProcessResult result = run_plothost(c.args, dir_.path(), child);
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_EQ(decoded(c.written).jobs.size(), 2u);
    fs::remove(dir_ / c.written);
    expect_nothing_left_but({"dot.png", "driver", "link", "modules", "real"});
    EXPECT_EQ(names_in(dir_ / "real"), std::vector<std::string>{"inner"});
  }
}

// The driver and the platform's loader take paths as wide text, where "\" is a folder separator and
// bytes that are not UTF-8 stand for U+FFFD: a path that holds either would be one file to the
// program and another to them. Such a path is refused at once, by name, with nothing made: the
// output (with "a\b" and "a/b" both there the driver's data went to a/b; "n\m" would be a folder
// made for it), the plug-in (a copy in pd/, which "-o pd/X.tvk" would replace; one in a folder whose
// name is not UTF-8 would be no file to the loader), the module set and the temporary folder.
TEST_F(PlothostOutput, APathThatTheDriverReadsOtherwiseIsRefusedByName) {
  const std::string variant = "zarvo_qa100_en11_32_10";
  fs::create_directories(dir_ / "a" / "b");
  fs::create_directory(dir_ / "a\\b");
  test_support::write_file(dir_ / "a\\b" / "out.prn", "an older plot");
  fs::create_directory(dir_ / "e\xfe");
  fs::create_directory(dir_ / ".x");
  fs::create_directory(dir_ / "t\xfe");
  for (const char* copy : {"pd", "q\xfe"}) fs::copy(test_support::driver_folder(variant), dir_ / copy);
  const std::string slash = "it holds \"\\\", a folder separator to the driver and its loader";
  const std::string bytes = "it holds bytes that are not UTF-8 text, which the driver and its loader read as other characters";
  const struct {
    std::vector<std::string> more;
    std::string temporary_folder;  // empty: tmp
    std::string refused;
  } cases[] = {
      {{"-o", "a\\b/out.prn"}, "", "the output " + (dir_ / "a\\b/out.prn").string() + ": " + slash},
      {{"-o", "n\\m/out.prn"}, "", "the output " + (dir_ / "n\\m/out.prn").string() + ": " + slash},
      {{"-o", "x\\y.prn", "--png"}, "", "the output " + (dir_ / "x\\y.prn").string() + ": " + slash},
      {{"-o", "bad\xff.prn"}, "", "the output " + (dir_ / "bad\xff.prn").string() + ": " + bytes},
      {{"-o", "e\xfe/x.prn"}, "", "the output " + (dir_ / "e\xfe/x.prn").string() + ": " + bytes},
      {{"-o", "pd/" + variant + ".tvk", "--plugin", "pd\\" + variant + ".tvk"}, "",
       "the plug-in " + (dir_ / ("pd\\" + variant + ".tvk")).string() + ": " + slash},
      {{"-o", "out.prn", "--plugin", "q\xfe/" + variant + ".tvk"}, "",
       "the plug-in " + (dir_ / ("q\xfe/" + variant + ".tvk")).string() + ": " + bytes},
      {{"-o", "out.prn", "--modules", "m\\n"}, "", "the module set " + (dir_ / "m\\n").string() + ": " + slash},
      {{"-o", "out.prn"}, (dir_ / "t\xfe").string(), "the temporary folder " + (dir_ / "t\xfe").string() + ": " + bytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    ChildSetup child = setup();
    if (!c.temporary_folder.empty()) child.temp_folder = c.temporary_folder;
    ProcessResult result = plot(small_page, three_pages, c.more, child);
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "plothost: cannot use " + c.refused + "\n");
    EXPECT_EQ(test_support::read_file(dir_ / "a\\b" / "out.prn"), "an older plot");
    EXPECT_EQ(names_in(dir_ / "a"), std::vector<std::string>{"b"});
    EXPECT_EQ(names_in(dir_ / "a" / "b"), std::vector<std::string>{});
    EXPECT_EQ(names_in(dir_ / "e\xfe"), std::vector<std::string>{});
    EXPECT_EQ(names_in(dir_ / ".x"), std::vector<std::string>{});
    EXPECT_EQ(names_in(dir_ / "pd"), names_in(test_support::driver_folder(variant)));
    EXPECT_EQ(test_support::read_file(dir_ / "pd" / (variant + ".tvk")),
              test_support::read_file(test_support::driver_folder(variant) / (variant + ".tvk")));
    EXPECT_EQ(names_in(dir_ / "t\xfe"), std::vector<std::string>{});
    expect_nothing_left_but({".x", "a", "a\\b", "e\xfe", "pd", "q\xfe", "t\xfe"});
  }
}

// A page with an image of noise, which the printer data cannot make smaller, of at least the given
// number of bytes.
std::string noise_page(const fs::path& folder, std::uintmax_t bytes) {
  const int side = static_cast<int>(std::sqrt(bytes / 3.0)) + 64;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4, 255);
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < rgba.size(); ++i)
    if (i % 4 != 3) rgba[i] = static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 16);
  plothost::write_png((folder / "noise.png").string(), side, side, rgba);
  return "page\n  image 0 " + std::to_string(side) + " noise.png\n";
}

// A write beyond the file-size limit fails as on a full disk, wherever the program writes: the
// printer data (to a named file or spooled), the module set it copies for the plot, the pictures.
// The child's SIGXFSZ is left as a shell leaves it, so that a program that does not see to it is
// killed by the signal.
TEST_F(PlothostOutput, AFileSizeLimitFailsTheWriteAndKeepsTheOlderFile) {
  // Above it, the program copies its module set and writes its messages, but not the output.
  const std::uintmax_t above_modules = fs::file_size(test_support::build_path("drv/Z_KPLX01.DLL")) + 4096;
  const std::string pages = noise_page(dir_.path(), 2 * above_modules);
  const std::string page = "media_source = P0\nmedia_size = UserDefined\nuser_size = 300, 300\nresolution = 360\n";
  ProcessResult made = plot(page, pages, {"-o", "noise.prn"});
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string too_large = std::strerror(EFBIG);
  struct Case {
    const char* name;
    std::string config;
    std::vector<std::string> command;  // after the configuration and page files are written
    std::uintmax_t limit;
    const char* file;  // its older content stays
    std::string message;
  };
  const Case cases[] = {
      {"named file", page + "plot_file_name = out.prn\n", {"plot", "c.conf", "p.pages", "-o", "out.prn"}, above_modules,
       "out.prn", "plothost: cannot write " + (dir_ / "out.prn").string() + ": " + too_large},
      {"printer spool", page, {"plot", "c.conf", "p.pages", "-o", "out.prn"}, above_modules, "out.prn",
       "plothost: cannot write " + (dir_ / "out.prn").string() + ": " + too_large},
      {"module set", page, {"plot", "c.conf", "p.pages", "-o", "out.prn"}, 50 << 10, "out.prn",
       "plothost: cannot copy the printer-output module set to " + (temp_folder() / "plothost-").string()},
      {"picture", page, {"decode", "noise.prn", "--png"}, 50 << 10, "noise-1-1.png",
       "plothost: cannot write noise-1-1.png: " + too_large},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::write_file(dir_ / "c.conf", c.config);
    test_support::write_file(dir_ / c.file, "an older file");
    ChildSetup child = setup();
    child.file_size = c.limit;
    ProcessResult result = run_plothost(c.command, dir_.path(), child);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(too_large), std::string::npos) << result.err;
    EXPECT_EQ(result.out.find("output "), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("picture "), std::string::npos) << result.out;
    EXPECT_EQ(test_support::read_file(dir_ / c.file), "an older file");
    expect_nothing_left_but({c.file, "noise.png", "noise.prn"});
    fs::remove(dir_ / c.file);
  }
}

// A place for the output that is not a regular file, made where the output goes.
struct NonFile {
  const char* name;
  bool (*make)(const fs::path&);  // false: it cannot be made here
  const char* what;
};

void PrintTo(const NonFile& c, std::ostream* os) { *os << c.name; }

class PlothostOutputNonFile : public PlothostOutput, public ::testing::WithParamInterface<NonFile> {};

TEST_P(PlothostOutputNonFile, IsNeverWritten) {
  const NonFile& c = GetParam();
  test_support::write_file(dir_ / "target.prn", "the link's target");
  const fs::path out = dir_ / "out.prn";
  if (!c.make(out)) GTEST_SKIP() << c.name << " cannot be made here: " << std::strerror(errno);
  struct stat before {};
  ASSERT_EQ(::lstat(out.c_str(), &before), 0);
  // The plug-in does not exist: the refusal must come before it is loaded.
  ProcessResult result = plot(small_page, three_pages, {"-o", "out.prn", "--plugin", "missing.tvk"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("plothost: cannot write " + out.string() + ": it is " + c.what + ", not a regular file"),
            std::string::npos)
      << result.err;
  struct stat after {};
  ASSERT_EQ(::lstat(out.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(test_support::read_file(dir_ / "target.prn"), "the link's target");
  expect_nothing_left_but({"out.prn", "target.prn"});
}

const NonFile non_files[] = {
    {"folder", [](const fs::path& p) { return ::mkdir(p.c_str(), 0700) == 0; }, "a folder"},
    {"FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; }, "a FIFO"},
    // Needs the right to make devices, which an unprivileged user lacks.
    {"device", [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; }, "a device"},
    {"symbolic link", [](const fs::path& p) { return ::symlink("target.prn", p.c_str()) == 0; }, "a symbolic link"},
};
INSTANTIATE_TEST_SUITE_P(NotARegularFile, PlothostOutputNonFile, ::testing::ValuesIn(non_files),
                         [](const ::testing::TestParamInfo<NonFile>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

TEST_F(PlothostOutput, AFailedPlotRemovesTheFoldersItMadeForTheOutput) {
  fs::create_directories(dir_ / "kept" / "full");
  test_support::write_file(dir_ / "kept" / "full" / "other.prn", "another file");
  fs::create_directory(dir_ / "empty");
  struct Case {
    const char* output;
    std::vector<std::string> left;  // what the folder holds afterwards
  };
  const Case cases[] = {
      {"new/deeper/out.prn", {"empty", "kept"}},
      {"kept/new/out.prn", {"empty", "kept"}},
      {"empty/new/out.prn", {"empty", "kept"}},  // a folder that was there stays, even empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    ProcessResult result = plot(small_page, three_pages, {"-o", c.output, "--modules", "empty"});
    EXPECT_EQ(result.status, 1) << result.err;
    std::vector<std::string> left = c.left;
    left.insert(left.end(), {"c.conf", "p.pages", "tmp"});
    std::sort(left.begin(), left.end());
    EXPECT_EQ(names_in(dir_.path()), left);
    EXPECT_EQ(names_in(dir_ / "kept"), std::vector<std::string>{"full"});
    EXPECT_EQ(names_in(dir_ / "empty"), std::vector<std::string>{});
    EXPECT_EQ(names_in(temp_folder()), std::vector<std::string>{});
  }
  // A plot that succeeds keeps them.
  ProcessResult result = plot(small_page, three_pages, {"-o", "new/deeper/out.prn"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(fs::is_regular_file(dir_ / "new" / "deeper" / "out.prn"));
}

// A white RGB picture whose rows come in the seven passes of an interlaced PNG.
void write_interlaced_white_png(const std::string& path, int side) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  ASSERT_TRUE(file);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  ASSERT_TRUE(info);
  std::vector<png_byte> row(static_cast<std::size_t>(side) * 3, 255);
  png_init_io(png, file.get());
  png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int pass = png_set_interlace_handling(png); pass > 0; --pass)
    for (int y = 0; y < side; ++y) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

TEST_F(PlothostOutput, OutOfMemoryIsAMessageInEveryCommand) {
  if (test_support::under_address_sanitizer) GTEST_SKIP() << test_support::address_limit_skip_reason;
  // Printer data of a page of 594 x 841 mm: its picture takes some 400 MB.
  ProcessResult made = plot("media_source = P0\nmedia_size = UserDefined\nuser_size = 594, 841\nresolution = 360\n",
                            "page\n  polygon 0 0  8000 0  8000 11000  0 11000\n", {"-o", "big.prn"});
  ASSERT_EQ(made.status, 0) << made.err;
  // A page with an image of 4500 x 4500 pixels, some 80 MB once read: interlaced, so held whole.
  write_interlaced_white_png((dir_ / "white.png").string(), 4500);
  test_support::write_file(dir_ / "c.conf", small_page);
  test_support::write_file(dir_ / "p.pages", "page\n  image 0 4500 white.png\n");
  const std::vector<std::string> commands[] = {
      {"decode", "big.prn", "--png"},
      {"check", "c.conf", "p.pages"},
      {"plot", "c.conf", "p.pages", "-o", "out.prn"},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0]);
    ChildSetup child = setup();
    child.address_space = 64ul << 20;
    ProcessResult result = run_plothost(command, dir_.path(), child);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find("plothost: out of memory"), std::string::npos) << result.err;
    expect_nothing_left_but({"big.prn", "white.png"});
  }
}

// A second Ctrl-C and every other signal whose default action ends the program end it from a
// signal handler, where no destructor runs: the temporary output, the folders made for it (twenty
// of them here) and the run folder with the module set and the copy file in it go all the same. Each
// signal comes in the second page, after the first page's printer data were written (a page of this
// plot asks some 144 times for a cancel). The program ends by exiting with 128 + the signal: a
// program killed by the signal would have removed nothing.
TEST_F(PlothostOutput, AStopSignalDuringThePlotLeavesNothingBehind) {
  const auto at_query = [](int signal) { return "200:" + std::to_string(signal); };
  struct Case {
    const char* name;
    std::vector<std::string> signals;  // --interrupt-at-query values
    int signal;
  };
  const Case cases[] = {
      {"SIGTERM", {"200:TERM"}, SIGTERM},
      {"SIGHUP", {"200:HUP"}, SIGHUP},
      {"SIGINT twice", {"200", "200:INT"}, SIGINT},
      {"SIGQUIT", {"200:QUIT"}, SIGQUIT},
      {"SIGPIPE", {"200:PIPE"}, SIGPIPE},
      {"SIGALRM", {"200:ALRM"}, SIGALRM},
      {"SIGUSR1", {"200:USR1"}, SIGUSR1},
      {"SIGUSR2", {"200:USR2"}, SIGUSR2},
      {"SIGXCPU", {"200:XCPU"}, SIGXCPU},
      {"SIGVTALRM", {"200:VTALRM"}, SIGVTALRM},
      {"SIGPROF", {"200:PROF"}, SIGPROF},
      {"SIGIO", {"200:IO"}, SIGIO},
      {"SIGPWR", {"200:PWR"}, SIGPWR},
      {"SIGSTKFLT", {"200:STKFLT"}, SIGSTKFLT},
      {"SIGRTMIN", {at_query(SIGRTMIN)}, SIGRTMIN},
      {"SIGRTMAX", {at_query(SIGRTMAX)}, SIGRTMAX},
  };
  std::string deep;
  for (int level = 1; level <= 20; ++level) deep += "new" + std::to_string(level) + "/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> more = {"-o", deep + "out.prn"};
    for (const std::string& s : c.signals) more.insert(more.end(), {"--interrupt-at-query", s});
    ProcessResult result = plot(small_page, three_pages, more);
    EXPECT_EQ(result.killed_by, 0) << result;
    EXPECT_EQ(result.status, 128 + c.signal) << result;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.find("plot cancelled"), std::string::npos) << result.err;  // it did not end its own way
    expect_nothing_left_but({});
  }
}

// A signal ignored when the program started (nohup, a background job of a script) stays ignored.
TEST_F(PlothostOutput, ASignalIgnoredAtTheStartStaysIgnored) {
  ChildSetup child = setup();
  child.ignored = {SIGHUP, SIGINT};
  const std::vector<std::string> more = {"-o", "out.prn", "--interrupt-at-query", "200:HUP",
                                         "--interrupt-at-query", "201"};
  ProcessResult result = plot(small_page, three_pages, more, child);
  EXPECT_EQ(result.status, 0) << result;
  EXPECT_EQ(decoded("out.prn").jobs.size(), 3u);
  expect_nothing_left_but({"out.prn"});
}

volatile std::sig_atomic_t ticks = 0;
extern "C" void count_tick(int) { ticks = ticks + 1; }
extern "C" void count_tick_with_information(int, siginfo_t*, void*) { ticks = ticks + 1; }

// A stop signal that has a handler when the program starts (a profiler's SIGPROF, set before main;
// a handler given with SA_SIGINFO) keeps it, and one at its default action stops the program.
// Tried in a child that sets itself up as main does: a handler set there is one set before main.
TEST(PlothostStopSignals, AHandlerSetBeforeTheStartStays) {
  EXPECT_EXIT(
      {
        std::signal(SIGPROF, count_tick);
        struct sigaction with_information {};
        with_information.sa_sigaction = count_tick_with_information;
        with_information.sa_flags = SA_SIGINFO;
        sigaction(SIGUSR1, &with_information, nullptr);
        std::signal(SIGTERM, SIG_DFL);
        plothost::set_up_process();
        for (int signal : {SIGPROF, SIGPROF, SIGUSR1}) std::raise(signal);
        if (ticks == 3) std::raise(SIGTERM);
        std::exit(0);
      },
      ::testing::ExitedWithCode(128 + SIGTERM), "");
}

// Messages to a pipe that nobody reads any more (plot ... 2>&1 | head -c 1) stop the program as
// any stop signal does: the first progress line raises SIGPIPE.
TEST_F(PlothostOutput, AClosedStderrPipeStopsThePlotAndLeavesNothingBehind) {
  ChildSetup child = setup();
  child.stderr_closed = true;
  ProcessResult result = plot(small_page, three_pages, {"-o", "new/out.prn", "--progress"}, child);
  EXPECT_EQ(result.killed_by, 0) << result;
  EXPECT_EQ(result.status, 128 + SIGPIPE) << result;
  expect_nothing_left_but({});
}

// A Ctrl-C that comes once the driver has asked its last cancel question, before the output is in
// place, cancels the plot all the same: nothing is written (the older output stays, no picture) and
// the exit status is 130. Another stop signal there ends the program at once, as anywhere.
TEST_F(PlothostOutput, AStopAfterTheDriversLastCancelQuestionWritesNothing) {
  const struct {
    const char* at_end;
    int status;
    const char* err;
  } cases[] = {
      {"end", 130, "plothost: plot cancelled; no output written\n"},
      {"end:INT", 130, "plothost: plot cancelled; no output written\n"},
      {"end:TERM", 128 + SIGTERM, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at_end);
    test_support::write_file(dir_ / "out.prn", "an older plot");
    ProcessResult result =
        plot(small_page, three_pages, {"-o", "out.prn", "--png", "--interrupt-at-query", c.at_end});
    EXPECT_EQ(result.killed_by, 0) << result;
    EXPECT_EQ(result.status, c.status) << result;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(test_support::read_file(dir_ / "out.prn"), "an older plot");
    expect_nothing_left_but({"out.prn"});
  }
}

// Once the plot has ended, Ctrl-C and the other stop signals end the program at once while the
// pictures of --png are written: the picture that was about to be put in place is removed, those
// before it stay, and so does the output, which was complete.
TEST_F(PlothostOutput, AStopSignalWhileThePicturesAreWrittenRemovesThePictureBeingWritten) {
  const struct {
    const char* at_picture;
    int signal;
  } cases[] = {{"2", SIGINT}, {"2:TERM", SIGTERM}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at_picture);
    ProcessResult result =
        plot(small_page, three_pages, {"-o", "out.prn", "--png", "--interrupt-at-picture", c.at_picture});
    EXPECT_EQ(result.killed_by, 0) << result;
    EXPECT_EQ(result.status, 128 + c.signal) << result;
    EXPECT_EQ(decoded("out.prn").jobs.size(), 3u);
    expect_nothing_left_but({"out.prn", "out-1-1.png"});
    for (const char* name : {"out.prn", "out-1-1.png"}) fs::remove(dir_ / name);
  }
}

// An output that is one of the plot's inputs is refused before anything is written, however it is
// named: another spelling, a symbolic or a hard link, a path through folders that do not exist yet
// ("new/../c.conf" is c.conf once new is made: the output is looked at in the folder it is written
// in, once its folders are made, and the folders made go again), by -o or by plot_file_name. The
// plug-in is one of small files beside its companion library and DRC file (here in the language
// folder fr, given by --language), not a real one: the plot stops before loading it.
TEST_F(PlothostOutput, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
  const std::map<std::string, std::string> inputs = {
      {"c.conf", small_page},
      {"named.conf", std::string(small_page) + "plot_file_name = new/../p.pages\n"},
      {"p.pages", "page\n  image 0 10 dot.pbm\n"},
      {"dot.pbm", "P1\n1 1\n1\n"},
      {"drivers/p.tvk", "a plug-in"},
      {"drivers/pRes.dll", "its companion library"},
      {"drivers/fr/pRes.dll", "its companion library in French"},
      {"drivers/fr/p.DRC", "its DRC file"},
      {"modules/Z_KPLX01.DLL", "a module"},
  };
  for (const auto& [name, content] : inputs) {
    fs::create_directories((dir_ / name).parent_path());
    test_support::write_file(dir_ / name, content);
  }
  fs::create_symlink("p.pages", dir_ / "link.pages");
  fs::create_hard_link(dir_ / "drivers/fr/p.DRC", dir_ / "hard.prn");
  // An input that the plot names by its absolute path.
  const auto at = [&](const char* what, const char* name) { return std::string(what) + " " + (dir_ / name).string(); };
  const struct {
    const char* output;  // by -o; empty: named.conf's plot_file_name
    std::string input;
  } cases[] = {
      {"./c.conf", "the configuration c.conf"},
      {"new/../c.conf", "the configuration c.conf"},
      {"", "the page file p.pages"},
      {"new/sub/../../dot.pbm", "the picture dot.pbm"},
      {"new/../drivers/p.tvk", at("the plug-in", "drivers/p.tvk")},
      {"new/../drivers/pRes.dll", at("the plug-in's companion library", "drivers/pRes.dll")},
      {"drivers/new/../fr/p.DRC", at("the plug-in's DRC file", "drivers/fr/p.DRC")},
      {"new/../modules/Z_KPLX01.DLL", at("the module set's file", "modules/Z_KPLX01.DLL")},
      {"p.pages", "the page file p.pages"},
      {"link.pages", "the page file p.pages"},
      {"modules/../dot.pbm", "the picture dot.pbm"},
      {"drivers//p.tvk", at("the plug-in", "drivers/p.tvk")},
      {"drivers/pRes.dll", at("the plug-in's companion library", "drivers/pRes.dll")},
      {"drivers/fr/./pRes.dll", at("the plug-in's companion library", "drivers/fr/pRes.dll")},
      {"hard.prn", at("the plug-in's DRC file", "drivers/fr/p.DRC")},
      {"modules/Z_KPLX01.DLL", at("the module set's file", "modules/Z_KPLX01.DLL")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const bool named = *c.output == '\0';
    std::vector<std::string> args = {"plot", named ? "named.conf" : "c.conf", "p.pages", "--plugin", "drivers/p.tvk",
                                     "--language", "fr", "--modules", "modules", "--png"};
    if (!named) args.insert(args.end(), {"-o", c.output});
    ProcessResult result = run_plothost(args, dir_.path(), setup());
    EXPECT_EQ(result.status, 1) << result;
    const std::string output = fs::absolute(dir_ / (named ? "p.pages" : c.output)).lexically_normal().string();
    EXPECT_EQ(result.err, "plothost: cannot write " + output + ": it is " + c.input + ", an input\n");
    for (const auto& [name, content] : inputs) EXPECT_EQ(test_support::read_file(dir_ / name), content) << name;
    expect_nothing_left_but({"dot.pbm", "drivers", "hard.prn", "link.pages", "modules", "named.conf"});
    EXPECT_EQ(names_in(dir_ / "drivers"), (std::vector<std::string>{"fr", "p.tvk", "pRes.dll"}));
  }
}

// A picture never takes the output's name or an input's: the sample's picture is its output's name
// with the extension .png, and those of --png are <stem>-<job>-<page>.png beside the output, which
// may be a picture the pages use or a link to another input. Such a plot is refused before
// anything is written.
TEST_F(PlothostOutput, APictureThatWouldReplaceTheOutputOrAnInputIsRefused) {
  test_support::write_file(dir_ / "c.conf", small_page);
  plothost::write_png((dir_ / "out-1-1.png").string(), 1, 1, {0, 0, 0, 255});
  const std::string picture = test_support::read_file(dir_ / "out-1-1.png");
  test_support::write_file(dir_ / "p.pages", "page\n  image 0 10 out-1-1.png\n");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"plot", "-o", "s.png"},
       "cannot write the picture " + (dir_ / "s.png").string() + ": it is the output's own name"},
      {{"plot", "c.conf", "p.pages", "-o", "out.prn", "--png"},
       "cannot write the picture " + (dir_ / "out-1-1.png").string() + ": it is the picture out-1-1.png, an input"},
      {{"plot", "c.conf", "p.pages", "-o", "sub/../chart.prn", "--png"},
       "cannot write the picture " + (dir_ / "chart-1-1.png").string() + ": it is the page file p.pages, an input"},
  };
  fs::create_hard_link(dir_ / "p.pages", dir_ / "chart-1-1.png");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ProcessResult result = run_plothost(c.args, dir_.path(), setup());
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_EQ(result.err, "plothost: " + c.message + "\n");
    EXPECT_EQ(test_support::read_file(dir_ / "out-1-1.png"), picture);
    expect_nothing_left_but({"out-1-1.png", "chart-1-1.png"});
  }
}

// A picture whose name cannot be made is found before the plot, not once the output is written:
// a folder or a FIFO of a picture's name (of any page), or an output's name so long that a
// picture's name is too long. The plot is refused with the reason, and nothing is written.
TEST_F(PlothostOutput, APictureWhoseNameCannotBeMadeIsRefusedBeforeThePlot) {
  fs::create_directory(dir_ / "folder-1-1.png");
  test_support::HeldPipe pipe(dir_ / "fifo-3-1.png");
  const std::string long_stem(240, 'o');  // its output's temporary name fits, a picture's does not
  const struct {
    std::string output;
    std::string message;
  } cases[] = {
      {"folder.prn", (dir_ / "folder-1-1.png").string() + ": it is a folder, not a regular file"},
      {"fifo.prn", (dir_ / "fifo-3-1.png").string() + ": it is a FIFO, not a regular file"},
      {long_stem + ".prn", (dir_ / (long_stem + "-3-1.png")).string() + ": " + std::strerror(ENAMETOOLONG)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    ProcessResult result = plot(small_page, three_pages, {"-o", c.output, "--png"});
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_EQ(result.err, "plothost: cannot write the picture " + c.message + "\n");
    EXPECT_EQ(result.out, "");
    expect_nothing_left_but({"fifo-3-1.png", "folder-1-1.png"});
  }
  EXPECT_TRUE(pipe.still_there());
}

// A name that ends in "/", "/." or "/.." names a folder: refused at once, with no folder made.
TEST_F(PlothostOutput, AnOutputNameEndingInASlashIsRefusedAtOnce) {
  for (const char* output : {"newdir/", "new/deeper/", "newdir/.", "new/deeper/.."}) {
    SCOPED_TRACE(output);
    ProcessResult result = plot(small_page, three_pages, {"-o", output});
    EXPECT_EQ(result.status, 1) << result;
    const std::string named = (dir_ / output).string();
    EXPECT_EQ(result.err, "plothost: cannot write " + named + ": a name that ends in /, /. or /.. names a folder\n");
    expect_nothing_left_but({});
  }
}

// The run folder goes into TMPDIR, or /tmp when it is not set or empty; one that cannot hold it is
// named with the system's reason.
TEST_F(PlothostOutput, TheTemporaryFolderIsNamedWhenTheRunFolderCannotBeMadeThere) {
  test_support::write_file(dir_ / "file", "");
  const std::string cannot_make = "cannot make a folder in the temporary folder ";
  const struct {
    std::string variable;
    std::string message;  // empty: the plot succeeds
  } cases[] = {
      {"TMPDIR=" + (dir_ / "none").string(),
       cannot_make + (dir_ / "none").string() + " (TMPDIR): " + std::strerror(ENOENT)},
      {"TMPDIR=file",
       cannot_make + (dir_ / "file").string() + " (TMPDIR): " + std::strerror(ENOTDIR)},
      {"TMPDIR=", ""},
      {"TMPDIR", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable);
    ChildSetup child;
    child.environment = {c.variable};
    ProcessResult result = plot(small_page, three_pages, {"-o", "out.prn"}, child);
    if (c.message.empty()) {
      EXPECT_EQ(result.status, 0) << result;
      expect_nothing_left_but({"file", "out.prn"});
      fs::remove(dir_ / "out.prn");
      continue;
    }
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_EQ(result.err, "plothost: " + c.message + "\n");
    expect_nothing_left_but({"file"});
  }
}

// What the stop signals' cleanup could not keep is refused before anything is made: a path too
// long for the table, and any path while the table is full.
TEST(PlothostPendingFile, APathThatCannotBeKeptIsRefusedBeforeTheFileIsMade) {
  TempDir dir;
  const auto expect_refused = [&](const fs::path& path, const std::string& reason) {
    SCOPED_TRACE(reason);
    try {
      plothost::PendingFile file(path.string());
      ADD_FAILURE() << "made " << file.temporary();
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 0);
  };
  expect_refused(dir / (std::string(200, 'a') + "/" + std::string(4000, 'b')), std::strerror(ENAMETOOLONG));
  std::vector<std::unique_ptr<plothost::PendingEntry>> taken;
  try {
    while (taken.size() < 1000) taken.push_back(std::make_unique<plothost::PendingEntry>(plothost::Pending::file, "x"));
  } catch (const std::runtime_error&) {
  }
  ASSERT_LT(taken.size(), 1000u);
  expect_refused(dir / "out.prn", "too many files pending at once");
  taken.pop_back();
  plothost::PendingFile file((dir / "out.prn").string());
  EXPECT_TRUE(fs::exists(file.temporary()));
}

// A file is put in place in the folder it was made in, opened once: the folder whose name was
// checked. Moved away meanwhile, with another folder made under its old name, the folder opened
// gets the file, and the new one nothing.
TEST(PlothostPendingFile, IsPutInPlaceInTheFolderItWasMadeIn) {
  TempDir dir;
  fs::create_directory(dir / "a");
  plothost::PendingFile file((dir / "a/out.prn").string());
  file.write("printer data");
  fs::rename(dir / "a", dir / "moved");
  fs::create_directory(dir / "a");
  EXPECT_EQ(file.size(), 12u);
  file.commit();
  EXPECT_EQ(test_support::read_file(dir / "moved/out.prn"), "printer data");
  EXPECT_TRUE(fs::is_empty(dir / "a"));
}

// A page's picture too goes into the file made, not to what its path leads to by the time it is
// written: nothing is left in the folder now at that path.
TEST(PlothostPendingFile, APagePictureIsWrittenIntoTheFileMade) {
  TempDir dir;
  fs::create_directory(dir / "a");
  plothost::PendingFile file((dir / "a/page.png").string());
  fs::rename(dir / "a", dir / "moved");
  fs::create_directory(dir / "a");
  kplx::decode::Picture picture;
  picture.width = 3;
  picture.height = 2;
  picture.rgba.assign(3 * 2 * 4, 0x80);
  plothost::write_page_picture(file, picture);
  EXPECT_TRUE(fs::is_empty(dir / "a"));
  const plothost::RasterImage written = plothost::read_image((dir / "moved/page.png").string());
  EXPECT_EQ(written.width, 3);
  EXPECT_EQ(written.height, 2);
}

// A plot's pictures are made from the output written, not from what its name leads to: with its
// folder moved away once it is in place, and another file put under its name, they are still of
// the printer data written.
TEST(PlothostPendingFile, APlotsPicturesAreOfTheFileWritten) {
  TempDir dir;
  test_support::write_file(dir / "c.conf", "media_source = P0\nmedia_size = UserDefined\nuser_size = 20, 10\n");
  test_support::write_file(dir / "p.pages", "page\n  dot 1 1\n");
  ASSERT_EQ(tools_test::run_plothost({"plot", "c.conf", "p.pages", "-o", "job.prn"}, dir.path()).status, 0);
  fs::create_directory(dir / "a");
  plothost::PendingFile file((dir / "a/out.prn").string());
  file.write(test_support::read_file(dir / "job.prn"));
  file.commit();
  fs::rename(dir / "a", dir / "moved");
  fs::create_directory(dir / "a");
  test_support::write_file(dir / "a/out.prn", "not printer data");
  EXPECT_NO_THROW(plothost::write_pictures(file, false));
  EXPECT_TRUE(fs::exists(dir / "a/out-1-1.png"));
}

// A folder of the output's path that another process made between two of the program's is not
// the program's: a stop signal, and a failed plot, remove exactly the folders the program made,
// innermost first, each only when empty. Here the program makes a, c and d, and another process b.
std::string intruding_folder;
int make_folder_beside_another_process(const char* path, mode_t mode) {
  if (path != intruding_folder) return ::mkdir(path, mode);
  ::mkdir(path, mode);
  errno = EEXIST;
  return -1;
}

TEST(PlothostParentFolders, ThoseMadeByAnotherProcessStay) {
  for (bool stopped : {true, false}) {
    SCOPED_TRACE(stopped ? "stop signal" : "failed plot");
    TempDir dir;
    intruding_folder = (dir / "a/b").string();
    const std::string output = (dir / "a/b/c/d/out.prn").string();
    if (stopped) {
      EXPECT_EXIT(
          {
            std::signal(SIGTERM, SIG_DFL);
            plothost::set_up_process();
            plothost::ParentFolders folders(output, make_folder_beside_another_process);
            std::raise(SIGTERM);
          },
          ::testing::ExitedWithCode(128 + SIGTERM), "");
    } else {
      plothost::ParentFolders folders(output, make_folder_beside_another_process);
      EXPECT_TRUE(fs::is_directory(dir / "a/b/c/d"));
    }
    EXPECT_TRUE(fs::is_directory(dir / "a/b"));
    EXPECT_FALSE(fs::exists(dir / "a/b/c"));
  }
}

// A write that takes nothing and reports no error fails with a reason of its own, not with
// whatever errno held before.
TEST(PlothostWriteAll, AWriteThatTakesNothingFailsWithAnInputOutputError) {
  static std::size_t taken_before_stalling;
  const auto stalls = [](int, const void*, std::size_t size) -> ssize_t {
    const std::size_t taken = std::min(size, taken_before_stalling);
    taken_before_stalling -= taken;
    return static_cast<ssize_t>(taken);
  };
  for (std::size_t takes : {0u, 3u}) {
    SCOPED_TRACE(takes);
    taken_before_stalling = takes;
    errno = 0;
    EXPECT_FALSE(plothost::write_all(-1, "0123456789", 10, stalls));
    EXPECT_EQ(errno, EIO);
  }
  taken_before_stalling = 10;
  EXPECT_TRUE(plothost::write_all(-1, "0123456789", 10, stalls));
}

// The finished files get the mode a new file of the user's gets: 0666 less the umask.
TEST_F(PlothostOutput, TheOutputAndItsPicturesGetTheUsersFileMode) {
  const struct {
    int umask;
    mode_t mode;
  } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.umask);
    ChildSetup child = setup();
    child.umask = c.umask;
    ProcessResult result = plot(small_page, three_pages, {"-o", "out.prn", "--png"}, child);
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char* name : {"out.prn", "out-1-1.png", "out-3-1.png"}) {
      struct stat info {};
      ASSERT_EQ(::lstat((dir_ / name).c_str(), &info), 0) << name;
      EXPECT_EQ(info.st_mode & 07777, c.mode) << name;
    }
    for (const char* name : {"out.prn", "out-1-1.png", "out-2-1.png", "out-3-1.png"}) fs::remove(dir_ / name);
  }
}

// The driver prints nothing for a page with nothing drawn: a plot of such pages succeeds, with its
// empty printer data, says so, and makes no picture, with --png or without.
TEST_F(PlothostOutput, APlotOfEmptyPagesSucceedsEmptyAndSaysSo) {
  const struct {
    std::vector<std::string> more;
    const char* note_end;
  } cases[] = {
      {{"-o", "out.prn"}, " is empty\n"},
      {{"-o", "out.prn", "--png"}, " is empty and no picture is written\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note_end);
    test_support::write_file(dir_ / "out.prn", "an older plot");
    ProcessResult result = plot(small_page, "page\npage\n", c.more);
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string output = (dir_ / "out.prn").string();
    EXPECT_EQ(result.out, "output " + output + "\n");
    EXPECT_EQ(result.err, "plothost: the driver printed no page (it prints nothing for an empty page): " + output + c.note_end);
    EXPECT_EQ(test_support::read_file(dir_ / "out.prn"), "");
    expect_nothing_left_but({"out.prn"});
  }
}

}  // namespace
