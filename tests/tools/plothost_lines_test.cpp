// Lines as plothost sends them, measured on the picture decoded from the printer data: at 360 dpi
// one dot of the fill is one pixel, so widths are read off in pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "kplx/decode.h"
#include "run_process.h"

namespace {

using test_support::TempDir;
using tools_test::ProcessResult;
using tools_test::run_plothost;

// 80 x 80 mm at 360 dpi: a grid of cells of 220 dots, one shape in each.
constexpr const char* page_config = "media_source = P0\nmedia_size = UserDefined\nuser_size = 80, 80\nresolution = 360\n";
constexpr int cell = 220;
constexpr int cells_a_row = 5;

struct Point {
  double x, y;
};

using Whole_Points = std::vector<std::array<int, 2>>;

struct Line_Case {
  double degrees;
  double width;
};

struct Polyline_Case {
  const char* name;
  std::vector<Point> points;  // from the cell's middle
  double width;
};

// The page of the cases, one cell each, and the pixels of a decoded page in device terms (y up).
class Line_Page {
 public:
  explicit Line_Page(const kplx::decode::Picture& picture) : picture_(picture) {}
  bool ink(int x, int y) const {
    const int row = picture_.height - y;
    if (x < 0 || x >= picture_.width || row < 0 || row >= picture_.height) return false;
    const auto p = picture_.at(x, row);
    return p[0] != 255 || p[1] != 255 || p[2] != 255;
  }

 private:
  const kplx::decode::Picture& picture_;
};

Point cell_middle(int index) {
  return {cell / 2.0 + cell * (index % cells_a_row), cell / 2.0 + cell * (index / cells_a_row)};
}

Whole_Points whole_points(const std::vector<Point>& points, Point middle) {
  Whole_Points out;
  for (Point p : points) out.push_back({static_cast<int>(std::lround(middle.x + p.x)), static_cast<int>(std::lround(middle.y + p.y))});
  return out;
}

std::string line_command(double width, const Whole_Points& points) {
  std::ostringstream text;
  text << "  line " << width;
  for (const auto& p : points) text << "  " << p[0] << " " << p[1];
  text << "\n";
  return text.str();
}

// The distance from p to the segment, and whether its nearest point is one of the segment's ends.
std::pair<double, bool> distance_to_segment(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double along = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
  const double t = std::clamp(along, 0.0, 1.0);
  return {std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)), along != t};
}

// How far from a turn its join reaches at least, square to the chord between the outer corners:
// half the width, shortened by the turn (a bevel; a miter reaches farther).
double join_reach(Point before, Point at, Point after, double width) {
  const double a = std::atan2(at.y - before.y, at.x - before.x), b = std::atan2(after.y - at.y, after.x - at.x);
  const double turn = std::abs(std::remainder(b - a, 2 * std::acos(-1.0)));
  return width / 2 * std::cos(turn / 2);
}

class PlothostLines : public ::testing::Test {
 protected:
  // Plots one page with a black line of each width through its points and returns the picture
  // decoded from the printer data.
  kplx::decode::Picture plot(const std::vector<std::pair<double, Whole_Points>>& lines) {
    std::string pages = "page\n  color 0xFF000000\n";
    for (const auto& [width, points] : lines) pages += line_command(width, points);
    test_support::write_file(dir_ / "c.conf", page_config);
    test_support::write_file(dir_ / "p.pages", pages);
    const ProcessResult result = run_plothost({"plot", "c.conf", "p.pages", "-o", "out.prn"}, dir_.path());
    EXPECT_EQ(result.status, 0) << result.err;
    const auto stream = kplx::decode::decode(std::string_view(test_support::read_file(dir_ / "out.prn")));
    EXPECT_TRUE(stream.ok()) << stream.error;
    if (!stream.ok() || stream.jobs.empty() || stream.jobs[0].pages.empty()) return {};
    return stream.jobs[0].pages[0].picture;
  }

  TempDir dir_;
};

