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

// Each bit of the result: whether an odd number of the bits of x at or below it are set.
std::uint32_t odd_at_or_below(std::uint32_t x) {
  for (std::uint32_t shift = 1; shift < word_bits; shift *= 2) x ^= x << shift;
  return x;
}

// Each bit of the result: whether the answer changes at that column, from the column before it
// (the column before the first one counting as outside).
std::uint32_t changes(std::uint32_t x, std::uint32_t word_before) { return x ^ (x << 1 | word_before >> (word_bits - 1)); }
// Sets the bits of the columns of the stretches, [first, last] each: each bit once, however many
// stretches lie over it.
void set_stretches(std::vector<std::uint32_t>& bits, std::vector<std::pair<std::int64_t, std::int64_t>>& stretches) {
  std::sort(stretches.begin(), stretches.end());
  std::int64_t next = 0;  // the first column not set yet
  for (auto [first, last] : stretches) {
    for (std::int64_t column = std::max(first, next); column <= last;) {
      const std::int64_t in_word = column % word_bits, count = std::min<std::int64_t>(word_bits - in_word, last - column + 1);
      const std::uint32_t ones = count == word_bits ? ~0u : ((1u << count) - 1);
      bits[static_cast<std::size_t>(column / word_bits)] |= ones << in_word;
      column += count;
    }
    next = std::max(next, last + 1);
  }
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
  near_.clear();
  right_lows_.clear();
  right_highs_.clear();
  float lowest = INFINITY, highest = -INFINITY;
  for (const Contour_Edge& edge : edges) {
    lowest = std::min(lowest, edge.low_y);
    highest = std::max(highest, edge.high_y);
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
  // Places only for the rows that edges reach: a small contour on a large window costs its own
  // rows, not the window's.
  const double from = std::max(std::ceil(static_cast<double>(lowest)), static_cast<double>(window_.y_low));
  const double to = std::min(std::floor(static_cast<double>(highest)), static_cast<double>(window_.y_high));
  first_row_ = from <= to ? static_cast<std::int64_t>(from) : window_.y_low;
  rows_.assign(from <= to ? static_cast<std::size_t>(to - from + 1) : 0, Place{});
  // Room for the words of the rows once and for all, so that they never grow past the memory; no
  // more than every reached row as bits needs.
  const auto window_rows = static_cast<std::size_t>(count_of(window_.y_low, window_.y_high));
  room_ = std::min((memory_ - window_rows * sizeof(Place)) / sizeof(std::uint32_t), rows_.size() * row_words_);
  words_.clear();
  words_.reserve(room_);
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
// is x < ceil(c); a point on an edge is inside; a crossing that is not a number never counts. The
// row is made as bits: a crossing over the window's columns flips the answer of the columns from
// ceil(c) on, marked where it lies and summed up along the row once every edge is in.
void TV_Contour_Set_Data::Window_Rows::row_bits(float y, long long& gathered) {
  row_.assign(row_words_, 0);
  on_edges_.assign(row_words_, 0);
  along_row_.clear();
  const auto word = [](std::vector<std::uint32_t>& bits, std::int64_t column) -> std::uint32_t& {
    return bits[static_cast<std::size_t>(column / word_bits)];
  };
  const auto bit = [](std::int64_t column) { return 1u << (column % word_bits); };
  // Whether the points left of every flip, those at the window's left, are inside.
  bool odd = crossings_right_odd(y);
  const std::vector<std::uint32_t>& reaching = near_sweep_.reaching(near_, y);
  gathered += static_cast<long long>(reaching.size());
  for (std::uint32_t i : reaching) {
    const Contour_Edge& edge = near_[i];
    const double at = meets(edge, y);
    // A crossing that is not a number passes neither test: it never counts.
    if (crosses(edge, y) && at > window_.x_low) {
      odd = !odd;
      if (at <= window_.x_high) {
        const std::int64_t column = static_cast<std::int64_t>(std::ceil(at)) - window_.x_low;
        word(row_, column) ^= bit(column);
      }
    }
    const auto [near_low, near_high] = near_columns(at, edge);
    const double from = std::max(std::ceil(near_low), static_cast<double>(window_.x_low));
    const double to = std::min(std::floor(near_high), static_cast<double>(window_.x_high));
    // A finite edge along the row holds every whole point of its columns: kept as a stretch, as
    // many such edges may lie over the same columns.
    if (edge.dy == 0 && std::isfinite(edge.a.x) && std::isfinite(edge.b.x)) {
      if (from <= to) along_row_.push_back({static_cast<std::int64_t>(from) - window_.x_low, static_cast<std::int64_t>(to) - window_.x_low});
      continue;
    }
    for (auto x = static_cast<std::int64_t>(from); x <= to; ++x) {
      if (on_segment(static_cast<double>(x), y, edge.a, edge.b)) word(on_edges_, x - window_.x_low) |= bit(x - window_.x_low);
    }
  }
  set_stretches(on_edges_, along_row_);
  std::uint32_t inside_before = odd ? ~0u : 0u;
  for (std::uint32_t w = 0; w < row_words_; ++w) {
    const std::uint32_t inside = odd_at_or_below(row_[w]) ^ inside_before;
    inside_before = inside >> (word_bits - 1) != 0 ? ~0u : 0u;
    row_[w] = inside | on_edges_[w];
  }
  if (columns_ % word_bits != 0) row_.back() &= (1u << (columns_ % word_bits)) - 1;  // no columns beyond the window
}

void TV_Contour_Set_Data::Window_Rows::work_out(float y, Place& place, long long& gathered) {
  row_bits(y, gathered);
  const auto changes_in = [&](std::uint32_t w) { return changes(row_[w], w == 0 ? 0 : row_[w - 1]); };
  // A row inside up to the window's right changes at the column after it, in the last word's
  // unused bits or, when it has none, past it.
  const bool changes_past_last_word = columns_ % word_bits == 0 && row_.back() >> (word_bits - 1) != 0;
  std::size_t bounds = changes_past_last_word ? 1 : 0;
  for (std::uint32_t w = 0; w < row_words_; ++w) bounds += static_cast<std::size_t>(std::popcount(changes_in(w)));
  const bool as_bits = bounds > row_words_;
  const std::size_t count = as_bits ? row_words_ : bounds;
  // Beyond the memory (only a window of more bits than it holds gets there), every kept row is dropped.
  if (words_.size() + count > room_) {
    words_.clear();
    std::fill(rows_.begin(), rows_.end(), Place{});
  }
  place = {static_cast<std::uint32_t>(words_.size()), static_cast<std::uint32_t>(count), as_bits};
  if (as_bits) {
    words_.insert(words_.end(), row_.begin(), row_.end());
    return;
  }
  for (std::uint32_t w = 0; w < row_words_; ++w) {
    for (std::uint32_t change = changes_in(w); change != 0; change &= change - 1) {
      words_.push_back(w * word_bits + static_cast<std::uint32_t>(std::countr_zero(change)));
    }
  }
  if (changes_past_last_word) words_.push_back(columns_);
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
  // A row that no edge reaches is outside all along, as its bits would say.
  static constexpr Place reached_by_none{0, 0, false};
  const std::int64_t reached = static_cast<std::int64_t>(y) - first_row_;
  const bool kept = reached >= 0 && reached < static_cast<std::int64_t>(rows_.size());
  if (kept && rows_[static_cast<std::size_t>(reached)].first == unknown) {
    work_out(y, rows_[static_cast<std::size_t>(reached)], gathered);
  }
  const Place& place = kept ? rows_[static_cast<std::size_t>(reached)] : reached_by_none;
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
