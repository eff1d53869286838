#include "window_rows.h"

#include <algorithm>
#include <bit>
#include <cmath>

using namespace tv_contour_edge;

namespace {
constexpr std::int64_t reach = std::int64_t{1} << 24;
constexpr std::uint32_t word_bits = 32;

std::int64_t count_of(std::int64_t low, std::int64_t high) { return high - low + 1; }
std::int64_t words_for(std::int64_t columns) { return (columns + word_bits - 1) / word_bits; }

// Sets the bits of the columns [from, to) of a row.
void set_bits(std::uint32_t* row, std::uint64_t from, std::uint64_t to) {
  for (std::uint64_t column = from; column < to;) {
    const std::uint64_t word = column / word_bits, bit = column % word_bits;
    const std::uint64_t bits = std::min<std::uint64_t>(word_bits - bit, to - column);
    const std::uint32_t mask = bits == word_bits ? ~0u : ((1u << bits) - 1) << bit;
    row[word] |= mask;
    column += bits;
  }
}

// The boundaries of the union of two lists of stretches [b0, b1), [b2, b3), ..., each in order.
std::vector<std::int64_t> joined(const std::vector<std::int64_t>& p, const std::vector<std::int64_t>& q) {
  std::vector<std::pair<std::int64_t, std::int64_t>> stretches;
  for (const auto* list : {&p, &q})
    for (std::size_t i = 0; i + 1 < list->size(); i += 2) stretches.emplace_back((*list)[i], (*list)[i + 1]);
  std::sort(stretches.begin(), stretches.end());
  std::vector<std::int64_t> bounds;
  for (const auto& [from, to] : stretches) {
    if (from >= to) continue;
    if (!bounds.empty() && from <= bounds.back()) {
      bounds.back() = std::max(bounds.back(), to);
    } else {
      bounds.insert(bounds.end(), {from, to});
    }
  }
  return bounds;
}
}  // namespace

bool TV_Contour_Set_Data::Window_Rows::fits_in(const TV_Drawing_Window& window, std::size_t memory) {
  const bool within = window.x_low >= -reach && window.x_high <= reach && window.y_low >= -reach && window.y_high <= reach;
  if (!within || window.x_high < window.x_low || window.y_high < window.y_low) return false;
  const std::int64_t rows = count_of(window.y_low, window.y_high), columns = count_of(window.x_low, window.x_high);
  return static_cast<double>(rows) * sizeof(Place) + static_cast<double>(words_for(columns)) * sizeof(std::uint32_t) <=
         static_cast<double>(memory) / 2;
}

TV_Contour_Set_Data::Window_Rows::Window_Rows(const TV_Drawing_Window& window, std::size_t memory)
    : window_(window),
      memory_(memory),
      x_low_(static_cast<float>(window.x_low)),
      x_high_(static_cast<float>(window.x_high)),
      y_low_(static_cast<float>(window.y_low)),
      y_high_(static_cast<float>(window.y_high)),
      columns_(static_cast<std::uint32_t>(count_of(window.x_low, window.x_high))),
      row_words_(static_cast<std::uint32_t>(words_for(columns_))) {}

bool TV_Contour_Set_Data::Window_Rows::keeps(const TV_Drawing_Window& window, std::size_t memory) const {
  return memory == memory_ && window.x_low == window_.x_low && window.x_high == window_.x_high &&
         window.y_low == window_.y_low && window.y_high == window_.y_high;
}

