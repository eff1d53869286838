// Polygons cut into the triangles plothost sends: under the host's fill rule the triangles draw
// exactly the polygon's dots, each once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "crossing_polygon.h"
#include "geometry.h"
#include "polygon_ring.h"
#include "run_process.h"
#include "test_support/sanitizer.h"

namespace {

using namespace plothost;
using Shape = std::vector<DevicePoint>;

// Whether the host's fill draws dot p for the shape (docs/rendering.md): even-odd, the dot taken as
// if nudged by a hair to the right and by far less upward. So a side counts when it crosses the
// dot's row (one end on or below it, the other above) strictly right of the dot.
bool fills(const Shape& shape, DevicePoint p) {
  bool inside = false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const DevicePoint a = shape[i], b = shape[(i + 1) % shape.size()];
    if ((a.y <= p.y) == (b.y <= p.y)) continue;
    // Where the side crosses the row, less the dot's x, is run / rise (exact for any 32-bit points).
    using Wide = __int128;
    const Wide run = Wide{std::int64_t{a.x} - p.x} * (std::int64_t{b.y} - a.y) + Wide{std::int64_t{p.y} - a.y} * (std::int64_t{b.x} - a.x);
    const std::int64_t rise = std::int64_t{b.y} - a.y;
    if (run != 0 && (run > 0) == (rise > 0)) inside = !inside;
  }
  return inside;
}

// Dots from (left, bottom) to (right, top), both included.
struct Box {
  std::int32_t left, bottom, right, top;
};

// The shape's box and one dot round it.
Box box_around(const Shape& shape) {
  const auto [left, right] = std::minmax_element(shape.begin(), shape.end(), [](DevicePoint a, DevicePoint b) { return a.x < b.x; });
  const auto [low, high] = std::minmax_element(shape.begin(), shape.end(), [](DevicePoint a, DevicePoint b) { return a.y < b.y; });
  return {left->x - 1, low->y - 1, right->x + 1, high->y + 1};
}

const TV_Drawing_Window everywhere{INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX};

// Every triangle the polygon is cut into, gathered from the batches.
std::vector<Triangle> triangles_of(const Shape& polygon, const TV_Drawing_Window& window) {
  std::vector<Triangle> triangles;
  TriangleBatches batches([&](std::span<const Triangle> batch) { triangles.insert(triangles.end(), batch.begin(), batch.end()); },
                          nullptr);
  triangulate(polygon, window, batches);
  return triangles;
}

// Every dot of the box is drawn by as many of the triangles as the polygon draws it: once inside,
// never outside (and never outside the window).
void expect_triangles_draw(const Shape& polygon, const std::vector<Triangle>& triangles, const TV_Drawing_Window& window,
                           std::optional<Box> box) {
  if (!box) box = box_around(polygon);
  const std::int64_t width = std::int64_t{box->right} - box->left + 1;
  std::vector<int> times(static_cast<std::size_t>(width * (std::int64_t{box->top} - box->bottom + 1)), 0);
  const auto times_at = [&](std::int32_t x, std::int32_t y) -> int& {
    return times[static_cast<std::size_t>((y - box->bottom) * width + (x - box->left))];
  };
  for (const Triangle& t : triangles) {
    const Box near = box_around({t[0], t[1], t[2]});
    for (std::int32_t y = std::max(near.bottom, box->bottom); y <= std::min(near.top, box->top); ++y)
      for (std::int32_t x = std::max(near.left, box->left); x <= std::min(near.right, box->right); ++x)
        times_at(x, y) += fills({t[0], t[1], t[2]}, {x, y});
  }
  int wrong = 0, drawn = 0;
  for (std::int32_t y = box->bottom; y <= box->top; ++y) {
    for (std::int32_t x = box->left; x <= box->right; ++x) {
      const int wanted = window.contains(x, y) && fills(polygon, {x, y}) ? 1 : 0;
      drawn += wanted;
      if (times_at(x, y) != wanted && ++wrong <= 3)
        ADD_FAILURE() << "dot " << x << "," << y << " drawn " << times_at(x, y) << " times, wanted " << wanted;
    }
  }
  EXPECT_EQ(wrong, 0) << drawn << " dots in the polygon, " << triangles.size() << " triangles";
}

