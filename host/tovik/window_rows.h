// The rows of a contour set's window, kept once worked out, and the rules of an edge that both the
// kept rows and the contour set's own rows follow. Private to the toolkit.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "tovik/tv_rendition.h"

namespace tv_contour_edge {
using Edge = TV_Contour_Set_Data::Contour_Edge;

// Each edge counts for the rows from its lower end up to, not including, its upper end.
inline bool crosses(const Edge& edge, float y) { return (edge.a.y <= y) != (edge.b.y <= y); }

// Where the edge meets row y (an edge that crosses it is slanted; 0 for one along the row).
inline double meets(const Edge& edge, float y) {
  return edge.dy != 0 ? edge.a.x + (static_cast<double>(y) - edge.a.y) * (edge.b.x - edge.a.x) / edge.dy : 0.0;
}

// The point lies on the segment a-b (within a rounding tolerance of single precision).
inline bool on_segment(double x, double y, const TV_Point& a, const TV_Point& b) {
  const double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
  const double length = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
  if (std::abs(cross) > 1e-6 * std::max(1.0, length)) return false;
  return x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x) && y >= std::min(a.y, b.y) && y <= std::max(a.y, b.y);
}

// The columns of a row that can lie on the edge, given where it meets the row: within its
// columns, and for a slanted edge within a band around that column, many times wider than the
// tolerance of on_segment and its rounding. Everything when the band cannot be worked out.
// Inline, as a row kept for a window asks it of every edge that may meet the window's columns.
inline std::pair<double, double> near_columns(double meets, const Edge& edge) {
  const TV_Point& a = edge.a;
  const TV_Point& b = edge.b;
  double low = std::min(a.x, b.x);
  double high = std::max(a.x, b.x);
  if (edge.dy != 0) {
    const double reach = edge.slope_reach + 1e-6 * (1 + std::abs(meets) + std::abs(a.x) + std::abs(b.x));
    low = std::max(low, meets - reach);
    high = std::min(high, meets + reach);
  }
  if (!std::isfinite(low) || !std::isfinite(high)) return {-INFINITY, INFINITY};
  return {low, high};
}
}  // namespace tv_contour_edge

// Each row of the window is worked out the first time one of its whole points is asked and kept
// for the set's life (or until a contour is added): as the columns where the answer changes, or,
// when those would take more room, as a bit for each point of the row. So a row takes at most a
// bit a point, and the window's rows no more than a bit a point of the window and a place a row.
class TV_Contour_Set_Data::Window_Rows {
 public:
  // Nothing is kept yet. Made only for a window that fits (fits_in).
  Window_Rows(const TV_Drawing_Window& window, std::size_t memory);
  // The window can be kept: within ±2^24, and its row places and one row of bits take at most
  // half of the memory.
  static bool fits_in(const TV_Drawing_Window& window, std::size_t memory);
  bool keeps(const TV_Drawing_Window& window, std::size_t memory) const;

  // Drops what was worked out, for edges added since; the rows are made again when next asked.
  void forget() { split_ = false; }
  // The point is a whole point of the window, answered here.
  bool holds(float x, float y) const {
    return y >= y_low_ && y <= y_high_ && x >= x_low_ && x <= x_high_ && is_whole(x) && is_whole(y);
  }
  // The answer for a point it holds, with the stretch of whole points around it that share it.
  bool inside(const std::vector<Contour_Edge>& edges, float x, float y, Same& same, long long& gathered);
  // The memory of the row places and of the room set aside for the rows.
  std::size_t bytes() const { return rows_.capacity() * sizeof(Place) + words_.capacity() * sizeof(std::uint32_t); }

 private:
  struct Place {  // a row's words in words_
    std::uint32_t first = unknown, count = 0;
    bool bits = false;  // a bit for each column; otherwise the columns where the answer changes
  };
  static constexpr std::uint32_t unknown = UINT32_MAX;
  // Starts the rows afresh, all unknown, and parts the edges into those that may meet the
  // window's columns, those right of them (only their rows are kept: they cross a row right of
  // every point of the window) and those left (which never count).
  void split(const std::vector<Contour_Edge>& edges);
  // Works out row y and keeps it: as the columns where the answer changes, or as its bits when
  // those take fewer words.
  void work_out(float y, Place& place, long long& gathered);
  // The bits of row y, in row_: a bit for each column, set inside.
  void row_bits(float y, long long& gathered);
  // Whether an odd number of the edges right of the window cross the row.
  bool crossings_right_odd(float y) const;
  // The stretch of columns around `column` that share its answer, [first, end).
  std::pair<std::uint32_t, std::uint32_t> stretch_of_bits(const std::uint32_t* row, std::uint32_t column, bool inside) const;
  std::pair<std::uint32_t, std::uint32_t> stretch_of_boundaries(const std::uint32_t* row, std::uint32_t count,
                                                                std::uint32_t column, bool& inside) const;

  TV_Drawing_Window window_;
  std::size_t memory_;
  float x_low_, x_high_, y_low_, y_high_;
  std::uint32_t columns_;
  std::uint32_t row_words_;  // the words of a row of bits
  bool split_ = false;
  std::vector<Contour_Edge> near_;
  Edge_Sweep near_sweep_;
  std::vector<float> right_lows_, right_highs_;  // rows the edges right of the window reach, each sorted
  std::vector<std::uint32_t> row_, on_edges_;    // the row being worked out
  std::vector<std::pair<std::int64_t, std::int64_t>> along_row_;  // its columns on edges along it, [first, last]
  std::vector<Place> rows_;                      // one for each row of the window that an edge reaches
  std::int64_t first_row_ = 0;                   // the row of rows_[0]
  std::vector<std::uint32_t> words_;
  std::size_t room_ = 0;                         // the words that fit in the memory
};
