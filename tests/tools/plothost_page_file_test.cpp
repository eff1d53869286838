// The page file's clip regions and dots as plothost hands them to the device: regions shared
// between primitives, and the dots printed, read off the pictures decoded from the printer data.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "host_clip.h"
#include "kplx/decode.h"
#include "page_file.h"
#include "run_process.h"
#include "test_support/sanitizer.h"

namespace {

using plothost::ClipRegion;
using plothost::Contour;
using test_support::TempDir;
using tools_test::ProcessResult;
using tools_test::run_plothost;

// An 8 x 8 mm page in true colour. At 360 dpi the device's window is 122 x 113 dots (it adds ten
// columns to the width its bands print) and the picture 113 x 113 pixels, dot (x, y) at pixel
// (x, 113 - y); at 720 dpi the window is 236 x 227 dots and the picture 227 x 227 pixels.
std::string small_page(int dpi) {
  return "media_source = P0\nmedia_size = UserDefined\nuser_size = 8, 8\nresolution = " + std::to_string(dpi) + "\n";
}

bool ink(const kplx::decode::Picture& picture, int column, int row) {
  const auto p = picture.at(column, row);
  return p[0] != 255 || p[1] != 255 || p[2] != 255;
}

std::string clip_command(const char* verb, const Contour& contour) {
  std::string text = verb;
  for (auto p : contour) text += "  " + std::to_string(p.x) + " " + std::to_string(p.y);
  return text + "\n";
}

// `clip` and `clip add` followed by `dot 1 1`, as often as given.
std::string clip_after_clip(int pairs) {
  std::string text = "page\nclip 0 0 5 0 0 5\n";
  for (int i = 0; i < pairs; ++i) text += "clip add 0 0 5 0 0 5\ndot 1 1\n";
  return text;
}

class PlothostClipAndDots : public ::testing::Test {
 protected:
  ProcessResult run(const std::vector<std::string>& args, unsigned long address_space = 0) {
    tools_test::ChildSetup setup;
    setup.address_space = address_space;
    setup.alarm_seconds = 120;
    return run_plothost(args, dir_.path(), setup);
  }
  // The picture of every page plotted: the driver makes each page a job of its own, and a page it
  // drew nothing on makes no job.
  std::vector<kplx::decode::Picture> plot(const std::string& config, const std::string& pages) {
    test_support::write_file(dir_ / "c.conf", config);
    test_support::write_file(dir_ / "p.pages", pages);
    const ProcessResult result = run({"plot", "c.conf", "p.pages", "-o", "out.prn"});
    EXPECT_EQ(result.status, 0) << result.err;
    const auto stream = kplx::decode::decode(std::string_view(test_support::read_file(dir_ / "out.prn")));
    EXPECT_TRUE(stream.ok()) << stream.error;
    std::vector<kplx::decode::Picture> pictures;
    for (const auto& job : stream.jobs)
      for (const auto& page : job.pages) pictures.push_back(page.picture);
    return pictures;
  }

