// The files a command reads: the configuration and page files (what they give, and every fault at
// its file, line and column), and the program's own files, which a plot reads as well.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

#include "config_file.h"
#include "page_file.h"
#include "run_process.h"
#include "test_support/temp_dir.h"

namespace {

using namespace plothost;

using namespace std::string_literals;
using namespace std::string_view_literals;

struct FaultCase {
  std::string_view text;
  int line;    // 0 with column 0: a fault of the file as a whole
  int column;
  const char* message;  // a part of the message
};

void expect_fault(const std::function<void()>& read, const FaultCase& c) {
  SCOPED_TRACE(std::string(c.text));
  try {
    read();
    ADD_FAILURE() << "no fault reported";
  } catch (const InputError& e) {
    EXPECT_EQ(e.line(), c.line);
    EXPECT_EQ(e.column(), c.column);
    EXPECT_NE(e.message().find(c.message), std::string::npos) << e.message();
    const std::string place = c.line ? ":" + std::to_string(c.line) + ":" + std::to_string(c.column) : "";
    EXPECT_EQ(std::string(e.what()).rfind("f.txt" + place + ": ", 0), 0u);
  }
}

TEST(PlothostConfigFile, ReadsEveryKeyAndCustomItem) {
  PlotConfig c = parse_config("/x/f.conf",
                              "# comment\n"
                              "plugin = ../drv/p.tvk   # the driver\n"
                              "media_source = P2\n"
                              "media_size = UserDefined\n"
                              "user_size = 594, 841\n"
                              "printable_bounds = 1.5, 590, 0, 841\n"
                              "units = mm\n"
                              "media_flag = -3\n"
                              "resolution = 720\n"
                              "color = \"256 Shades of Gray\"\n"
                              "copies = 3\n"
                              "plot_file_name = out/a.prn\n"
                              "custom RASTER_ChangeColor = true\n"
                              "custom RASTER_RGB_Swap1_IndexColor = 0xFFFFFF\n"
                              "custom FeedOffset_720 = -12\n");
  EXPECT_EQ(c.plugin, "/x/../drv/p.tvk");  // no /x to resolve "/x/.." through, and no text tidied
  EXPECT_EQ(c.media_source.value, "P2");
  EXPECT_EQ(c.media_size.value, "UserDefined");
  EXPECT_EQ(c.media_size.line, 4);
  EXPECT_EQ(c.media_size.column, 14);
  ASSERT_TRUE(c.user_size);
  EXPECT_EQ((*c.user_size)[1], 841.0f);
  ASSERT_TRUE(c.printable_bounds);
  EXPECT_EQ((*c.printable_bounds)[0], 1.5f);
  EXPECT_TRUE(c.units_mm);
  EXPECT_EQ(c.media_flag, -3);
  EXPECT_EQ(c.resolution.value, 720.0);
  EXPECT_EQ(c.color.value, "256 Shades of Gray");
  EXPECT_EQ(c.copies, 3);
  EXPECT_EQ(c.plot_file_name, "out/a.prn");
  ASSERT_EQ(c.custom.size(), 3u);
  EXPECT_TRUE(c.custom[0].written_as_boolean);
  EXPECT_EQ(c.custom[0].value.value, 1);
  EXPECT_EQ(c.custom[1].value.value, 0xFFFFFF);
  EXPECT_EQ(c.custom[2].value.value, -12);
  EXPECT_EQ(c.custom[2].key.line, 15);
  EXPECT_EQ(c.custom[2].key.column, 8);
}

TEST(PlothostConfigFile, DefaultsNeedOnlyTheSize) {
  PlotConfig c = parse_config("f.conf", "media_size = A4_Roll_Paper_Portrait\n");
  EXPECT_EQ(c.media_source.value, "P0");
  EXPECT_EQ(c.resolution.value, 360.0);
  EXPECT_EQ(c.color.value, "");  // the plug-in's own true-colour setting
  EXPECT_EQ(c.copies, 1);
  EXPECT_TRUE(c.plot_file_name.empty());
  EXPECT_FALSE(c.printable_bounds);
}

TEST(PlothostConfigFile, FaultsAreReportedAtTheirPlace) {
  const FaultCase cases[] = {
      {"media_size = A4\nresolution = 3x0\n", 2, 14, "expected a resolution"},
      // Positive as written, but 0 dpi as the host holds a resolution.
      {"media_size = A4\nresolution = 4.9e-324\n", 2, 14, "resolution out of range"},
      {"media_size = A4\nresolution = 1e-46\n", 2, 14, "resolution out of range"},
      {"media_size = A4\nresolution = 0\n", 2, 14, "resolution out of range"},
      {"media_size = A4\nresolution = 100001\n", 2, 14, "resolution out of range"},
      {"media_size = A4\nsize = A3\n", 2, 1, "unknown key \"size\""},
      {"media_size = A4\nmedia_size = A3\n", 2, 1, "given twice"},
      {"media_size A4\n", 1, 12, "expected \"=\""},
      {"media_size =\n", 1, 13, "expected a media size name"},
      {"media_size = A4 A3\n", 1, 17, "unexpected \"A3\""},
      {"media_size = A4\nmedia_source = P7\n", 2, 16, "not one of P0 to P4"},
      {"media_size = A4\ncopies = 0\n", 2, 10, "out of range"},
      {"media_size = A4\ncolor = \"True Color\n", 2, 9, "quote not closed"},
      {"media_size = A4\ncustom RASTER_ChangeColor = maybe\n", 2, 29, "expected an integer"},
      {"media_size = A4\ncustom A = 1\ncustom A = 2\n", 3, 8, "given twice"},
      {"media_size = A4\nunits = inch\n", 2, 9, "mm or plot"},
      {"media_size = A4\nprintable_bounds = 5, 1, 0, 9\n", 2, 20, "x0 < x1"},
      {"media_size = UserDefined\n", 1, 14, "needs user_size"},
      {"copies = 2\n", 0, 0, "no media_size"},  // missing: no place
      // An empty name would stand for none given (a colour left out is the plug-in's true colour).
      {"media_size = A4\ncolor = \"\"\n", 2, 9, "expected a colour setting name"},
      {"media_size = A4\n\nmedia_flag = 1\0\n"sv, 3, 15, "byte 0"},
      // Bytes that UTF-8 text never holds, as in a file of another encoding.
      {"media_size = \"K\xF6ln\"\n", 1, 16, "byte 0xF6 in a text file"},
      {"\xFF\xFEm\0e\0d\0"sv, 1, 1, "byte 0xFF in a text file"},
      {"media_size = A4\ncolor = \xC0\n", 2, 9, "byte 0xC0"},
      // A byte-order mark is passed over: the key after it is read, and columns count from after it.
      {"\xEF\xBB\xBFsize = A3\n", 1, 1, "unknown key \"size\""},
      {"\xEF\xBB\xBFmedia_size A4\n", 1, 12, "expected \"=\""},
      {"\xEF\xBB\xBF\xF5\n", 1, 1, "byte 0xF5"},
  };
  for (const FaultCase& c : cases) expect_fault([&] { parse_config("f.txt", std::string(c.text)); }, c);
}

// A text file is read no further than the first byte that text never holds, named at its place;
// a file larger than the limit is refused before it is read.
TEST(PlothostTextFiles, AFileIsReadNoFurtherThanItsFirstFault) {
  test_support::TempDir dir;
  const struct {
    const char* name;
    std::string bytes;
    int line, column;
    const char* message;
  } cases[] = {
      {"zero.conf", "media_size = A4\nresolution\0 = 360\n"s, 2, 11, "byte 0 in a text file"},
      {"marked.conf", "\xEF\xBB\xBFmedia\0"s, 1, 6, "byte 0 in a text file"},
      {"utf16.conf", "\xFF\xFEm\0"s, 1, 1, "byte 0xFF in a text file, which UTF-8 text never holds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::write_file(dir / c.name, c.bytes);
    try {
      read_text((dir / c.name).string());
      ADD_FAILURE() << "no fault reported";
    } catch (const InputError& e) {
      EXPECT_EQ(e.line(), c.line);
      EXPECT_EQ(e.column(), c.column);
      EXPECT_EQ(e.message(), c.message);
    }
  }
  const auto huge = dir / "huge.pages";
  test_support::write_file(huge, "page\n");
  test_support::fs::resize_file(huge, text_file_limit + 1);  // a hole: no disk, no time
  try {
    read_text(huge.string());
    ADD_FAILURE() << "no fault reported";
  } catch (const InputError& e) {
    EXPECT_EQ(e.what(), huge.string() + ": larger than the 64 MiB a text file may have");
  }
}

// A text file whose size cannot be known first, a pipe, is read no further than the limit: the read
// stops there and refuses the file, however much more the pipe would give. The writer feeds the pipe
// only as it is read, a few MiB more than the limit, and what is left in the pipe afterwards tells
// how far the read went.
TEST(PlothostTextFiles, APipeIsReadNoFurtherThanTheLimit) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::size_t fed = text_file_limit + (std::size_t{4} << 20);
  std::thread writer([&] {
    const std::string comment(std::size_t{64} << 10, '#');
    for (std::size_t written = 0; written < fed;) {
      const ssize_t n = ::write(ends[1], comment.data(), std::min(comment.size(), fed - written));
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    ::close(ends[1]);
  });
  const std::string pipe = "/proc/self/fd/" + std::to_string(ends[0]);
  try {
    read_text(pipe);
    ADD_FAILURE() << "no fault reported";
  } catch (const InputError& e) {
    EXPECT_EQ(e.what(), pipe + ": larger than the 64 MiB a text file may have");
  }
  std::size_t left = 0;
  char rest[65536];
  for (ssize_t n; (n = ::read(ends[0], rest, sizeof rest)) > 0;) left += static_cast<std::size_t>(n);
  writer.join();
  ::close(ends[0]);
  EXPECT_LE(fed - left, text_file_limit + (std::size_t{1} << 20)) << "bytes taken from the pipe";
}

std::shared_ptr<const RasterImage> tiny_image(const std::string& name) {
  if (name == "missing.png") throw std::runtime_error("missing.png: cannot be read");
  auto image = std::make_shared<RasterImage>();
  image->width = image->height = 2;
  image->row_bytes = 8;
  image->pixels.resize(16);
  return image;
}

TEST(PlothostPageFile, PagesCarryPrimitivesWithTheStyleInForce) {
  int loads = 0;
  ImageLoader loader = [&](const std::string& name) {
    ++loads;
    return tiny_image(name);
  };
  std::vector<Page> pages = parse_pages("f.txt",
                                        "page\n"
                                        "color 0xFF0000FF\n"
                                        "index 7\n"
                                        "width 2.5\n"
                                        "dot 10 -20\n"
                                        "dot 1 2 0x00FF00\n"
                                        "clip 0 0 10 0 10 10\n"
                                        "clip add 20 20 30 20 30 30\n"
                                        "polygon 0 0, 5 0, 5 5, 0 5\n"
                                        "clip none\n"
                                        "line 8 0 0 100 0 100 100\n"
                                        "page\n"
                                        "image 3 4 a.png\n"
                                        "shared 5 6 a.png\n"
                                        "clear\n",
                                        loader);
  ASSERT_EQ(pages.size(), 2u);
  const auto& first = pages[0].primitives;
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[0].kind, Primitive::Kind::dot);
  EXPECT_EQ(first[0].style.color, 0xFF0000FFu);
  EXPECT_EQ(first[0].style.color_index, 7u);
  EXPECT_EQ(first[0].style.width_factor, 2.5f);
  EXPECT_EQ(first[0].points[0].y, -20);
  EXPECT_FALSE(first[0].dot_color);
  EXPECT_EQ(first[1].dot_color.value_or(0), 0x00FF00u);
  EXPECT_EQ(first[2].kind, Primitive::Kind::polygon);
  ASSERT_TRUE(first[2].style.clip);
  EXPECT_EQ(first[2].style.clip->contour_count(), 2u);
  EXPECT_EQ(first[2].points.size(), 4u);
  EXPECT_EQ(first[3].kind, Primitive::Kind::line);
  EXPECT_FALSE(first[3].style.clip);
  EXPECT_EQ(first[3].line_width, 8.0);
  EXPECT_EQ(first[3].line, 11);
  const auto& second = pages[1].primitives;
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[0].kind, Primitive::Kind::image);
  EXPECT_EQ(second[1].kind, Primitive::Kind::shared_image);
  EXPECT_EQ(second[0].image, second[1].image);  // one read for a name used twice
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(second[2].kind, Primitive::Kind::clear);
  EXPECT_EQ(second[2].style.color, 0xFF0000FFu);  // the style carries over from page to page
}