void expect_triangles_draw_the_polygon(const Shape& polygon, const TV_Drawing_Window& window = everywhere,
                                       std::optional<Box> box = std::nullopt) {
  expect_triangles_draw(polygon, triangles_of(polygon, window), window, box);
}

// A comb along x: a back 4 dots high, and from x 0 on a gap of 3 dots and a tooth of 3 of each
// height given.
Shape comb(const std::vector<std::int32_t>& heights) {
  const std::int32_t width = static_cast<std::int32_t>(heights.size()) * 6;
  Shape shape = {{0, 0}, {width, 0}};
  for (std::size_t i = heights.size(); i-- > 0;) {
    const std::int32_t x = static_cast<std::int32_t>(i) * 6;
    shape.insert(shape.end(), {{x + 6, heights[i]}, {x + 3, heights[i]}, {x + 3, 4}, {x, 4}});
  }
  return shape;
}

Shape mirrored(Shape shape, bool in_x, bool in_y) {
  for (DevicePoint& p : shape) p = {in_x ? -p.x : p.x, in_y ? -p.y : p.y};
  return shape;
}

// A band two to three dots wide that winds out from the middle three times round.
Shape spiral() {
  Shape outer, inner;
  const double pi = std::acos(-1.0);
  for (int step = 0; step <= 54; ++step) {
    const double turn = step * pi / 9, radius = 4 + 8 * turn / (2 * pi);
    const auto at = [&](double r) {
      return DevicePoint{static_cast<std::int32_t>(std::lround(r * std::cos(turn))), static_cast<std::int32_t>(std::lround(r * std::sin(turn)))};
    };
    outer.push_back(at(radius + 1.5));
    inner.push_back(at(radius - 1.5));
  }
  outer.insert(outer.end(), inner.rbegin(), inner.rend());
  return outer;
}

Shape star(int points, double outer, double inner) {
  Shape shape;
  const double pi = std::acos(-1.0);
  for (int i = 0; i < 2 * points; ++i) {
    const double r = i % 2 ? inner : outer, a = i * pi / points + 0.1;
    shape.push_back({static_cast<std::int32_t>(std::lround(r * std::cos(a))), static_cast<std::int32_t>(std::lround(r * std::sin(a)))});
  }
  return shape;
}

// A circle of many corners, each rounded to a whole dot: many fall together or in line, and some
// turn the wrong way.
Shape rounded_circle(int corners, double radius) {
  Shape shape;
  const double pi = std::acos(-1.0);
  for (int i = 0; i < corners; ++i) {
    const double a = 2 * pi * i / corners;
    shape.push_back({static_cast<std::int32_t>(std::lround(radius * std::cos(a))), static_cast<std::int32_t>(std::lround(radius * std::sin(a)))});
  }
  return shape;
}

struct Polygon_Case {
  std::string name;
  Shape points;
};

// Each polygon as given and the other way round.
template <std::size_t N>
void expect_each_drawn_exactly_either_way_round(const Polygon_Case (&cases)[N]) {
  for (const Polygon_Case& c : cases) {
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(c.name + (reversed ? ", the other way round" : ", as given"));
      Shape shape = c.points;
      if (reversed) std::reverse(shape.begin(), shape.end());
      expect_triangles_draw_the_polygon(shape);
    }
  }
}