  TempDir dir_;
};

// Every `clip add` makes a region that holds the one before it: a contour is kept once, however
// many primitives it clips, and every region still gives all its contours in order.
TEST_F(PlothostClipAndDots, ClipRegionsShareTheirContours) {
  const int pairs = 10000;
  const std::vector<plothost::Page> pages = plothost::parse_pages("f.txt", clip_after_clip(pairs), {});
  const auto& dots = pages.at(0).primitives;
  ASSERT_EQ(dots.size(), static_cast<std::size_t>(pairs));
  const ClipRegion* first = dots[0].style.clip->before();
  ASSERT_NE(first, nullptr);
  for (std::size_t i = 0; i < dots.size(); ++i) {
    const ClipRegion& region = *dots[i].style.clip;
    ASSERT_EQ(region.contour_count(), i + 2);
    if (i > 0) {
      ASSERT_EQ(region.before(), dots[i - 1].style.clip.get());
    }
  }
  const std::vector<const Contour*> contours = dots.back().style.clip->contours();
  ASSERT_EQ(contours.size(), static_cast<std::size_t>(pairs) + 1);
  EXPECT_EQ(contours.front(), &first->added());
  EXPECT_EQ(contours.back(), &dots.back().style.clip->added());
}

// A chain of regions far longer than the stack would hold destructor calls nested one in the next
// is let go of without a crash.
TEST_F(PlothostClipAndDots, ALongChainOfClipRegionsIsLetGo) {
  std::shared_ptr<const ClipRegion> region;
  for (int i = 0; i < 300000; ++i) region = std::make_shared<const ClipRegion>(Contour{}, std::move(region));
  EXPECT_EQ(region->contour_count(), 300000u);
  region.reset();
}

// The host's allocation answers null when it fails: the clip's contour set that cannot be made is
// an allocation failure, which plothost reports as out of memory, not a null pointer used.
TEST(PlothostHostClip, AContourSetThatCannotBeMadeIsAnAllocationFailure) {
  const auto region = std::make_shared<const ClipRegion>(Contour{{0, 0}, {10, 0}, {10, 10}});
  const TV_Drawing_Window window{0, 100, 0, 100};
  plothost::HostClip clip;
  TV_Allocation_Control::fail_from(1);
  EXPECT_THROW(clip.of(region, window), std::bad_alloc);
  TV_Allocation_Control::reset();
  EXPECT_NE(clip.of(region, window), nullptr);
}

// The clip's rows on the page are worked out once for all the primitives it clips, on a page of
// another window too: a thin line of each primitive asks a dot in every row, and only the first
// costs the contour's sides, 13 of its 20,000 over the window's columns.
TEST(PlothostHostClip, TheClipsRowsAreWorkedOutOnceForAllItsPrimitives) {
  Contour comb;
  for (int k = 0; k < 10000; ++k) {
    const int a = -80000 + 16 * k;
    comb.insert(comb.end(), {{a, -1000}, {a, 1000}, {a + 8, 1000}, {a + 8, -1000}});
  }
  comb.insert(comb.end(), {{comb.back().x, -1005}, {-80000, -1005}});
  const auto region = std::make_shared<const ClipRegion>(comb);
  plothost::HostClip clip;
  for (const TV_Drawing_Window& window : {TV_Drawing_Window{0, 100, 0, 60}, TV_Drawing_Window{0, 100, 100, 160}}) {
    long long before = 0, after_first = 0;
    for (int primitive = 0; primitive < 20; ++primitive) {
      const TV_Contour_Set_Data* set = clip.of(region, window);
      if (primitive == 0) before = set->edges_gathered();
      for (auto y = window.y_low; y <= window.y_high; ++y) {
        set->point_inside(static_cast<float>((y + 3 * primitive) % 100), static_cast<float>(y), 0);
      }
      if (primitive == 0) after_first = set->edges_gathered();
    }
    EXPECT_LE(after_first - before, 61 * 13);
    EXPECT_EQ(clip.of(region, window)->edges_gathered(), after_first);
  }
}

// The file of 10,000 pairs of `clip add` and `dot` is checked and plotted within 256 MiB of
// address space, the whole program with its plug-in and modules.
TEST_F(PlothostClipAndDots, ClipAddCostsMemoryInProportionToTheFile) {
  if (test_support::under_address_sanitizer) GTEST_SKIP() << test_support::address_limit_skip_reason;
  test_support::write_file(dir_ / "c.conf", small_page(360));
  test_support::write_file(dir_ / "p.pages", clip_after_clip(10000));
  const unsigned long limit = 256ul << 20;
  const ProcessResult checked = run({"check", "c.conf", "p.pages"}, limit);
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_NE(checked.out.find("1 page, 10000 primitives"), std::string::npos) << checked.out;
  const ProcessResult plotted = run({"plot", "c.conf", "p.pages", "-o", "out.prn"}, limit);
  EXPECT_EQ(plotted.status, 0) << plotted.err;
}

// A clip region as the device tests a dot: on any contour's edge is inside; elsewhere inside when
// an odd number of the contours' edges cross the row to the right of the dot.
bool inside(const std::vector<Contour>& contours, long x, long y) {
  bool odd = false;
  for (const Contour& contour : contours) {
    for (std::size_t i = 0; i < contour.size(); ++i) {
      const auto a = contour[i], b = contour[(i + 1) % contour.size()];
      const long dx = b.x - a.x, dy = b.y - a.y;
      if (dx * (y - a.y) == dy * (x - a.x) && x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x) &&
          y >= std::min(a.y, b.y) && y <= std::max(a.y, b.y))
        return true;
      if ((a.y > y) == (b.y > y)) continue;
      // Right of the dot: x < a.x + (y - a.y) dx / dy.
      if (dy > 0 ? (x - a.x) * dy < (y - a.y) * dx : (x - a.x) * dy > (y - a.y) * dx) odd = !odd;
    }
  }
  return odd;
}