// A straight line across its cell at each angle: every column (or row, for a steep line) along it
// holds one unbroken run of dots, as many as the width once turned square to the line (within half
// a dot; exactly the width when the line runs along an axis).
TEST_F(PlothostLines, WidthsAcrossTheLineAtEveryAngle) {
  const Line_Case cases[] = {
      {0, 1},  {90, 1},  {7, 1},   {30, 1},  {45, 1},   {60, 1},  {83, 1},   {135, 1},
      {0, 2},  {90, 3},  {20, 2},  {45, 3},  {110, 2},  {0, 12},  {90, 12},  {15, 12},
      {45, 12}, {70, 7.5}, {160, 16}, {180, 5}, {225, 9},
  };
  std::vector<std::pair<double, Whole_Points>> lines;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const double a = cases[i].degrees * std::acos(-1.0) / 180.0;
    lines.push_back({cases[i].width, whole_points({{-80 * std::cos(a), -80 * std::sin(a)}, {80 * std::cos(a), 80 * std::sin(a)}},
                                                  cell_middle(static_cast<int>(i)))});
  }
  const kplx::decode::Picture picture = plot(lines);
  const Line_Page page(picture);

  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Line_Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << c.degrees << " degrees, width " << c.width);
    const auto from = lines[i].second[0], to = lines[i].second[1];
    const int dx = std::abs(to[0] - from[0]), dy = std::abs(to[1] - from[1]);
    const bool along_x = dx >= dy;
    const double slant = (along_x ? dx : dy) / std::hypot(dx, dy);  // cosine of the angle to the main axis
    const int main_from = std::min(along_x ? from[0] : from[1], along_x ? to[0] : to[1]);
    const int main_to = std::max(along_x ? from[0] : from[1], along_x ? to[0] : to[1]);
    const Point middle = cell_middle(static_cast<int>(i));
    const int across_from = static_cast<int>(along_x ? middle.y : middle.x) - cell / 2;
    int wrong = 0;
    for (int m = main_from; m < main_to; ++m) {
      int first = 0, dots = 0, last = 0;
      for (int k = across_from; k < across_from + cell; ++k) {
        if (!(along_x ? page.ink(m, k) : page.ink(k, m))) continue;
        if (dots++ == 0) first = k;
        last = k;
      }
      const bool unbroken = dots > 0 && last - first + 1 == dots;
      const bool wide_enough = c.degrees == 0 || c.degrees == 90 || c.degrees == 180
                                   ? dots == static_cast<int>(c.width)
                                   : std::abs(dots * slant - c.width) <= 0.5;
      if ((!unbroken || !wide_enough) && ++wrong <= 3) ADD_FAILURE() << "at " << m << ": " << dots << " dots from " << first;
    }
    EXPECT_EQ(wrong, 0);
  }
}