TEST(PlothostPolygons, TrianglesDrawExactlyThePolygonsDotsInEitherOrientation) {
  const Polygon_Case cases[] = {
      {"triangle", {{0, 0}, {17, 5}, {6, 13}}},
      {"convex", {{0, 0}, {20, -3}, {31, 8}, {29, 22}, {12, 30}, {-2, 18}}},
      {"arrow", {{0, 8}, {16, 8}, {16, 0}, {28, 12}, {16, 24}, {16, 16}, {0, 16}}},
      {"comb, teeth up", comb({20, 30, 12, 30, 25, 8, 30})},
      {"comb, teeth down", mirrored(comb({20, 30, 12, 30, 25, 8, 30}), false, true)},
      {"comb, teeth left", [] {
         Shape s = comb({20, 30, 12, 30, 25});
         for (DevicePoint& p : s) p = {-p.y, p.x};
         return s;
       }()},
      {"star", star(7, 20, 6)},
      {"circle of 500 rounded corners", rounded_circle(500, 24.3)},
      {"spiral", spiral()},
      {"thin slanted band", {{0, 0}, {40, 17}, {41, 19}, {1, 2}}},
      {"thin zigzag", {{0, 0}, {10, 20}, {20, 0}, {30, 20}, {40, 0}, {40, 2}, {30, 22}, {20, 2}, {10, 22}, {0, 2}}},
      {"sliver", {{0, 0}, {45, 1}, {44, 2}}},
      {"collinear runs on every side", {{0, 0}, {5, 0}, {10, 0}, {20, 0}, {20, 5}, {20, 12}, {10, 12}, {3, 12}, {0, 12}, {0, 6}}},
      {"staircase whose inner corners lie on one diagonal", {{0, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 30}, {0, 30}}},
      {"corners in a row, in line with a side", {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 0}, {30, 0}, {30, 20}, {0, 20}}},
      {"repeated points and the first point again at the end", {{0, 0}, {0, 0}, {15, 0}, {15, 0}, {15, 0}, {15, 15}, {0, 15}, {0, 0}}},
      {"a spike out and back", {{0, 0}, {20, 0}, {20, 10}, {28, 14}, {20, 10}, {0, 10}}},
      {"all on one line", {{0, 0}, {10, 5}, {20, 10}, {4, 2}}},
      {"two points", {{3, 3}, {9, 1}, {3, 3}}},
  };
  expect_each_drawn_exactly_either_way_round(cases);
}

// Corners at random in a box of the given size, the same every run.
Shape random_corners(int count, std::int32_t size) {
  std::mt19937 random(26);
  std::uniform_int_distribution<std::int32_t> coordinate(0, size);
  Shape shape;
  for (int i = 0; i < count; ++i) shape.push_back({coordinate(random), coordinate(random)});
  return shape;
}

// A polygon three rows tall whose sides all pass by one point: a corner on row 0 at each x spread
// evenly over -spread to spread, each followed by its mirror image on row 3. Along a row the
// sides' order turns round from one row to the next.
Shape fan_through_one_point(int corners, std::int32_t spread) {
  Shape shape;
  const int pairs = corners / 2;
  for (int i = 0; i < pairs; ++i) {
    const auto x = static_cast<std::int32_t>(-spread + std::int64_t{2} * spread * i / pairs);
    shape.insert(shape.end(), {{x, 0}, {7 - x, 3}});
  }
  return shape;
}

// A square of the given corners with a square hole halfway in, reached by a bridge along a row from
// the middle of its left side; the hole runs round the other way.
Shape bridged_square(std::int32_t size) {
  const std::int32_t mid = size / 2, in = size / 4, out = size - size / 4;
  return {{0, 0},   {size, 0},  {size, size}, {0, size}, {0, mid},  {in, mid},
          {in, out}, {out, out}, {out, in},    {in, in},  {in, mid}, {0, mid}};
}

// Sides that meet only where they touch: every dot inside by the even-odd rule is drawn once, and
// a hole stays empty.
TEST(PlothostPolygons, PolygonsWhoseSidesTouchDrawTheirDotsOnce) {
  const Polygon_Case cases[] = {
      {"square with a hole reached by a bridge along a row", bridged_square(40)},
      {"square with a hole reached by a slanted bridge",
       {{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}, {10, 10}, {10, 20}, {20, 20}, {20, 10}, {10, 10}}},
      {"round hole reached by a bridge in a ring of rounded corners", [] {
         Shape ring = rounded_circle(300, 30.4), hole = rounded_circle(40, 12.6);
         ring.push_back(ring.front());
         ring.insert(ring.end(), hole.rbegin(), hole.rend());
         ring.push_back(hole.back());
         return ring;
       }()},
      {"two squares touching at a corner", {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}, {0, 10}}},
      {"a corner passed twice, with points in line",
       {{10, 0}, {10, -10}, {10, -20}, {-10, -20}, {-10, -10}, {-30, -10}, {-10, 0}, {-30, 0}, {0, 20}, {0, 10}, {20, 20}, {10, 0}, {20, 10}, {20, 0}}},
      {"a side that runs back over part of another", {{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 0}}},
      {"a corner that touches the middle of a side", {{0, 0}, {20, 0}, {10, 10}, {20, 20}, {0, 20}, {10, 0}}},
  };
  expect_each_drawn_exactly_either_way_round(cases);
}