// A step of a page: a clip command, then a dot at every point of some rows of the square 0 to 60.
struct ClipStep {
  enum class Verb { keep, set, add, none } verb;
  Contour contour;
  int first_row, last_row;
};

const Contour square_a{{5, 5}, {45, 5}, {45, 45}, {5, 45}};
const Contour square_b{{25, 25}, {55, 25}, {55, 55}, {25, 55}};  // overlaps a: the overlap is outside
const Contour triangle_c{{0, 0}, {60, 12}, {12, 60}};
const Contour triangle_d{{10, 50}, {50, 50}, {30, 8}};
const Contour bar_e{{20, 30}, {40, 30}, {40, 40}, {20, 40}};

// The dots of every page are those inside the clip in force, through `clip`, `clip add` and `clip
// none`, within a page and carried from page to page, whether the host's contour set is made
// afresh for a region or grown by a contour added between two primitives.
TEST_F(PlothostClipAndDots, ClippedDotsAreThoseInsideTheRegionInForce) {
  using Verb = ClipStep::Verb;
  const std::vector<std::vector<ClipStep>> pages = {
      {{Verb::set, square_a, 1, 30}, {Verb::add, square_b, 31, 60}},
      {{Verb::keep, {}, 1, 60}},
      {{Verb::add, triangle_c, 1, 60}},
      {{Verb::none, {}, 1, 20}, {Verb::set, triangle_d, 21, 40}, {Verb::add, bar_e, 41, 60}},
      {{Verb::keep, {}, 1, 60}, {Verb::none, {}, 0, -1}},
      {{Verb::keep, {}, 1, 60}},
  };
  std::string text;
  std::vector<std::vector<std::array<int, 2>>> drawn(pages.size());
  std::vector<Contour> in_force;
  for (std::size_t page = 0; page < pages.size(); ++page) {
    text += "page\n";
    for (const ClipStep& step : pages[page]) {
      if (step.verb == Verb::none) text += "clip none\n", in_force.clear();
      if (step.verb == Verb::set) text += clip_command("clip", step.contour), in_force = {step.contour};
      if (step.verb == Verb::add) text += clip_command("clip add", step.contour), in_force.push_back(step.contour);
      for (int y = step.first_row; y <= step.last_row; ++y) {
        for (int x = 0; x <= 60; ++x) {
          text += "dot " + std::to_string(x) + " " + std::to_string(y) + "\n";
          if (in_force.empty() || inside(in_force, x, y)) drawn[page].push_back({x, y});
        }
      }
    }
  }
  const std::vector<kplx::decode::Picture> pictures = plot(small_page(360), text);
  ASSERT_EQ(pictures.size(), pages.size());
  for (std::size_t page = 0; page < pages.size(); ++page) {
    SCOPED_TRACE(testing::Message() << "page " << page + 1);
    const kplx::decode::Picture& picture = pictures[page];
    ASSERT_EQ(picture.height, 113);
    std::vector<std::vector<bool>> expected(113, std::vector<bool>(113));
    for (auto [x, y] : drawn[page]) expected[113 - y][x] = true;
    int wrong = 0;
    for (int row = 0; row < 113; ++row)
      for (int column = 0; column < picture.width; ++column)
        if (ink(picture, column, row) != expected[row][column] && ++wrong <= 5)
          ADD_FAILURE() << "dot " << column << " " << 113 - row << (expected[row][column] ? " missing" : " drawn");
    EXPECT_EQ(wrong, 0);
  }
}

// The pixels a dot prints, both ends included; none for a dot not printed.
struct Pixels {
  int first_column, first_row, last_column, last_row;
};

struct DotCase {
  const char* where;
  int x, y;
  std::optional<Pixels> printed;
};

