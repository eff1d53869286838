// What the host renderer hands to a device's actions: the drawing attributes, the clip contour
// and the images it draws.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "tovik/tv_counted.h"
#include "tovik/tv_renderer_options.h"
#include "tovik/tv_types.h"

// A set of closed contours in device space. A point is inside when a ray from it crosses the
// contours' edges an odd number of times; a point on an edge counts as inside (docs/rendering.md).
class TV_Contour_Set_Data final : public TV_Counted {
 public:
  TV_Contour_Set_Data();
  ~TV_Contour_Set_Data() override;
  // Adds one contour; fewer than three points enclose nothing but still count as a contour.
  void add_contour(const std::vector<TV_Point>& points);

  // The memory the rows kept for a window may take at most.
  static constexpr std::size_t kept_rows_memory = std::size_t{64} << 20;
  // The whole points of the window (the page a device draws on) are answered from rows worked out
  // once each and kept, so that a clip shared by many primitives costs each row of the page once,
  // not once for every primitive that asks it. A kept row holds the stretches of its whole points
  // that lie inside, from the edges that meet the window's columns and a count of those that
  // cross the row right of it; edges left of it play no part. A row whose stretches would take
  // more room than a bit for each of its points keeps the bits instead, so the rows take at most a
  // bit a point of the window and a few bytes a row, whatever the contour's shape. Only a window
  // so large that this passes `memory` can fill it: then, when a new row would pass it, all are
  // dropped and worked out again as they are asked. Every other point (one between whole numbers,
  // or outside the window) is answered as before. A window that reaches beyond ±2^24, or one whose
  // rows could not be kept within `memory`, keeps nothing. Handing the same window and memory
  // again keeps the rows.
  void keep_rows_within(const TV_Drawing_Window& window, std::size_t memory = kept_rows_memory);
  // The memory the rows kept for the window take, with what is set aside for them.
  std::size_t kept_rows_bytes() const;
  // How many edges the rows worked out so far have gathered, each row all the edges that reach it
  // (for a row kept for the window, those that may meet its columns): the work the rows cost.
  long long edges_gathered() const { return edges_gathered_; }

  // Inline, as a clipped drawing asks it for every pixel and a block of dots asks each pixel many
  // times: a point in the stretch of its row that shares the answer of a point asked before is
  // answered at once; any other is tested against the edges that reach its row.
  [[gnu::always_inline]] bool point_inside(float x, float y, float) const {
    const std::size_t slot = row_slot(y);
    const Same& same = same_[slot];
    if (y == same.y && x > same.low && x < same.high && (!same.whole_only || is_whole(x))) return same.inside;
    return inside_row(slot, x, y);
  }

  // An edge of a contour, from a point to the next (the last to the first), with what every row
  // it reaches needs of it worked out once.
  struct Contour_Edge {
    TV_Point a, b;
    // The rows it reaches, from low_y to high_y; an end that is not a number bounds nothing, so it
    // is taken as minus or plus infinity.
    float low_y, high_y;
    double dy;           // b.y - a.y
    double slope_reach;  // the part of its near band's half width that depends on its slope alone
  };

  int point_count() const { return static_cast<int>(points_.size()); }
  const TV_Point* points() const { return points_.data(); }
  int contour_count() const { return static_cast<int>(counts_.size()); }
  // The number of points of each contour, in order.
  const std::int32_t* contour_point_counts() const { return counts_.data(); }

 private:
  // An edge that reaches a row: a point of the row can lie on it, and it may cross the row.
  struct Row_Edge {
    TV_Point a, b;
    bool crosses;
    double cross_x;  // where it crosses the row
    // Outside these columns no point of the row lies on the edge, by a wide margin; inside them
    // the exact test decides.
    double near_low, near_high;
  };
  // The edges that reach the rows asked for last, a few rows kept at once: a fill asks row by row,
  // a block of dots a few rows in turn.
  // Its edges are kept in the order of their near bands' left ends, with the rightmost right end
  // of the bands so far beside each, and its crossings in order: a point of a row with many edges
  // (a clip of many points) is answered by two searches, not by a walk over every edge.
  struct Row {
    bool known = false;
    float y = 0.0f;
    std::vector<Row_Edge> edges;
    std::vector<double> reach;      // reach[i]: the largest near_high of edges 0 to i
    std::vector<double> crossings;  // cross_x of the edges that cross the row, in order
  };
  // For a kept row: between low and high (both left out) no point of row y lies near an edge or
  // has an edge crossing between it and the last point tested against the edges, so every point
  // there has that point's answer; for a row kept for the window, every whole point there. Kept
  // apart from the rows, small, for the test at every pixel; y is not a number while nothing is
  // known.
  struct Same {
    float y = NAN;
    float low = 0.0f, high = 0.0f;
    bool inside = false;
    bool whole_only = false;
  };
  // x is a whole number; asked only of an x between two bounds within ±2^24 + 1, where the
  // conversions are exact.
  static bool is_whole(float x) { return static_cast<float>(static_cast<std::int32_t>(x)) == x; }
  // Neighbouring whole rows fall in different places.
  static std::size_t row_slot(float y) {
    return std::abs(y) < 1e9f ? static_cast<std::size_t>(static_cast<std::int64_t>(y) & 7) : 0;
  }
  // The edges of every contour that reach a row, found by a sweep over the edges sorted by the rows
  // they reach. The edges of the last row found are kept: the next row, asked up or down from it,
  // costs the kept edges and those that begin or end between the two rows. A row far from it is
  // found instead by a search through the edges by their lowest rows, in a tree that keeps the
  // highest row each range of them reaches, which costs about the tree's depth for each edge found.
  // So rows asked in turn cost the edges that reach them, and a row asked out of turn no more than
  // its own edges times the depth.
  class Edge_Sweep {
   public:
    // Drops what was sorted, for edges added since.
    void forget() {
      sorted_ = false;
      kept_.clear();
    }
    // The indices in edges of the edges that reach row y (none for a y that is not a number).
    const std::vector<std::uint32_t>& reaching(const std::vector<Contour_Edge>& edges, float y);