// Sides that cross: a dot is inside when a ray from it crosses the sides an odd number of times, so
// parts that the outline covers twice are left out.
TEST(PlothostPolygons, PolygonsWhoseSidesCrossDrawTheirEvenOddDotsOnce) {
  const Polygon_Case cases[] = {
      {"bow tie", {{0, 0}, {20, 20}, {20, 0}, {0, 20}}},
      {"hourglass with sides along rows", {{0, 0}, {20, 0}, {0, 20}, {20, 20}}},
      {"five-pointed star drawn in one line", {{0, -20}, {12, 16}, {-19, -6}, {19, -6}, {-12, 16}}},
      {"the star of a page, made smaller", {{140, 300}, {199, 119}, {45, 231}, {235, 231}, {81, 119}}},
      {"two squares in one line, overlapping",
       {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}, {10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10}}},
      {"hole reached by a bridge, running round the same way as the outside",
       {{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}}},
      {"a pentagon gone round twice",
       {{0, 0}, {20, 0}, {26, 18}, {10, 30}, {-6, 18}, {0, 0}, {20, 0}, {26, 18}, {10, 30}, {-6, 18}}},
      {"400 corners at random", random_corners(400, 120)},
      {"sides through one point, their order turned round between rows", fan_through_one_point(300, 150)},
  };
  expect_each_drawn_exactly_either_way_round(cases);
}

// The rows and columns of the window are all that is swept: a polygon whose sides cross at the
// middle of a window far inside it draws the window's dots and nothing beyond.
TEST(PlothostPolygons, PolygonsWhoseSidesCrossAreCutToTheWindow) {
  constexpr std::int32_t far = 1 << 24;
  const Shape bow_tie = {{-far, -far}, {far, far}, {far, -far + 7}, {-far, far}};
  for (const TV_Drawing_Window& window :
       {TV_Drawing_Window{-20, 20, -15, 15}, TV_Drawing_Window{0, 0, 0, 0}, TV_Drawing_Window{-3, 9, 5, 30}}) {
    SCOPED_TRACE(std::to_string(window.x_low) + ".." + std::to_string(window.x_high) + " by " +
                 std::to_string(window.y_low) + ".." + std::to_string(window.y_high));
    const Box around{static_cast<std::int32_t>(window.x_low - 2), static_cast<std::int32_t>(window.y_low - 2),
                     static_cast<std::int32_t>(window.x_high + 2), static_cast<std::int32_t>(window.y_high + 2)};
    expect_triangles_draw_the_polygon(bow_tie, window, around);
  }
}

// The row sweep keeps its numbers exact for corners anywhere in 32 bits, far beyond the page file's
// ±2^24: sides whose rise and run pass 2^31 cross the rows of windows near their ends and their
// middle where the exact rule says.
TEST(PlothostPolygons, TheRowSweepIsExactForCornersAnywhereIn32Bits) {
  constexpr std::int32_t low = INT32_MIN, high = INT32_MAX;
  const Polygon_Case cases[] = {
      {"bow tie from corner to corner of the 32-bit plane", {{low, low}, {high, high}, {high, low + 7}, {low, high}}},
      {"star of long slanted sides", {{0, high}, {1 << 30, low}, {low, 1 << 29}, {high, 1 << 29}, {-(1 << 30), low}}},
  };
  // Windows a few dots short of the ends, where the checks' loops can still count one past them.
  const TV_Drawing_Window windows[] = {{-20, 20, -15, 15},
                                       {high - 32, high - 2, high - 27, high - 2},
                                       {low + 2, low + 32, low + 2, low + 27},
                                       {(1 << 29) - 9, (1 << 29) + 9, -40, -10}};
  for (const Polygon_Case& c : cases) {
    for (const TV_Drawing_Window& window : windows) {
      SCOPED_TRACE(c.name + " in " + std::to_string(window.x_low) + ".." + std::to_string(window.x_high) + " by " +
                   std::to_string(window.y_low) + ".." + std::to_string(window.y_high));
      std::vector<Triangle> triangles;
      TriangleBatches batches(
          [&](std::span<const Triangle> batch) { triangles.insert(triangles.end(), batch.begin(), batch.end()); }, nullptr);
      cut_ring_by_rows(c.points, window, batches);
      batches.finish();
      const auto at = [](std::int64_t v) { return static_cast<std::int32_t>(v); };
      expect_triangles_draw(c.points, triangles, window,
                            Box{at(window.x_low), at(window.y_low), at(window.x_high), at(window.y_high)});
    }
  }
}