// Dots off the page at any resolution.
const DotCase off_the_page[] = {
    {"left of the page", -1, 50, std::nullopt},
    {"below the page", 50, -1, std::nullopt},
    {"far below", 100, -16000000, std::nullopt},
    {"far left", -16000000, 50, std::nullopt},
    {"far right", 16000000, 50, std::nullopt},
    {"far above", 50, 16000000, std::nullopt},
};

// The dots at a resolution on and beyond the page's edges, with what they print; a marker dot
// that makes each page print.
struct DotTable {
  int dpi;
  int marker;
  std::vector<DotCase> cases;
};

const DotTable dot_tables[] = {
    // A dot is pixel (x, 113 - y); the window reaches a row below the picture and columns right of it.
    {360, 80, {
        {"bottom left, in the window's corner, below the picture", 0, 0, std::nullopt},
        {"on the left edge", 0, 50, Pixels{0, 63, 0, 63}},
        {"on the bottom row of the picture", 50, 1, Pixels{50, 112, 50, 112}},
        {"on the top edge", 50, 113, Pixels{50, 0, 50, 0}},
        {"above the page", 50, 114, std::nullopt},
        {"on the picture's last column", 112, 50, Pixels{112, 63, 112, 63}},
        {"right of the picture, on the window's right edge", 122, 50, std::nullopt},
        {"right of the page", 123, 50, std::nullopt},
    }},
    // A dot's block has its top-left pixel at (x - 1, 225 - y), kept to the page: at least column 0
    // and at most column 233 (the window's width less three), rows 0 to 224.
    {720, 160, {
        {"bottom left corner", 0, 0, Pixels{0, 224, 3, 226}},
        {"on the left edge", 0, 50, Pixels{0, 175, 3, 178}},
        {"on the bottom edge", 50, 0, Pixels{49, 224, 52, 226}},
        {"on the top edge", 50, 227, Pixels{49, 0, 52, 3}},
        {"above the page", 50, 228, std::nullopt},
        {"near the right edge", 225, 50, Pixels{224, 175, 226, 178}},
        {"right of the picture, on the window's right edge", 236, 50, std::nullopt},
        {"right of the page", 237, 50, std::nullopt},
    }},
};

bool in(const std::optional<Pixels>& p, int column, int row) {
  return p && column >= p->first_column && column <= p->last_column && row >= p->first_row && row <= p->last_row;
}

// Only dots on the page (the window the host's fill is cut to, both edges included) reach the
// device; at 720 dpi its dot action draws a block of 4 x 4 pixels, moved onto the page where it
// would reach over an edge. Each dot is on a page of its own, after a page with the marker alone.
TEST_F(PlothostClipAndDots, DotsOnAndOffEachEdge) {
  for (const DotTable& table : dot_tables) {
    SCOPED_TRACE(testing::Message() << table.dpi << " dpi");
    std::vector<DotCase> cases = table.cases;
    cases.insert(cases.end(), std::begin(off_the_page), std::end(off_the_page));
    const std::string marker_dot = "dot " + std::to_string(table.marker) + " " + std::to_string(table.marker) + "\n";
    std::string text = "page\n" + marker_dot;
    for (const DotCase& c : cases) text += "page\n" + marker_dot + "dot " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n";
    const std::vector<kplx::decode::Picture> pictures = plot(small_page(table.dpi), text);
    ASSERT_EQ(pictures.size(), cases.size() + 1);
    const kplx::decode::Picture& marker = pictures[0];
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "dot " << cases[i].x << " " << cases[i].y << " " << cases[i].where);
      const kplx::decode::Picture& picture = pictures[i + 1];
      ASSERT_EQ(picture.width, marker.width);
      ASSERT_EQ(picture.height, marker.height);
      int wrong = 0;
      for (int row = 0; row < picture.height; ++row) {
        for (int column = 0; column < picture.width; ++column) {
          const bool dot = in(cases[i].printed, column, row);
          if (ink(picture, column, row) != (dot || ink(marker, column, row)) && ++wrong <= 3)
            ADD_FAILURE() << "pixel " << column << " " << row << (dot ? " missing" : " printed");
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

}  // namespace