void TV_Contour_Set_Data::Window_Rows::split(const std::vector<Contour_Edge>& edges) {
  rows_.assign(static_cast<std::size_t>(count_of(window_.y_low, window_.y_high)), Place{});
  // Room for the rows once and for all, so that they never grow past the memory; no more than
  // every row as bits needs.
  room_ = std::min((memory_ - rows_.size() * sizeof(Place)) / sizeof(std::uint32_t), rows_.size() * row_words_);
  words_.clear();
  words_.reserve(room_);
  near_.clear();
  right_lows_.clear();
  right_highs_.clear();
  for (const Contour_Edge& edge : edges) {
    const TV_Point& a = edge.a;
    const TV_Point& b = edge.b;
    // Where an edge crosses a row lies within its columns but for a rounding far below this margin.
    const double margin = 1 + 1e-9 * (std::abs(a.x) + std::abs(b.x));
    const bool finite = std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y);
    if (finite && std::min(a.x, b.x) > window_.x_high + margin) {
      right_lows_.push_back(std::min(a.y, b.y));
      right_highs_.push_back(std::max(a.y, b.y));
    } else if (!finite || std::max(a.x, b.x) >= window_.x_low - margin) {
      near_.push_back(edge);
    }
  }
  std::sort(right_lows_.begin(), right_lows_.end());
  std::sort(right_highs_.begin(), right_highs_.end());
  near_sweep_.forget();
  split_ = true;
}

// A finite edge crosses the row when its lower end lies on or below it and its upper end above.
bool TV_Contour_Set_Data::Window_Rows::crossings_right_odd(float y) const {
  const auto on_or_below = [y](const std::vector<float>& rows) {
    return std::upper_bound(rows.begin(), rows.end(), y) - rows.begin();
  };
  return (on_or_below(right_lows_) - on_or_below(right_highs_)) % 2 != 0;
}

// The rules of inside_by_search for whole points: a crossing c counts for the points x < c, that
// is x < ceil(c); a point on an edge is inside; a crossing that is not a number never counts.
std::vector<std::int64_t> TV_Contour_Set_Data::Window_Rows::boundaries(float y, long long& gathered) {
  bool odd = crossings_right_odd(y);
  std::vector<std::int64_t> flips, on_edges;
  const std::vector<std::uint32_t>& reaching = near_sweep_.reaching(near_, y);
  gathered += static_cast<long long>(reaching.size());
  for (std::uint32_t i : reaching) {
    const Contour_Edge& edge = near_[i];
    const double at = meets(edge, y);
    // A crossing that is not a number passes neither test: it never counts.
    if (crosses(edge, y)) {
      if (at > window_.x_high) {
        odd = !odd;
      } else if (at > window_.x_low) {
        flips.push_back(static_cast<std::int64_t>(std::ceil(at)));
      }
    }
    const auto [near_low, near_high] = near_columns(at, edge);
    const double from = std::max(std::ceil(near_low), static_cast<double>(window_.x_low));
    const double to = std::min(std::floor(near_high), static_cast<double>(window_.x_high));
    for (auto x = static_cast<std::int64_t>(from); x <= to; ++x) {
      if (!on_segment(static_cast<double>(x), y, edge.a, edge.b)) continue;
      if (!on_edges.empty() && on_edges.back() == x) {
        ++on_edges.back();
      } else {
        on_edges.insert(on_edges.end(), {x, x + 1});
      }
    }
  }
  // The points from the window's left count every flip; each flip passed changes the answer.
  std::sort(flips.begin(), flips.end());
  std::vector<std::int64_t> by_crossings;
  if (odd != (flips.size() % 2 != 0)) by_crossings.push_back(window_.x_low);
  for (std::int64_t flip : flips) {
    if (!by_crossings.empty() && by_crossings.back() == flip) {
      by_crossings.pop_back();
    } else {
      by_crossings.push_back(flip);
    }
  }
  if (by_crossings.size() % 2 != 0) by_crossings.push_back(window_.x_high + 1);
  return joined(by_crossings, on_edges);
}