// A convex polygon of the given number of corners (a multiple of four), no three in line: its
// sides are the directions (a, b) with a, b > 0 and no common factor, shortest first, in order of
// their angle, and the same turned by a quarter, a half and three quarters.
Shape convex_polygon_of(std::size_t corners) {
  std::vector<DevicePoint> steps;
  for (std::int32_t length = 2; steps.size() < corners / 4; ++length)
    for (std::int32_t a = 1; a < length && steps.size() < corners / 4; ++a)
      if (std::gcd(a, length - a) == 1) steps.push_back({a, length - a});
  std::sort(steps.begin(), steps.end(), [](DevicePoint p, DevicePoint q) { return cross({0, 0}, p, q) > 0; });
  Shape shape;
  DevicePoint at{0, 0};
  for (int quarter = 0; quarter < 4; ++quarter) {
    for (DevicePoint& step : steps) {
      shape.push_back(at);
      at = {at.x + step.x, at.y + step.y};
      step = {-step.y, step.x};
    }
  }
  return shape;
}

TEST(PlothostPolygons, ALargeConvexPolygonIsCutIntoTwoTrianglesFewerThanItsCorners) {
  const Shape polygon = convex_polygon_of(100000);
  ASSERT_EQ(polygon.size(), 100000u);
  const std::vector<Triangle> triangles = triangles_of(polygon, everywhere);
  EXPECT_EQ(triangles.size(), polygon.size() - 2);
  std::int64_t covered = 0;
  for (const Triangle& t : triangles) covered += std::abs(twice_area({t[0], t[1], t[2]}));
  EXPECT_EQ(covered, twice_area(polygon));  // no triangle over another, none outside
}