// A byte-order mark at the start is no part of the first line. Bytes that may stand in a name
// (a malformed sequence, a control character) are kept as they are.
TEST(PlothostTextFiles, AByteOrderMarkIsPassedOver) {
  const PlotConfig c = parse_config("f.conf", "\xEF\xBB\xBFmedia_size = A4_Roll\nplot_file_name = \"Caf\xE9\t1.prn\"\n");
  EXPECT_EQ(c.media_size.value, "A4_Roll");
  EXPECT_EQ(c.media_size.line, 1);
  EXPECT_EQ(c.media_size.column, 14);
  EXPECT_EQ(c.plot_file_name, "Caf\xE9\t1.prn");
  const std::vector<Page> pages = parse_pages("f.pages", "\xEF\xBB\xBFpage\ndot 1 2\n", tiny_image);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].primitives.size(), 1u);
}

TEST(PlothostPageFile, FaultsAreReportedAtTheirPlace) {
  const FaultCase cases[] = {
      {"dot 1 2\n", 1, 1, "before the first \"page\""},
      {"page\ndot 1\n", 2, 6, "expected a y coordinate"},
      {"page\npolygon 1 2 3 4\n", 2, 9, "at least 3 points"},
      {"page\nline 0 1 2 3 4\n", 2, 6, "line width out of range"},
      {"page\nline 2 1 2\n", 2, 8, "at least 2 points"},
      {"page\ndot 99999999 0\n", 2, 5, "out of range"},
      {"page\ncolor red\n", 2, 7, "expected a colour"},
      {"page\nindex 256\n", 2, 7, "out of range"},
      {"page\nimage 1 2 missing.png\n", 2, 11, "cannot be read"},
      {"page\nimage 1 2\n", 2, 10, "expected an image file name"},
      {"page\nclip add 0 0 1 0 1 1\n", 2, 6, "without a clip in force"},
      {"page\ncircle 1 2 3\n", 2, 1, "unknown command \"circle\""},
      {"page\nclear now\n", 2, 7, "unexpected \"now\""},
      {"# nothing\n", 1, 1, "no page"},
      {"\xEF\xBB\xBF" "dot 1 2\n", 1, 1, "before the first \"page\""},
      {"\xEF\xBB\xBFpage\ncircle 1 2 3\n", 2, 1, "unknown command \"circle\""},
  };
  for (const FaultCase& c : cases) expect_fault([&] { parse_pages("f.txt", std::string(c.text), tiny_image); }, c);
}

