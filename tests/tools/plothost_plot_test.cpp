// plothost plot as a process, end to end: the plug-in loaded from disk, its DRC file read, the
// printer-output module loaded from the copied module set, the printer data decoded and compared.
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "image_file.h"
#include "kplx/decode.h"
#include "run_process.h"

namespace {

using test_support::TempDir;
using tools_test::ProcessResult;
using tools_test::run_plothost;

// A page of 20 x 10 mm at 360 dpi: 283 columns are sent, 142 rows.
constexpr const char* small_page = "media_source = P0\nmedia_size = UserDefined\nuser_size = 20, 10\nresolution = 360\n";
constexpr int small_width = 283;
constexpr int small_height = 142;

// A rectangle from (10, 10) to (100, 60) and one dot at (200, 100), in device dots, y upward.
constexpr const char* shapes =
    "page\n"
    "  color 0xFFFF0000\n"
    "  index 230\n"
    "  polygon 10 10  100 10  100 60  10 60\n"
    "  dot 200 100 0xFFFF0000\n";

// The fill takes a dot on the rectangle's left or bottom side, not one on its right or top side.
bool in_rectangle(int column, int row) {
  int y = small_height - row;
  return column >= 10 && column < 100 && y >= 10 && y < 60;
}
bool on_dot(int column, int row) { return column == 200 && small_height - row == 100; }

class PlothostPlot : public ::testing::Test {
 protected:
  ProcessResult plot(const std::string& config, const std::string& pages, std::vector<std::string> more = {}) {
    test_support::write_file(dir_ / "c.conf", config);
    test_support::write_file(dir_ / "p.pages", pages);
    std::vector<std::string> args = {"plot", "c.conf", "p.pages", "-o", "out.prn"};
    args.insert(args.end(), more.begin(), more.end());
    return run_plothost(args, dir_.path());
  }
  kplx::decode::Stream output() const { return kplx::decode::decode(std::string_view(test_support::read_file(dir_ / "out.prn"))); }
  bool output_exists() const { return test_support::fs::exists(dir_ / "out.prn"); }
  // Nothing but the inputs is left in the folder: no temporary output, no copy file.
  void expect_only_inputs_and(const std::vector<std::string>& names) const {
    std::vector<std::string> expected = {"c.conf", "p.pages"};
    expected.insert(expected.end(), names.begin(), names.end());
    std::vector<std::string> found;
    for (const auto& entry : test_support::fs::directory_iterator(dir_.path())) found.push_back(entry.path().filename().string());
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
  }