// Polylines turn without a notch: every dot well within half the width of a segment is ink (the
// ends excepted, where the line stops square), and so is every dot in the corner outside a turn up
// to where a bevel reaches; no ink lies farther out than the width allows, except the join's tip
// near a turn. A line of width 1 stays one connected trail.
TEST_F(PlothostLines, PolylinesAreJoinedAtEveryTurn) {
  const Polyline_Case cases[] = {
      {"right angle", {{-70, -70}, {50, -70}, {50, 70}}, 20},
      {"obtuse turn", {{-80, -40}, {0, 0}, {80, -40}}, 16},
      {"sharp turn: bevelled", {{-80, -60}, {60, 0}, {-80, 40}}, 12},
      {"zigzag of width 1", {{-90, -60}, {-50, 60}, {-10, -60}, {30, 60}, {90, -20}}, 1},
      {"zigzag of width 2 along x", {{-90, 0}, {-30, 20}, {30, -20}, {90, 0}}, 2},
      {"turning back on itself", {{-80, 0}, {60, 0}, {-40, 0}}, 10},
  };
  std::vector<std::pair<double, Whole_Points>> lines;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    lines.push_back({cases[i].width, whole_points(cases[i].points, cell_middle(static_cast<int>(i)))});
  const kplx::decode::Picture picture = plot(lines);
  const Line_Page page(picture);

  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Polyline_Case& c = cases[i];
    SCOPED_TRACE(c.name);
    std::vector<Point> path;
    for (const auto& p : lines[i].second) path.push_back({static_cast<double>(p[0]), static_cast<double>(p[1])});
    const Point middle = cell_middle(static_cast<int>(i));
    int holes = 0, strays = 0;
    std::vector<std::array<int, 2>> inked;
    for (int y = static_cast<int>(middle.y) - cell / 2; y < static_cast<int>(middle.y) + cell / 2; ++y) {
      for (int x = static_cast<int>(middle.x) - cell / 2; x < static_cast<int>(middle.x) + cell / 2; ++x) {
        const Point p{x + 0.5, y + 0.5};
        double nearest = 1e9, to_turn = 1e9, must_reach = c.width / 2;
        bool beside_a_segment = false;
        for (std::size_t k = 0; k + 1 < path.size(); ++k) {
          const auto [d, at_an_end] = distance_to_segment(p, path[k], path[k + 1]);
          if (d < nearest || (d == nearest && !at_an_end)) nearest = d, beside_a_segment = !at_an_end;
        }
        for (std::size_t k = 1; k + 1 < path.size(); ++k) {
          const double d = std::hypot(p.x - path[k].x, p.y - path[k].y);
          if (d < to_turn) to_turn = d, must_reach = beside_a_segment ? c.width / 2 : join_reach(path[k - 1], path[k], path[k + 1], c.width);
        }
        const double to_ends = std::min(std::hypot(p.x - path.front().x, p.y - path.front().y),
                                        std::hypot(p.x - path.back().x, p.y - path.back().y));
        const bool ink = page.ink(x, y);
        if (ink) inked.push_back({x, y});
        if (!ink && nearest < must_reach - 1 && to_ends > c.width && ++holes <= 3) ADD_FAILURE() << "hole at " << x << "," << y;
        if (ink && nearest > c.width / 2 + 1.5 && to_turn > c.width + 2 && ++strays <= 3) ADD_FAILURE() << "stray at " << x << "," << y;
      }
    }
    EXPECT_EQ(holes + strays, 0);
    // One trail: every inked dot reaches every other through neighbours (sides or corners).
    ASSERT_FALSE(inked.empty());
    std::vector<bool> reached(inked.size(), false);
    std::vector<std::size_t> todo = {0};
    reached[0] = true;
    std::size_t count = 1;
    while (!todo.empty()) {
      const auto a = inked[todo.back()];
      todo.pop_back();
      for (std::size_t j = 0; j < inked.size(); ++j) {
        if (reached[j] || std::abs(inked[j][0] - a[0]) > 1 || std::abs(inked[j][1] - a[1]) > 1) continue;
        reached[j] = true;
        ++count;
        todo.push_back(j);
      }
    }
    EXPECT_EQ(count, inked.size());
  }
}

}  // namespace

namespace {

// Shapes that reach to the ends of the page file's coordinate range, drawn on a small page: the
// host's fill walks the page only, so they plot at once and cover the page; a Ctrl-C during such a
// fill ends the plot.
TEST(PlothostFill, ShapesAtTheEndsOfTheCoordinateRangeCoverThePageAtOnce) {
  const std::string huge_triangle = "  polygon -16777216 -16777216  16777216 -16777216  0 16777216\n";
  const struct {
    const char* name;
    std::string pages;
    std::string resolution;
    std::vector<std::string> more;
  } cases[] = {
      {"triangle", "page\n" + huge_triangle, "360", {}},
      {"triangle at 720 dpi", "page\n" + huge_triangle, "720", {}},
      {"clipped by a contour as large", "page\n  clip -16777216 0  0 -16777216  16777216 0  0 16777216\n" + huge_triangle, "360", {}},
      {"cancelled", "page\n" + huge_triangle, "360", {"--interrupt-at-query", "5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    test_support::write_file(dir / "c.conf", "media_source = P0\nmedia_size = UserDefined\nuser_size = 20, 10\nresolution = " +
                                                 c.resolution + "\n");
    test_support::write_file(dir / "p.pages", c.pages);
    std::vector<std::string> args = {"plot", "c.conf", "p.pages", "-o", "out.prn"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const ProcessResult result = run_plothost(args, dir.path());
    if (!c.more.empty()) {
      EXPECT_EQ(result.status, 130) << result.err;
      continue;
    }
    ASSERT_EQ(result.status, 0) << result.err;
    const auto stream = kplx::decode::decode(std::string_view(test_support::read_file(dir / "out.prn")));
    ASSERT_TRUE(stream.ok()) << stream.error;
    const auto& picture = stream.jobs.at(0).pages.at(0).picture;
    int blank = 0;
    for (int row = 0; row < picture.height; ++row)
      for (int column = 0; column < picture.width; ++column)
        if (picture.at(column, row)[0] == 255) ++blank;
    EXPECT_EQ(blank, 0);
  }
}

}  // namespace