// A polygon of many crossing sides makes far more triangles than memory holds together: they are
// drawn in bounded batches as the sweep makes them, and a cancel, asked between batches and before
// every row, stops the cutting after the batch it follows, long before the sweep's end. So does it
// a simple polygon's.
TEST(PlothostPolygons, TrianglesComeInBatchesAsTheyAreMadeAndACancelStopsTheCutting) {
  const struct {
    const char* name;
    Shape polygon;
  } cases[] = {
      {"3,000 crossing corners at random over 600 rows", random_corners(3000, 600)},
      {"a convex polygon of 40,000 corners", convex_polygon_of(40000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t all = triangles_of(c.polygon, everywhere).size();
    ASSERT_GT(all, 5 * TriangleBatches::batch_size);
    std::vector<std::size_t> batches;
    int asked = 0;
    TriangleBatches out([&](std::span<const Triangle> batch) { batches.push_back(batch.size()); },
                        [&] {
                          ++asked;
                          return batches.size() == 2;
                        });
    triangulate(c.polygon, everywhere, out);
    EXPECT_EQ(batches, (std::vector<std::size_t>{TriangleBatches::batch_size, TriangleBatches::batch_size}));
    // Asked for each row or piece the cutting went through and before each batch: a sweep that
    // made every rectangle before it drew any, or went on after the yes, would have asked at each
    // of its 600 rows.
    EXPECT_LT(asked, 100);
  }
}

// Two tall rectangles drawn in one line, overlapping: the sweep closes no rectangle between their
// first rows and their tops, 5,000 rows on. It asks for the cancel before every row, so a cancel
// that comes meanwhile ends it with nothing drawn.
TEST(PlothostPolygons, ACancelStopsTheSweepBetweenRowsThatCloseNoRectangle) {
  const Shape overlapping = {{0, 0},   {20, 0},  {20, 5000}, {0, 5000},  {0, 0},
                             {10, 10}, {30, 10}, {30, 5010}, {10, 5010}, {10, 10}};
  ASSERT_FALSE(triangles_of(overlapping, everywhere).empty());
  int asked = 0, drawn = 0;
  TriangleBatches out([&](std::span<const Triangle> batch) { drawn += static_cast<int>(batch.size()); },
                      [&] { return ++asked >= 3; });
  triangulate(overlapping, everywhere, out);
  EXPECT_EQ(drawn, 0);
  EXPECT_LT(asked, 10);
}

// A polygon three rows tall whose 20,000 sides all cross each row: a cancel that says yes at the
// tenth question, more than the rows, is heard only by a sweep that asks inside a row too. It
// stops there at once, with nothing drawn and no question after the yes.
TEST(PlothostPolygons, ACancelStopsTheSweepInsideARowOfManySides) {
  const Shape fan = fan_through_one_point(20000, 8000000);
  ASSERT_FALSE(triangles_of(fan, everywhere).empty());
  int asked = 0, drawn = 0;
  TriangleBatches out([&](std::span<const Triangle> batch) { drawn += static_cast<int>(batch.size()); },
                      [&] { return ++asked == 10; });
  triangulate(fan, everywhere, out);
  EXPECT_EQ(drawn, 0);
  EXPECT_EQ(asked, 10);
}

// 20,000 corners at random over an A4 page at 360 dpi make about 4 million triangles, 200 MB held
// together. Drawn as the sweep makes them, the plot fits the page image and a few MiB more: the
// whole program within 160 MiB of address space. A Ctrl-C at the driver's fifth cancel question
// ends it (exit status 130, no output).
TEST(PlothostPolygons, APolygonOfManyCrossingSidesIsPlottedInTheMemoryOfThePage) {
  if (test_support::under_address_sanitizer) GTEST_SKIP() << test_support::address_limit_skip_reason;
  test_support::TempDir dir;
  test_support::write_file(dir / "a4.conf", "media_source = P0\nmedia_size = A4_Roll_Paper_Portrait\nresolution = 360\n");
  std::mt19937 random(5);
  std::string polygon = "page\npolygon";
  for (int i = 0; i < 20000; ++i)
    polygon += " " + std::to_string(random() % 2977) + " " + std::to_string(random() % 4210);
  test_support::write_file(dir / "p.pages", polygon + "\n");
  tools_test::ChildSetup setup;
  setup.address_space = 160ul << 20;
  setup.alarm_seconds = 120;
  const tools_test::ProcessResult plotted =
      tools_test::run_plothost({"plot", "a4.conf", "p.pages", "-o", "out.prn"}, dir.path(), setup);
  EXPECT_EQ(plotted.status, 0) << plotted;
  const tools_test::ProcessResult cancelled =
      tools_test::run_plothost({"plot", "a4.conf", "p.pages", "-o", "c.prn", "--interrupt-at-query", "5"}, dir.path(), setup);
  EXPECT_EQ(cancelled.status, 130) << cancelled;
  EXPECT_NE(cancelled.err.find("plot cancelled"), std::string::npos) << cancelled;
}

// 400,000 corners on 3 rows of an A4 page at 360 dpi, whose sides all pass by one point: every row
// meets every side, and their order along it turns round from one row to the next. A row sorts
// its crossings, so the plot takes a fraction of a second; moving the sides back into order one by
// one took 80 s. The alarm only stops a sweep gone back to that.
TEST(PlothostPolygons, APolygonWhoseSidesAllPassOnePointIsPlottedAtOnce) {
  test_support::TempDir dir;
  test_support::write_file(dir / "a4.conf", "media_source = P0\nmedia_size = A4_Roll_Paper_Portrait\nresolution = 360\n");
  std::string polygon = "page\npolygon";
  for (const DevicePoint p : fan_through_one_point(400000, 8000000))
    polygon += " " + std::to_string(p.x + 1443) + " " + std::to_string(p.y);
  test_support::write_file(dir / "p.pages", polygon + "\n");
  tools_test::ChildSetup setup;
  setup.alarm_seconds = 30;
  const tools_test::ProcessResult plotted =
      tools_test::run_plothost({"plot", "a4.conf", "p.pages", "-o", "out.prn"}, dir.path(), setup);
  EXPECT_EQ(plotted.status, 0) << plotted;
}

}  // namespace
