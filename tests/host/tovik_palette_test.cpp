// The host palette (copy-on-write, cube install), the colour cube and the clip contour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include <unistd.h>

#include "tovik/tv_renderer_options.h"
#include "tovik/tv_rendition.h"

namespace {

TEST(TovikPalette, CopiesShareEntriesUntilOneWrites) {
  TV_Palette original;
  original.set_entry(3, 1, 2, 3, 4);
  TV_Palette copy = original;
  EXPECT_TRUE(copy.shares_entries_with(original));

  copy.set_entry(3, 9, 9, 9);
  EXPECT_FALSE(copy.shares_entries_with(original));
  EXPECT_EQ(original.entry(3), (TV_Palette_Entry{1, 2, 3, 4}));
  EXPECT_EQ(copy.entry(3), (TV_Palette_Entry{9, 9, 9, 255}));

  TV_Renderer_Options options;
  options.set_palette(original);
  original.set_entry(3, 7, 7, 7);
  EXPECT_EQ(options.palette().entry(3), (TV_Palette_Entry{1, 2, 3, 4}));
}

TEST(TovikPalette, IndexesOutsideTheTableAreRefused) {
  TV_Palette palette;
  EXPECT_FALSE(palette.set_entry(256, 1, 1, 1));
  EXPECT_FALSE(palette.set_entry(-1, 1, 1, 1));
  EXPECT_EQ(palette.entry(256), (TV_Palette_Entry{0, 0, 0, 255}));
}

TEST(TovikPalette, InstallFillsExactlyTheCubesEntries) {
  TV_Palette palette;
  for (int i = 0; i < 256; ++i) palette.set_entry(i, 1, 2, 3, 4);
  TV_Color_Cube cube(TV_Int_RGB{2, 2, 2}, 1.0f, 0);
  ASSERT_TRUE(cube.set_levels(6, 6, 6));
  ASSERT_TRUE(cube.set_first_index(1));
  ASSERT_TRUE(palette.install(cube));

  EXPECT_EQ(palette.entry(0), (TV_Palette_Entry{1, 2, 3, 4}));
  EXPECT_EQ(palette.entry(217), (TV_Palette_Entry{1, 2, 3, 4}));
  EXPECT_EQ(palette.entry(1), (TV_Palette_Entry{0, 0, 0, 255}));
  EXPECT_EQ(palette.entry(2), (TV_Palette_Entry{0, 0, 51, 255}));
  EXPECT_EQ(palette.entry(7), (TV_Palette_Entry{0, 51, 0, 255}));
  EXPECT_EQ(palette.entry(37), (TV_Palette_Entry{51, 0, 0, 255}));
  EXPECT_EQ(palette.entry(216), (TV_Palette_Entry{255, 255, 255, 255}));
}

TEST(TovikPalette, InvalidCubesAreRefusedAndInstallNothing) {
  TV_Color_Cube cube(TV_Int_RGB{2, 2, 2}, 1.0f, 0);
  EXPECT_FALSE(cube.set_levels(7, 7, 7));  // 343 colours
  EXPECT_FALSE(cube.set_levels(1, 6, 6));
  EXPECT_EQ(cube.levels().red, 2);
  EXPECT_FALSE(cube.set_first_index(256));

  ASSERT_TRUE(cube.set_levels(6, 6, 6));
  ASSERT_TRUE(cube.set_first_index(100));  // 216 colours from 100 do not fit
  TV_Palette palette;
  EXPECT_FALSE(palette.install(cube));
  EXPECT_EQ(palette.entry(100), (TV_Palette_Entry{0, 0, 0, 255}));
  EXPECT_FALSE(palette.install(TV_Color_Cube(TV_Int_RGB{1, 1, 1}, 1.0f, 0)));
}

TEST(TovikContour, PointInsideByEvenOddWithEdgesInside) {
  TV_Contour_Set_Data contours;
  contours.add_contour({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  contours.add_contour({{3, 3, 0}, {7, 3, 0}, {7, 7, 0}, {3, 7, 0}});  // a hole
  struct Case {
    float x, y;
    bool inside;
  } cases[] = {
      {1, 1, true},   {5, 5, false},  {3, 5, true},  {10, 10, true}, {10, 4, true},
      {-0.5f, 5, false}, {10.5f, 5, false}, {2.9f, 5, true}, {5, 0, true},
  };
  for (const auto& c : cases) EXPECT_EQ(contours.point_inside(c.x, c.y, 0), c.inside) << c.x << "," << c.y;
  EXPECT_EQ(contours.contour_count(), 2);
  EXPECT_EQ(contours.point_count(), 8);
  EXPECT_EQ(contours.contour_point_counts()[1], 4);
}

// The answers of a row come from what is kept of that row; they must not outlive a contour added
// later, nor be taken for another row's, whatever order the points are asked in.
TEST(TovikContour, AnswersFollowAddedContoursInAnyOrderOfRows) {
  TV_Contour_Set_Data contours;
  contours.add_contour({{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}});
  // Rows 8 apart share a place where rows are kept: asked in turn, each keeps its own edges.
  EXPECT_TRUE(contours.point_inside(10, 4, 0));
  EXPECT_FALSE(contours.point_inside(10, 28, 0));
  EXPECT_TRUE(contours.point_inside(10, 12, 0));
  EXPECT_TRUE(contours.point_inside(10, 4, 0));
  // A block of rows asked column by column, as a dot block asks.
  for (float x : {9.0f, 10.0f, 11.0f})
    for (float y : {3.0f, 4.0f, 5.0f, 6.0f}) EXPECT_TRUE(contours.point_inside(x, y, 0)) << x << "," << y;

  contours.add_contour({{8, 2, 0}, {12, 2, 0}, {12, 8, 0}, {8, 8, 0}});  // a hole over rows already asked
  struct Case {
    float x, y;
    bool inside;
  } cases[] = {{10, 4, false}, {10, 5, false}, {8, 4, true}, {13, 4, true}, {10, 12, true}, {10, 8, true}, {10, 28, false}};
  for (const auto& c : cases) EXPECT_EQ(contours.point_inside(c.x, c.y, 0), c.inside) << c.x << "," << c.y;
}

// A row remembers the stretch around a point that shares its answer; any point asked later, in any
// order, must get the answer a contour asked nothing before gives it: on slanted edges, at their
// corners, and just either side of them.
TEST(TovikContour, RememberedStretchesGiveTheAnswersOfAFreshContour) {
  const std::vector<std::vector<TV_Point>> shape = {
      {{0, 0, 0}, {17, 3, 0}, {20, 19, 0}, {6, 14, 0}},  // slanted on every side
      {{8, 6, 0}, {12, 6, 0}, {10, 11, 0}},              // a hole
      {{22, 0, 0}, {26, 0, 0}, {26, 4, 0}, {22, 4, 0}},  // square: its top and bottom rows lie on edges
  };
  const auto fresh_answer = [&](float x, float y) {
    TV_Contour_Set_Data alone;
    for (const auto& contour : shape) alone.add_contour(contour);
    return alone.point_inside(x, y, 0);
  };
  std::vector<std::pair<float, float>> points;
  for (float y = -1; y <= 21; y += 0.5f)
    for (float x = -1; x <= 27; x += 0.25f) points.emplace_back(x, y);
  auto by_columns = points;
  std::stable_sort(by_columns.begin(), by_columns.end(), [](auto& a, auto& b) { return a.first < b.first; });
  auto shuffled = points;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  for (const auto* order : {&points, &by_columns, &shuffled}) {
    TV_Contour_Set_Data contours;
    for (const auto& contour : shape) contours.add_contour(contour);
    for (const auto& [x, y] : *order) ASSERT_EQ(contours.point_inside(x, y, 0), fresh_answer(x, y)) << x << "," << y;
  }
}

using Contours = std::vector<std::vector<TV_Point>>;

// Even-odd by every edge of every contour, a point on an edge inside: exact for the whole-numbered
// contours and the quarter-numbered points below, which lie on an edge or clearly off it.
bool inside_by_every_edge(const Contours& contours, double x, double y) {
  bool inside = false;
  for (const auto& contour : contours) {
    for (std::size_t i = 0; i < contour.size(); ++i) {
      const TV_Point& a = contour[i];
      const TV_Point& b = contour[(i + 1) % contour.size()];
      const bool within = x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x) && y >= std::min(a.y, b.y) && y <= std::max(a.y, b.y);
      if (within && (b.x - a.x) * (y - a.y) == (b.y - a.y) * (x - a.x)) return true;
      if ((a.y <= y) != (b.y <= y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
    }
  }
  return inside;
}

// A ring of teeth round (cx, cy): points alternately at the two radii, rounded to whole dots.
std::vector<TV_Point> toothed_ring(int points, float cx, float cy, float outer, float inner) {
  std::vector<TV_Point> ring;
  for (int i = 0; i < points; ++i) {
    const double angle = 2 * 3.14159265358979 * i / points;
    const double r = i % 2 ? inner : outer;
    ring.push_back({std::round(static_cast<float>(cx + r * std::cos(angle))), std::round(static_cast<float>(cy + r * std::sin(angle))), 0});
  }
  return ring;
}

// The edges that reach a row are found by a sweep that goes up or down from the row asked before,
// or by a search when the row lies far from it. Whichever way a row is found, and in whatever order
// the rows are asked, every point gets the answer of the plain test against every edge.
TEST(TovikContour, AnswersInAnyOrderOfRowsAreThoseOfEveryEdge) {
  const struct {
    const char* name;
    Contours contours;
  } shapes[] = {
      {"steps: horizontal edges on whole rows", {{{0, 0, 0}, {12, 0, 0}, {12, 3, 0}, {8, 3, 0}, {8, 6, 0}, {4, 6, 0}, {4, 9, 0}, {0, 9, 0}}}},
      {"peaks and valleys with corners on rows",
       {{{0, 0, 0}, {3, 6, 0}, {5, 2, 0}, {7, 8, 0}, {9, 2, 0}, {11, 6, 0}, {14, 0, 0}, {7, 4, 0}}}},
      {"repeated and in-line points, a contour of two",
       {{{0, 0, 0}, {0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 5, 0}, {10, 10, 0}, {10, 10, 0}, {0, 10, 0}}, {{2, 2, 0}, {8, 8, 0}}}},
      {"nested and overlapping contours",
       {{{0, 0, 0}, {16, 0, 0}, {16, 16, 0}, {0, 16, 0}},
        {{3, 3, 0}, {13, 3, 0}, {13, 13, 0}, {3, 13, 0}},
        {{6, 6, 0}, {10, 6, 0}, {8, 10, 0}},
        {{12, -2, 0}, {20, 4, 0}, {14, 9, 0}}}},
      {"a long edge among many short ones", {{{0, 0, 0}, {3, 40, 0}, {2, 40, 0}, {1, 39, 0}, {2, 38, 0}, {1, 37, 0}, {2, 36, 0}, {1, 1, 0}}}},
      {"a toothed ring", {toothed_ring(400, 30, 30, 28, 25), toothed_ring(60, 30, 30, 12, 9)}},
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.name);
    float low_x = INFINITY, high_x = -INFINITY, low_y = INFINITY, high_y = -INFINITY;
    for (const auto& contour : shape.contours) {
      for (const TV_Point& p : contour) {
        low_x = std::min(low_x, p.x), high_x = std::max(high_x, p.x);
        low_y = std::min(low_y, p.y), high_y = std::max(high_y, p.y);
      }
    }
    std::vector<float> up;
    for (float y = low_y - 1; y <= high_y + 1; y += 0.5f) up.push_back(y);
    const std::vector<float> down(up.rbegin(), up.rend());
    std::vector<float> jumping = up;
    std::shuffle(jumping.begin(), jumping.end(), std::mt19937(11));
    // As a block of dots asks: four rows in turn, column by column, the blocks far apart.
    std::vector<std::pair<float, float>> blocks;
    for (std::size_t first = 0; first < jumping.size(); ++first) {
      const float left = low_x - 1 + std::fmod(jumping[first] * 7, high_x - low_x);
      for (float x = left; x < left + 4; ++x)
        for (float y = jumping[first]; y < jumping[first] + 4; ++y) blocks.emplace_back(x, y);
    }
    std::vector<std::pair<float, float>> by_rows[3];
    for (int order = 0; order < 3; ++order)
      for (float y : order == 0 ? up : order == 1 ? down : jumping)
        for (float x = low_x - 1; x <= high_x + 1; x += 0.25f) by_rows[order].emplace_back(x, y);
    auto everywhere = by_rows[0];
    std::shuffle(everywhere.begin(), everywhere.end(), std::mt19937(5));
    for (const auto* points : {&by_rows[0], &by_rows[1], &by_rows[2], &blocks, &everywhere}) {
      TV_Contour_Set_Data set;
      for (const auto& contour : shape.contours) set.add_contour(contour);
      for (const auto& [x, y] : *points)
        ASSERT_EQ(set.point_inside(x, y, 0), inside_by_every_edge(shape.contours, x, y)) << x << "," << y;
    }
  }
}

// An edge from a point at infinity crosses its rows at a column that is not a number, which lies
// neither left nor right of any point: it never counts. Here it lies among the crossings of a row
// after the square's, where a search would take it for one right of the point.
TEST(TovikContour, CrossingsThatAreNotNumbersNeverCount) {
  const Contours shape = {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
                          {{30, INFINITY, 0}, {40, 0, 0}, {50, 0, 0}}};
  TV_Contour_Set_Data set;
  for (const auto& contour : shape) set.add_contour(contour);
  for (float y = -1; y <= 11; y += 0.5f)
    for (float x = -5; x <= 25; x += 0.25f)
      ASSERT_EQ(set.point_inside(x, y, 0), inside_by_every_edge(shape, x, y)) << x << "," << y;
}

// A comb of long upright teeth, each `apart` wide and as far from the next, from x `left` on, its
// sides from row `low` to row `high`, joined below.
std::vector<TV_Point> comb(float left, int teeth, float apart, float low, float high) {
  std::vector<TV_Point> points;
  for (int k = 0; k < teeth; ++k) {
    const float a = left + 2 * apart * static_cast<float>(k), b = a + apart;
    points.insert(points.end(), {{a, low, 0}, {a, high, 0}, {b, high, 0}, {b, low, 0}});
  }
  points.insert(points.end(), {{points.back().x, low - 5, 0}, {left, low - 5, 0}});
  return points;
}

// Every point the way a clipped page asks it: the whole points of the window and two beyond it
// row by row up, in blocks of four rows far apart and in no order, with points between whole
// numbers among them; each answer as a contour set without a window gives it.
void expect_window_answers_as_without(const Contours& contours, const TV_Drawing_Window& window, std::size_t memory) {
  std::vector<std::pair<float, float>> up, blocks;
  for (auto y = static_cast<float>(window.y_low - 2); y <= static_cast<float>(window.y_high + 2); y += 0.5f)
    for (auto x = static_cast<float>(window.x_low - 2); x <= static_cast<float>(window.x_high + 2); x += 0.5f)
      up.emplace_back(x, y);
  std::vector<float> rows;
  for (auto y = static_cast<float>(window.y_low - 2); y <= static_cast<float>(window.y_high + 2); ++y) rows.push_back(y);
  std::shuffle(rows.begin(), rows.end(), std::mt19937(3));
  for (float first : rows)
    for (auto x = static_cast<float>(window.x_low); x < static_cast<float>(window.x_low + 6); ++x)
      for (float y = first; y < first + 4; ++y) blocks.emplace_back(x + std::fmod(first * 5, 9.0f), y);
  auto anyhow = up;
  std::shuffle(anyhow.begin(), anyhow.end(), std::mt19937(9));
  for (const auto* points : {&up, &blocks, &anyhow}) {
    TV_Contour_Set_Data kept, plain;
    for (const auto& contour : contours) kept.add_contour(contour), plain.add_contour(contour);
    kept.keep_rows_within(window, memory);
    for (const auto& [x, y] : *points) ASSERT_EQ(kept.point_inside(x, y, 0), plain.point_inside(x, y, 0)) << x << "," << y;
  }
}

// The rows kept for a window answer every point as the contour's own rule does: edges that meet
// the window's columns, cross them or lie far right or left of them, edges along the rows and
// corners on the window's edges, points at infinity, and a contour added after rows were kept.
TEST(TovikContour, RowsKeptForAWindowGiveTheAnswersOfTheContour) {
  const TV_Drawing_Window window{0, 40, 0, 30};
  const struct {
    const char* name;
    Contours contours;
  } shapes[] = {
      {"long upright sides right, left and within the window", {comb(-2003, 200, 7, -500, 500)}},
      {"slanted sides across the window's columns",
       {{{-30, -10, 0}, {70, 3, 0}, {75, 40, 0}, {-20, 21, 0}}, {{-5, 50, 0}, {45, -9, 0}, {46, 50, 0}}}},
      {"edges along the window's rows, corners on its edges",
       {{{0, 0, 0}, {40, 0, 0}, {40, 12, 0}, {20, 12, 0}, {20, 30, 0}, {0, 30, 0}}, {{10, 5, 0}, {30, 5, 0}, {30, 8, 0}, {10, 8, 0}}}},
      {"sides far right that reach only some rows",
       {{{100, 3, 0}, {200, 3, 0}, {200, 17, 0}, {100, 17, 0}}, toothed_ring(300, 20, 15, 19, 12)}},
      {"points at infinity",
       {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
        {{30, INFINITY, 0}, {40, 0, 0}, {50, 0, 0}},
        {{-INFINITY, 20, 0}, {35, 25, 0}, {-3, 28, 0}}}},
      {"edges along a row over the same columns, within, beyond and across the window",
       {{{-5, 3, 0}, {100, 3, 0}, {7, 3, 0}, {70, 3, 0}, {33, 3, 0}, {33, 9, 0}, {-5, 9, 0}},
        {{36, 12, 0}, {38, 12, 0}, {2, 12, 0}, {39, 12, 0}, {39, 14, 0}, {36, 14, 0}}}},
      {"teeth a dot apart, rows kept as bits, beside a long stretch inside up to the window's right",
       {comb(0.5f, 20, 1, -5, 15), {{60, 2, 0}, {250, 2, 0}, {250, 25, 0}, {60, 25, 0}}}},
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.name);
    expect_window_answers_as_without(shape.contours, window, TV_Contour_Set_Data::kept_rows_memory);
    // A wider window, of whole words of bits, with room for a few of its rows only: the kept rows
    // are dropped and worked out again, with the same answers.
    expect_window_answers_as_without(shape.contours, {-10, 213, 0, 30}, 1024);
  }

  TV_Contour_Set_Data set;
  set.add_contour({{0, 0, 0}, {40, 0, 0}, {40, 30, 0}, {0, 30, 0}});
  set.keep_rows_within(window);
  EXPECT_TRUE(set.point_inside(20, 10, 0));
  set.add_contour({{10, 5, 0}, {30, 5, 0}, {30, 15, 0}, {10, 15, 0}});  // a hole over a kept row
  EXPECT_FALSE(set.point_inside(20, 10, 0));
  EXPECT_TRUE(set.point_inside(20, 20, 0));
}

// A clip shared by many primitives: each row of the window is worked out once, however many
// primitives ask it, and costs the sides that meet the window's columns, not the sides right or
// left of them, which every row meets.
TEST(TovikContour, ARowOfTheWindowCostsItsOwnSidesOnceForAllItsPrimitives) {
  const TV_Drawing_Window window{0, 100, 0, 60};
  TV_Contour_Set_Data set;
  set.add_contour(comb(-80000, 10000, 8, -1000, 1000));  // 20,000 sides, 13 of them over the window
  set.keep_rows_within(window);
  long long after_first = 0;
  for (int primitive = 0; primitive < 30; ++primitive) {
    // A thin slanted line of each primitive, asked as its dot blocks ask.
    for (int y = 0; y <= 60; ++y) {
      const int left = (y + primitive * 3) % 90;
      for (int x = left; x < left + 4; ++x) set.point_inside(static_cast<float>(x), static_cast<float>(y), 0);
    }
    if (primitive == 0) after_first = set.edges_gathered();
  }
  EXPECT_EQ(set.edges_gathered(), after_first);
  EXPECT_LE(after_first, 61 * 13);
}

// Whatever the contour's shape, the window's rows take at most a bit a point of the window and a
// place a row, and so are worked out once however many primitives ask them: here teeth a dot wide
// a dot apart, whose every row changes at every point. Memory too small for that is never passed:
// rows are dropped instead.
TEST(TovikContour, KeptRowsTakeAtMostABitAPointOfTheWindowWhateverTheShape) {
  const TV_Drawing_Window window{0, 999, 0, 99};  // 1,000 columns, 32 words of bits a row, and 100 rows
  const std::size_t bit_a_point_and_a_place = 100 * (32 * 4 + 16);
  const struct {
    const char* name;
    std::size_t memory, most;
    bool worked_out_once;
  } cases[] = {
      {"room for every row", TV_Contour_Set_Data::kept_rows_memory, bit_a_point_and_a_place, true},
      {"room for some rows", 8192, 8192, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TV_Contour_Set_Data kept, plain;
    for (TV_Contour_Set_Data* set : {&kept, &plain}) set->add_contour(comb(0.5f, 500, 1, -1000, 1000));
    kept.keep_rows_within(window, c.memory);
    long long after_first = 0;
    for (int primitive = 0; primitive < 2; ++primitive) {
      for (int y = 0; y <= 99; ++y)
        for (int x = 0; x <= 999; ++x) {
          const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
          ASSERT_EQ(kept.point_inside(fx, fy, 0), plain.point_inside(fx, fy, 0)) << x << "," << y;
        }
      if (primitive == 0) after_first = kept.edges_gathered();
    }
    EXPECT_LE(kept.kept_rows_bytes(), c.most);
    if (c.worked_out_once) {
      EXPECT_EQ(kept.edges_gathered(), after_first);
    }
  }
}

// A small contour on the big page's window keeps room for the rows it reaches only, so that a
// page of many small clips, each made for a primitive or two, costs each clip its own rows and
// not the page's: 290 KB of places and 50 MB set aside for every clip, made anew each time. The
// rows it does not reach are outside all along.
TEST(TovikContour, ASmallContourOnALargeWindowKeepsItsOwnRowsOnly) {
  const TV_Drawing_Window page{0, 16837, 0, 23838};  // 527 words of bits a row
  TV_Contour_Set_Data set;
  set.add_contour({{100, 200, 0}, {110, 200, 0}, {110, 210, 0}, {100, 210, 0}});
  set.keep_rows_within(page);
  for (const int y : {0, 199, 200, 205, 210, 211, 23838})
    for (const int x : {0, 99, 100, 105, 110, 111, 16837}) {
      const bool within = y >= 200 && y <= 210 && x >= 100 && x <= 110;
      EXPECT_EQ(set.point_inside(static_cast<float>(x), static_cast<float>(y), 0), within) << x << "," << y;
    }
  EXPECT_LE(set.kept_rows_bytes(), 11 * (16 + 527 * 4));
}

// Many edges along one row over the whole width of a window of the big page, asked at a few points.
bool answers_of_edges_along_a_row() {
  const TV_Drawing_Window window{0, 16837, 0, 20};
  std::vector<TV_Point> zigzag = {{0, 0, 0}, {0, 10, 0}};
  for (int k = 0; k < 500000; ++k) zigzag.insert(zigzag.end(), {{16837, 10, 0}, {0, 10, 0}});
  zigzag.insert(zigzag.end(), {{16837, 10, 0}, {16837, 0, 0}});
  TV_Contour_Set_Data set;
  set.add_contour(zigzag);
  set.keep_rows_within(window);
  return set.point_inside(500, 10, 0) && set.point_inside(16837, 10, 0) && set.point_inside(500, 5, 0) &&
         !set.point_inside(500, 15, 0);
}

// The row costs its edges, not the points on them. Taken point by point, it cost 17 billion
// tests of a point on an edge, a minute, and a Ctrl-C waited for it; the alarm only stops that.
TEST(TovikContour, EdgesAlongARowCostTheRowTheirNumberNotTheirPoints) {
  EXPECT_EXIT(
      {
        ::alarm(20);
        std::_Exit(answers_of_edges_along_a_row() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A row that is not a number, or beyond every contour, holds no edge and no point inside.
TEST(TovikContour, RowsThatNoEdgeReachesHoldNothing) {
  TV_Contour_Set_Data set;
  set.add_contour({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  for (float y : {5.0f, NAN, 5.0f, INFINITY, -INFINITY, 5.0f}) {
    EXPECT_EQ(set.point_inside(5, y, 0), y == 5.0f) << y;
    EXPECT_FALSE(set.point_inside(NAN, y, 0)) << y;
  }
}

}  // namespace