void TV_Contour_Set_Data::Window_Rows::keep(const std::vector<std::int64_t>& bounds, Place& place) {
  const bool bits = bounds.size() > row_words_;
  const std::size_t count = bits ? row_words_ : bounds.size();
  // Beyond the memory (only a window of more bits than it holds gets there), every kept row is dropped.
  if (words_.size() + count > room_) {
    words_.clear();
    std::fill(rows_.begin(), rows_.end(), Place{});
  }
  const std::size_t first = words_.size();
  place = {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(count), bits};
  if (!bits) {
    for (std::int64_t bound : bounds) words_.push_back(static_cast<std::uint32_t>(bound - window_.x_low));
    return;
  }
  words_.resize(first + count, 0);
  for (std::size_t i = 0; i + 1 < bounds.size(); i += 2) {
    set_bits(words_.data() + first, static_cast<std::uint64_t>(bounds[i] - window_.x_low),
             static_cast<std::uint64_t>(bounds[i + 1] - window_.x_low));
  }
}

void TV_Contour_Set_Data::Window_Rows::work_out(float y, Place& place, long long& gathered) {
  keep(boundaries(y, gathered), place);
}

std::pair<std::uint32_t, std::uint32_t> TV_Contour_Set_Data::Window_Rows::stretch_of_boundaries(
    const std::uint32_t* row, std::uint32_t count, std::uint32_t column, bool& inside) const {
  const std::uint32_t* after = std::upper_bound(row, row + count, column);
  inside = (after - row) % 2 != 0;
  return {after == row ? 0 : *(after - 1), after == row + count ? columns_ : *after};
}

// Looked for only a few words either way: a row kept as bits changes often, and a stretch cut
// short costs no more than a new look when a point beyond it is asked.
std::pair<std::uint32_t, std::uint32_t> TV_Contour_Set_Data::Window_Rows::stretch_of_bits(const std::uint32_t* row,
                                                                                          std::uint32_t column,
                                                                                          bool inside) const {
  constexpr std::uint32_t words_looked_at = 4;
  const std::uint32_t same = inside ? ~0u : 0u, word = column / word_bits, bit = column % word_bits;
  // Right: the first column after `column` whose bit differs.
  std::uint32_t end = std::min(word + words_looked_at, row_words_) * word_bits;
  for (std::uint32_t w = word; w < std::min(word + words_looked_at, row_words_); ++w) {
    std::uint32_t differs = row[w] ^ same;
    if (w == word) differs &= ~((2u << bit) - 1);  // only the bits above `column`
    if (differs != 0) {
      end = w * word_bits + static_cast<std::uint32_t>(std::countr_zero(differs));
      break;
    }
  }
  // Left: the column after the last one before `column` whose bit differs.
  const std::uint32_t lowest = word >= words_looked_at ? word - words_looked_at + 1 : 0;
  std::uint32_t first = lowest * word_bits;
  for (std::uint32_t w = word + 1; w-- > lowest;) {
    std::uint32_t differs = row[w] ^ same;
    if (w == word) differs &= (1u << bit) - 1;  // only the bits below `column`
    if (differs != 0) {
      first = w * word_bits + word_bits - static_cast<std::uint32_t>(std::countl_zero(differs));
      break;
    }
  }
  return {first, std::min(end, columns_)};
}

bool TV_Contour_Set_Data::Window_Rows::inside(const std::vector<Contour_Edge>& edges, float x, float y, Same& same,
                                             long long& gathered) {
  if (!split_) split(edges);
  Place& place = rows_[static_cast<std::size_t>(static_cast<std::int64_t>(y) - window_.y_low)];
  if (place.first == unknown) work_out(y, place, gathered);
  const std::uint32_t* row = words_.data() + place.first;
  const auto column = static_cast<std::uint32_t>(static_cast<std::int64_t>(x) - window_.x_low);
  bool inside = false;
  std::pair<std::uint32_t, std::uint32_t> stretch;
  if (place.bits) {
    inside = (row[column / word_bits] >> (column % word_bits) & 1) != 0;
    stretch = stretch_of_bits(row, column, inside);
  } else {
    stretch = stretch_of_boundaries(row, place.count, column, inside);
  }
  const std::int64_t low = window_.x_low + stretch.first, high = window_.x_low + stretch.second;
  same = {y, static_cast<float>(low - 1), static_cast<float>(high), inside, true};
  return inside;
}