  TempDir dir_;
};

using Expected = std::function<std::array<std::uint8_t, 4>(int column, int row)>;

void expect_picture(const kplx::decode::Picture& picture, const Expected& expected) {
  ASSERT_EQ(picture.width, small_width);
  ASSERT_EQ(picture.height, small_height);
  int wrong = 0;
  for (int row = 0; row < picture.height; ++row)
    for (int column = 0; column < picture.width; ++column) {
      auto want = expected(column, row);
      auto got = picture.at(column, row);
      if (got != want && ++wrong <= 5)
        ADD_FAILURE() << "pixel (" << column << ", " << row << "): got " << int(got[0]) << "," << int(got[1]) << ","
                      << int(got[2]) << " want " << int(want[0]) << "," << int(want[1]) << "," << int(want[2]);
    }
  EXPECT_EQ(wrong, 0);
}

constexpr std::array<std::uint8_t, 4> white = {255, 255, 255, 255};
constexpr std::array<std::uint8_t, 4> black = {0, 0, 0, 255};

TEST_F(PlothostPlot, EachColourSystemPrintsTheShapesPixelForPixel) {
  struct Case {
    const char* color;
    Expected expected;
  };
  const Case cases[] = {
      // True colour: the host colour as it is, white paper.
      {"\"True Color\"", [](int c, int r) {
         return (in_rectangle(c, r) || on_dot(c, r)) ? std::array<std::uint8_t, 4>{255, 0, 0, 255} : white;
       }},
      // Palette, with a white background (entry 0): the rendition's index 230 is grey 91 of the
      // ramp; the dot's own colour gives its index, 0x00 of 0xFFFF0000: the background.
      {"\"256 Colors\"\ncustom RASTER_RGB_Back_Color = 0xFFFFFF", [](int c, int r) {
         if (in_rectangle(c, r)) return std::array<std::uint8_t, 4>{91, 91, 91, 255};
         return white;
       }},
      // Black and white: with the default background every colour but the "White" pen inks.
      {"Monochrome", [](int c, int r) { return (in_rectangle(c, r) || on_dot(c, r)) ? black : white; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color);
    ProcessResult result = plot(std::string(small_page) + "color = " + c.color + "\n", shapes, {"--png"});
    ASSERT_EQ(result.status, 0) << result.err;
    kplx::decode::Stream stream = output();
    ASSERT_TRUE(stream.ok()) << stream.error;
    ASSERT_EQ(stream.jobs.size(), 1u);
    EXPECT_TRUE(stream.jobs[0].complete_and_unchanged());
    ASSERT_EQ(stream.jobs[0].pages.size(), 1u);
    expect_picture(stream.jobs[0].pages[0].picture, c.expected);
    plothost::RasterImage png = plothost::read_png((dir_ / "out-1-1.png").string());
    EXPECT_EQ(png.width, small_width);
    expect_only_inputs_and({"out.prn", "out-1-1.png"});
    test_support::fs::remove(dir_ / "out-1-1.png");
  }
}

// Of the window the host cuts its fill to (columns 0 to the width, rows 0 to the height) the driver
// prints columns 0 to width - 1 and rows 1 to height, device row y in the page's row height - y.
TEST_F(PlothostPlot, ADotPrintsOnColumnsToWidthLessOneAndRowsFromOne) {
  const struct {
    int x, y;
    int column, row;  // where it prints; -1: nowhere
  } dots[] = {
      {0, 0, -1, -1},
      {0, 1, 0, small_height - 1},
      {small_width - 1, small_height, small_width - 1, 0},
      {small_width, 1, -1, -1},
  };
  for (const auto& d : dots) {
    SCOPED_TRACE(std::to_string(d.x) + " " + std::to_string(d.y));
    ProcessResult result = plot(small_page, "page\n  dot " + std::to_string(d.x) + " " + std::to_string(d.y) + " 0xFF000000\n");
    ASSERT_EQ(result.status, 0) << result.err;
    expect_picture(output().jobs.at(0).pages.at(0).picture,
                   [&](int c, int r) { return c == d.column && r == d.row ? black : white; });
  }
}

TEST_F(PlothostPlot, ThreeCopiesToThePrinterAreThreeEqualJobs) {
  ProcessResult result = plot(std::string(small_page) + "copies = 3\n", shapes);
  ASSERT_EQ(result.status, 0) << result.err;
  kplx::decode::Stream stream = output();
  ASSERT_TRUE(stream.ok()) << stream.error;
  ASSERT_EQ(stream.jobs.size(), 3u);
  for (const auto& job : stream.jobs) {
    EXPECT_TRUE(job.complete_and_unchanged());
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_EQ(job.pages[0].picture.rgba, stream.jobs[0].pages[0].picture.rgba);
  }
  expect_only_inputs_and({"out.prn"});  // the copy file stayed in the run folder
}

TEST_F(PlothostPlot, APlotToANamedFileMakesThatFileWithOneCopy) {
  ProcessResult result =
      run_plothost({"plot", "c.conf", "p.pages"}, [&] {
        test_support::write_file(dir_ / "c.conf", std::string(small_page) + "copies = 3\nplot_file_name = named.prn\n");
        test_support::write_file(dir_ / "p.pages", shapes);
        return dir_.path();
      }());
  ASSERT_EQ(result.status, 0) << result.err;
  auto stream = kplx::decode::decode(std::string_view(test_support::read_file(dir_ / "named.prn")));
  ASSERT_TRUE(stream.ok()) << stream.error;
  EXPECT_EQ(stream.jobs.size(), 1u);
  expect_only_inputs_and({"named.prn"});
}

TEST_F(PlothostPlot, CtrlCCancelsThroughThePlotStatusAndLeavesNoOutput) {
  test_support::write_file(dir_ / "out.prn", "an older plot");
  ProcessResult result = plot(small_page, shapes, {"--interrupt-at-query", "3"});
  EXPECT_EQ(result.status, 130) << result.err;
  EXPECT_NE(result.err.find("plot cancelled"), std::string::npos) << result.err;
  EXPECT_EQ(test_support::read_file(dir_ / "out.prn"), "an older plot");
  expect_only_inputs_and({"out.prn"});
}

TEST_F(PlothostPlot, AMissingPrinterModuleShowsItsMessageAndFails) {
  test_support::fs::create_directory(dir_ / "empty");
  ProcessResult result = plot(small_page, shapes, {"--modules", "empty"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("message box: \"Z_KPLX01.DLL has not been installed.\" (caption \"Serious Draftix error\")"),
            std::string::npos)
      << result.err;
  // The host exception with the message of its id from the driver's companion library.
  EXPECT_NE(result.err.find("plothost: driver error 102 \"INTERNAL ERROR - Device initialization failure\" where "
                            "\"RASTER_Driver::begin_picture\""),
            std::string::npos)
      << result.err;
  EXPECT_FALSE(output_exists());
  expect_only_inputs_and({"empty"});
}

// A generation-11 plug-in of another language finds its companion library and DRC file in the
// folder of the host's language, and prints what the English plug-in prints.
TEST_F(PlothostPlot, APluginOfAnotherLanguagePlotsInItsLanguageFolder) {
  ProcessResult english = plot(small_page, shapes);
  ASSERT_EQ(english.status, 0) << english.err;
  const std::vector<std::uint8_t> english_picture = output().jobs.at(0).pages.at(0).picture.rgba;
  const std::string french = (test_support::driver_folder("zarvo_qa100_fr13_32_11") / "zarvo_qa100_fr13_32_11.tvk").string();
  const std::string french_config = std::string(small_page) + "color = \"Couleurs vraies\"\n";  // its DRC's name
  ProcessResult result = plot(french_config, shapes, {"--plugin", french, "--language", "fr"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(output().jobs.at(0).pages.at(0).picture.rgba, english_picture);
  test_support::fs::remove(dir_ / "out.prn");
  EXPECT_NE(plot(french_config, shapes, {"--plugin", french}).status, 0);  // its companion is not in en/
  EXPECT_FALSE(output_exists());
}

// Each plug-in names its sizes in its own language. A name that a shipped plug-in of another
// language gives a size gets the plug-in's own name for the same size (the same source and paper);
// a slip of the keyboard in one of its own names, the nearest of them.
TEST_F(PlothostPlot, ASizeNameOfAnotherLanguageGetsThePluginsOwnName) {
  const struct {
    const char* variant;
    const char* language;
    std::string config;
    std::string message;
  } cases[] = {
      {"zarvo_qa100_fr13_32_11", "fr", "media_size = A4_Roll_Paper_Portrait\n",
       "c.conf:1:14: the driver offers no media size \"A4_Roll_Paper_Portrait\"; its own name for that size is "
       "\"A4_Papier_rouleau_Portrait\""},
      // Landscape, named in German, to the Chinese plug-in.
      {"zarvo_qa200_tc14_32_11", "tc", "media_size = A4_Rollenpapier_Querformat\n",
       "c.conf:1:14: the driver offers no media size \"A4_Rollenpapier_Querformat\"; its own name for that size is "
       "\"A4_捲筒紙_橫向\""},
      // A save roll's name, from its own source.
      {"zarvo_qa100_en11_32_10", "en", "media_source = P1\nmedia_size = A4_Papier_rouleau_économique\n",
       "c.conf:2:14: the driver offers no media size \"A4_Papier_rouleau_économique\"; its own name for that size "
       "is \"A4_Save_Roll_Paper\""},
      {"zarvo_qa100_fr13_32_11", "fr", "media_size = A4_Papier_rouleau_Portrai\n",
       "c.conf:1:14: the driver offers no media size \"A4_Papier_rouleau_Portrai\"; did you mean "
       "\"A4_Papier_rouleau_Portrait\"?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    ProcessResult result =
        plot(c.config, shapes, {"--plugin", test_support::driver_plugin(c.variant).string(), "--language", c.language});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "plothost: " + c.message + "\n");
    EXPECT_FALSE(output_exists());
  }
}

TEST_F(PlothostPlot, TheProgressLineShowsTheSpoolStatusBars) {
  ProcessResult result = plot(std::string(small_page) + "copies = 2\n", shapes, {"--progress"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The line is drawn at the first cancel query of the rows, after the first step of each bar. It
  // is redrawn in place (a carriage return before it, the rest of the terminal line cleared after
  // it) and ended by one line feed when the plot ends.
  const std::string first = "\rPrint Spool Status (2 Copies)  copies 1/100 (1%)  rows 1/142 (0%)\x1b[K";
  ASSERT_EQ(result.err.substr(0, first.size()), first) << result.err;
  // Redraws come only when the plot runs long enough; they show the same dialog's bars.
  const std::regex redraws(R"((\rPrint Spool Status \(2 Copies\)  copies \d+/100 \(\d+%\))"
                           R"(  rows \d+/\d+ \(\d+%\)\x1b\[K)*\n)");
  EXPECT_TRUE(std::regex_match(result.err.substr(first.size()), redraws)) << result.err;
}

// The line is drawn at most every 100 ms; the state the bars end in is drawn before the line ends,
// so a printed page ends at 100 %, also one that prints faster than that. A borderless page ends
// one row short, as the driver's bar does: its range is the page's rows, and it sends one fewer.
TEST_F(PlothostPlot, TheProgressLineEndsWithTheBarsLastState) {
  const struct {
    std::vector<std::string> args;
    std::string last;
  } cases[] = {
      {{"plot", "c.conf", "p.pages", "-o", "out.prn", "--progress"}, "Print Spool Status  rows 142/142 (100%)"},
      {{"plot", "--progress"}, "Print Spool Status  rows 4125/4125 (100%)"},  // the sample
      {{"plot", "borderless.conf", "p.pages", "-o", "out.prn", "--progress"}, "Print Spool Status  rows 4237/4238 (99%)"},
  };
  test_support::write_file(dir_ / "c.conf", small_page);
  test_support::write_file(dir_ / "borderless.conf", "media_source = P2\nmedia_size = A4_Roll_Borderless_Portrait\n");
  test_support::write_file(dir_ / "p.pages", shapes);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.size());
    ProcessResult result = run_plothost(c.args, dir_.path());
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string end = "\x1b[K\n";
    ASSERT_TRUE(result.err.ends_with(end)) << result.err;
    const std::size_t last = result.err.rfind('\r');
    ASSERT_NE(last, std::string::npos) << result.err;
    EXPECT_EQ(result.err.substr(last + 1, result.err.size() - end.size() - last - 1), c.last);
  }
}

// A picture taller than the strips the host hands over (about 256 KiB each) arrives whole, by
// either road: as an image, and served by the image source.
TEST_F(PlothostPlot, ATallImageArrivesWholeAcrossItsStrips) {
  constexpr int width = 250, height = 1100, left = 10, top = 1120;
  auto colour = [](int c, int k) {
    return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(k),
                                       static_cast<std::uint8_t>(k / 256 * 40), 255};
  };
  std::vector<std::uint8_t> rgba;
  for (int k = 0; k < height; ++k)
    for (int c = 0; c < width; ++c) {
      const auto pixel = colour(c, k);
      rgba.insert(rgba.end(), pixel.begin(), pixel.end());
    }
  plothost::write_png((dir_ / "tall.png").string(), width, height, rgba);
  const std::string config = "media_source = P0\nmedia_size = UserDefined\nuser_size = 20, 80\nresolution = 360\n"
                             "color = \"True Color\"\n";
  for (const char* command : {"image", "shared"}) {
    SCOPED_TRACE(command);
    ProcessResult result = plot(config, std::string("page\n  ") + command + " 10 1120 tall.png\n");
    ASSERT_EQ(result.status, 0) << result.err;
    kplx::decode::Stream stream = output();
    ASSERT_TRUE(stream.ok()) << stream.error;
    const auto& picture = stream.jobs.at(0).pages.at(0).picture;
    int wrong = 0;
    for (int k = 0; k < height; ++k)
      for (int c = 0; c < width; ++c)
        if (picture.at(left + c, picture.height - top + k) != colour(c, k) && ++wrong <= 5)
          ADD_FAILURE() << "image pixel (" << c << ", " << k << ")";
    EXPECT_EQ(wrong, 0);
  }
}

// The sample's page: an A4 roll, portrait, whose printable area is 2892 x 4125 dots at 360 dpi.
constexpr int sample_width = 2892;
constexpr int sample_height = 4125;

// The chart of the built-in sample as its printer data show it.
void expect_sample_chart(const kplx::decode::Picture& picture) {
  ASSERT_EQ(picture.width, sample_width);
  ASSERT_EQ(picture.height, sample_height);
  auto rgb = [&](double fx, double fy_from_top) {
    auto p = picture.at(static_cast<int>(fx * picture.width), static_cast<int>(fy_from_top * picture.height));
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The chart's red rectangle is in the top left quarter.
  EXPECT_EQ(rgb(0.2, 0.1), (std::array<int, 3>{220, 30, 30}));
  // The middle of each image along the bottom (each a square of a quarter of the page's width, its
  // top at 70 % of the height): the RGB image's magenta patch is printed orange, as the
  // configuration substitutes it; the shared image applies no substitution and stays magenta.
  double side = 0.25 * std::min(picture.width, picture.height) / picture.height;
  double middle = 0.70 + side / 2;
  EXPECT_EQ(rgb(0.05 + 0.125, middle), (std::array<int, 3>{255, 128, 0}));
  EXPECT_EQ(rgb(0.69 + 0.125, middle), (std::array<int, 3>{255, 0, 255}));
}

// The one page of complete printer data.
const kplx::decode::Picture& only_page(const kplx::decode::Stream& stream) {
  EXPECT_TRUE(stream.ok()) << stream.error;
  EXPECT_EQ(stream.jobs.size(), 1u);
  EXPECT_TRUE(stream.jobs.at(0).complete_and_unchanged());
  return stream.jobs.at(0).pages.at(0).picture;
}

kplx::decode::Stream decode_file(const test_support::fs::path& file) {
  return kplx::decode::decode(std::string_view(test_support::read_file(file)));
}

TEST(PlothostSample, WithNoArgumentsItPlotsTheChartAndItsPicture) {
  TempDir dir;
  ProcessResult result = run_plothost({"plot"}, dir.path());
  ASSERT_EQ(result.status, 0) << result.err;
  const kplx::decode::Stream stream = decode_file(dir / "out/sample.prn");
  const auto& picture = only_page(stream);
  plothost::RasterImage png = plothost::read_png((dir / "out/sample.png").string());
  EXPECT_EQ(png.width, picture.width);
  EXPECT_EQ(png.height, picture.height);
  expect_sample_chart(picture);
}

// Every plug-in we ship, with its language folder and the name its DRC file gives true colour.
struct ShippedPlugin {
  const char* variant;
  const char* language;
  const char* true_colour;
};

void PrintTo(const ShippedPlugin& p, std::ostream* os) { *os << p.variant; }

const ShippedPlugin shipped_plugins[] = {
    {"zarvo_qa100_en11_32_10", "en", "True Color"},      {"zarvo_qa100_fr11_32_10", "fr", "Couleurs vraies"},
    {"zarvo_qa100_sp11_32_10", "sp", "Color verdadero"}, {"zarvo_qa100_ge11_32_10", "ge", "Echtfarben"},
    {"zarvo_qa100_it11_32_10", "it", "Colori reali"},    {"zarvo_qa100_fr13_32_11", "fr", "Couleurs vraies"},
    {"zarvo_qa100_sc13_32_11", "sc", "真彩色"},          {"zarvo_qa100_en13_32_11", "en", "True Color"},
    {"zarvo_qa200_it13_32_11", "it", "Colori reali"},    {"zarvo_qa200_it14_32_11", "it", "Colori reali"},
    {"zarvo_qa200_tc14_32_11", "tc", "全彩"},            {"zarvo_qa200_en14_32_11", "en", "True Color"},
    {"zarvo_qa200_ge15_32_12", "ge", "Echtfarben"},      {"zarvo_qa100_sp15_32_12", "sp", "Color verdadero"},
    {"zarvo_qa100_en15_32_12", "en", "True Color"},      {"zarvo_qa100_it15_32_12", "it", "Colori reali"},
};

class PlothostEveryPlugin : public ::testing::TestWithParam<ShippedPlugin> {
 protected:
  // plothost with the plug-in and its language folder.
  ProcessResult run(std::vector<std::string> args) const {
    const ShippedPlugin& p = GetParam();
    args.insert(args.end(), {"--plugin", test_support::driver_plugin(p.variant).string(), "--language", p.language});
    return run_plothost(args, dir_.path());
  }

  TempDir dir_;
};

// Each plug-in names its media sizes and colour settings in its own language: the sample takes its
// A4 roll and its true colour by what they are, and a configuration that gives no colour gets the
// plug-in's own true-colour setting.
TEST_P(PlothostEveryPlugin, PlotsTheSampleAndTakesItsOwnTrueColourByDefault) {
  ProcessResult sample = run({"plot"});
  ASSERT_EQ(sample.status, 0) << sample.err;
  expect_sample_chart(only_page(decode_file(dir_ / "out/sample.prn")));

  test_support::write_file(dir_ / "c.conf", small_page);
  test_support::write_file(dir_ / "p.pages", shapes);
  ProcessResult check = run({"check", "c.conf", "p.pages"});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out, std::string("c.conf: media P0 UserDefined, 360 dpi, ") + GetParam().true_colour +
                           ", 1 copy, 0 custom items\np.pages: 1 page, 2 primitives\n");
  ProcessResult plot = run({"plot", "c.conf", "p.pages", "-o", "out.prn"});
  ASSERT_EQ(plot.status, 0) << plot.err;
  expect_picture(only_page(decode_file(dir_ / "out.prn")), [](int c, int r) {
    return (in_rectangle(c, r) || on_dot(c, r)) ? std::array<std::uint8_t, 4>{255, 0, 0, 255} : white;
  });
}

INSTANTIATE_TEST_SUITE_P(Shipped, PlothostEveryPlugin, ::testing::ValuesIn(shipped_plugins),
                         [](const auto& info) { return std::string(info.param.variant); });

}  // namespace

namespace {

// Every shipped example plots and its printer data decode into complete jobs.
TEST(PlothostExamples, EveryExamplePlots) {
  const std::pair<const char*, std::size_t> examples[] = {
      {"rgb-roll.conf", 1}, {"palette-save-roll.conf", 1}, {"bitonal-manual-feed.conf", 1},
      {"gray-paper-tray.conf", 2}, {"borderless-roll.conf", 1},
  };
  TempDir dir;
  std::string pages = test_support::source_path("examples/chart.pages").string();
  for (const auto& [name, jobs] : examples) {
    SCOPED_TRACE(name);
    std::string config = test_support::source_path(std::string("examples/") + name).string();
    ProcessResult result = run_plothost({"plot", config, pages, "-o", "out.prn"}, dir.path());
    ASSERT_EQ(result.status, 0) << result.err;
    auto stream = kplx::decode::decode(std::string_view(test_support::read_file(dir / "out.prn")));
    ASSERT_TRUE(stream.ok()) << stream.error;
    ASSERT_EQ(stream.jobs.size(), jobs);
    for (const auto& job : stream.jobs) EXPECT_TRUE(job.complete_and_unchanged());
  }
}

// The monochrome example sets a white background, on which the device inks black only: the chart's
// black lines print (the default background, black, would make them paper), and its coloured
// shapes stay paper.
TEST(PlothostExamples, TheBitonalExamplePrintsTheChartsBlackLines) {
  TempDir dir;
  ProcessResult result = run_plothost({"plot", test_support::source_path("examples/bitonal-manual-feed.conf").string(),
                                       test_support::source_path("examples/chart.pages").string(), "-o", "out.prn"},
                                      dir.path());
  ASSERT_EQ(result.status, 0) << result.err;
  const kplx::decode::Stream stream = decode_file(dir / "out.prn");
  const auto& picture = only_page(stream);
  // Device dots are pixels here, y upward: the 48-dot line passes x 1000 at y 978; the red
  // rectangle holds (500, 1750).
  EXPECT_EQ(picture.at(1000, picture.height - 978), black);
  EXPECT_EQ(picture.at(500, picture.height - 1750), white);
}

}  // namespace