   private:
    void sort(const std::vector<Contour_Edge>& edges);
    // Keeps, of the edges at by[from, to), those that reach y.
    void enter(const std::vector<Contour_Edge>& edges, const std::vector<std::uint32_t>& by, std::size_t from,
               std::size_t to, float y);
    // Finds the edges that reach y in the tree, from its node covering by_low_[first, first + size).
    void search(std::size_t node, std::size_t first, std::size_t size, std::size_t count, float y);

    bool sorted_ = false;
    std::vector<std::uint32_t> by_low_, by_high_;  // edge indices, by low_y and by high_y
    std::vector<float> lows_, highs_;               // those rows, in the same orders
    std::vector<float> highest_;                    // the tree over by_low_: the highest high_y of each node's range
    std::size_t leaves_ = 0;                        // the tree's leaves: a power of two, one for each edge and more
    float y_ = NAN;                                 // the row the kept edges reach
    std::vector<std::uint32_t> kept_;
  };

  // The rows of the window's whole points, each worked out once and kept (keep_rows_within);
  // window_rows.h.
  class Window_Rows;

  void find_edges(Row& row, float y) const;
  static bool inside_by_search(const Row& row, float x, float y, Same& same);
  // The point against the edges of its row (found when the slot holds another row); notes the
  // stretch of the row that shares its answer.
  bool inside_row(std::size_t slot, float x, float y) const;
  // The point lies on the edge (within a rounding tolerance of single precision).
  static bool on_edge(float x, float y, const Row_Edge& edge);

  std::vector<TV_Point> points_;
  std::vector<std::int32_t> counts_;
  std::vector<Contour_Edge> edges_;  // every contour's edges, in order
  // Caches that the inside test writes although it is const, so the test is not reentrant: a
  // contour may be tested by one thread only, one test at a time. That holds here: a plot is drawn
  // on one thread (the renderer calls the device's actions, and they the standard draw routines,
  // one after another), and nothing in the process tests a contour on another thread. The counted
  // pointers that hold a contour count without a lock as well.
  mutable std::array<Row, 8> rows_;
  mutable std::array<Same, 8> same_;
  mutable Edge_Sweep sweep_;
  mutable std::unique_ptr<Window_Rows> window_rows_;  // none while no window is kept
  mutable long long edges_gathered_ = 0;
};

// The drawing attributes of one primitive. The clip contour is not owned: the host holds it by a
// counted pointer for as long as the rendition is in use.
struct TV_Rendition {
  TV_Contour_Set_Data* clip_contour = nullptr;
  std::uint32_t color = 0;        // host colour: byte 0 blue, 1 green, 2 red, 3 alpha
  std::uint32_t color_index = 0;  // palette index; the low byte counts
  float width_factor = 0.0f;
  std::int32_t fill_code = 0;
};

// An image source of the host, which serves an image's pixels on request; the device's own
// renderer reads it.
struct TV_Image_Source;

// Image formats of TV_Shared_Image.
enum TV_Shared_Image_Format : std::int32_t {
  TV_Image_Bitonal = 1,  // one bit a pixel in the layout of `bitonal`
  TV_Image_Index8 = 2,   // one byte a pixel: palette index
  TV_Image_RGBA32 = 4,   // four bytes a pixel: blue, green, red, alpha
  TV_Image_Source_Served = 8,  // pixels served by `source`
};

// An image the host draws. Rows run from the top of the image down, row_bytes apart.
struct TV_Shared_Image {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t format = 0;
  std::int32_t row_bytes = 0;
  const void* pixels = nullptr;
  TV_Bitonal_Format bitonal;
  TV_Image_Source* source = nullptr;
};