// A fresh folder in the build's own tree, on the file system of the program and its libraries, so
// that a hard link to one of them can be made there; removed with what it holds.
class FolderInTheBuild {
 public:
  FolderInTheBuild() {
    std::string pattern = test_support::build_path("tests/tools/inputs-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~FolderInTheBuild() { test_support::fs::remove_all(path_); }
  FolderInTheBuild(const FolderInTheBuild&) = delete;
  FolderInTheBuild& operator=(const FolderInTheBuild&) = delete;
  const test_support::fs::path& path() const { return path_; }
  test_support::fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  test_support::fs::path path_;
};

// The program, the libraries it runs and those the plug-in runs are inputs of a plot, known by the
// files themselves: an output over one of them is refused before anything is written, so that the
// next run still finds them; so is the DRC file of the sample's plug-in, which every plot of it
// reads. The output is a hard link to the build's own file, so that a plot let through would
// replace the link alone; named also through a folder that does not exist yet ("new/../"), which
// is made and removed again.
TEST(PlothostInputs, AnOutputOverTheProgramOrALibraryItRunsIsRefused) {
  namespace fs = test_support::fs;
  const FolderInTheBuild folder;
  const auto built = [](const std::string& relative) { return fs::canonical(test_support::build_path(relative)); };
  const fs::path program = fs::canonical(PLOTHOST_PROGRAM);
  const std::string drc = "drivers/zarvo_qa100_en11_32_10/zarvo_qa100_en11_32_10.DRC";
  // The framework library is linked to the program too but, in the default build, dropped by the
  // linker as unused, so that only the plug-in runs it; the sanitizer build keeps it in the program.
  const std::string framework = "the library " + built("lib/libzafx.so").string();
  const struct {
    fs::path file;
    std::vector<std::string> inputs;  // how the refusal may name it
  } cases[] = {
      {program, {"the program " + program.string()}},
      {built("lib/libzwin.so"), {"the library " + built("lib/libzwin.so").string() + " that the program runs"}},
      {built("lib/libzafx.so"), {framework + " that the plug-in runs", framework + " that the program runs"}},
      {built(drc), {"the plug-in's DRC file " + built(drc).string()}},
  };
  for (const auto& c : cases) {
    const fs::path output = folder / c.file.filename().string();
    fs::create_hard_link(c.file, output);
    for (const std::string spelling : {"", "new/../"}) {
      SCOPED_TRACE(spelling + c.file.string());
      const tools_test::ProcessResult result =
          tools_test::run_plothost({"plot", "-o", spelling + c.file.filename().string()}, folder.path());
      EXPECT_EQ(result.status, 1);
      std::vector<std::string> refusals;
      for (const std::string& input : c.inputs)
        refusals.push_back("plothost: cannot write " + output.string() + ": it is " + input + ", an input\n");
      EXPECT_NE(std::find(refusals.begin(), refusals.end(), result.err), refusals.end()) << result.err;
      EXPECT_TRUE(fs::equivalent(output, c.file));
      EXPECT_FALSE(fs::exists(folder / "new"));
    }
  }
}

}  // namespace
