#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <utility>

#include "tovik/tv_renderer_options.h"
#include "tovik/tv_rendition.h"

void TV_Contour_Set_Data::add_contour(const std::vector<TV_Point>& points) {
  const std::size_t count = points.size();
  for (std::size_t i = 0; i < count; ++i) {
    const TV_Point& a = points[i];
    const TV_Point& b = points[i + 1 == count ? 0 : i + 1];
    const double dy = static_cast<double>(b.y) - a.y;
    const double length = std::max<double>(std::abs(b.x - a.x), std::abs(dy));
    const double slope_reach = dy != 0 ? 2e-6 * std::max(1.0, length) / std::abs(dy) : 0.0;
    const float low = std::min(a.y, b.y), high = std::max(a.y, b.y);
    edges_.push_back({a, b, std::isnan(low) ? -INFINITY : low, std::isnan(high) ? INFINITY : high, dy, slope_reach});
  }
  points_.insert(points_.end(), points.begin(), points.end());
  counts_.push_back(static_cast<std::int32_t>(count));
  for (Row& row : rows_) row.known = false;
  same_.fill(Same{});
  sweep_.forget();
  window_rows_.forget();
}

void TV_Contour_Set_Data::keep_rows_within(const TV_Drawing_Window& window, std::size_t memory) {
  window_rows_.set(window, memory);
}

namespace {
using Contour_Edge = TV_Contour_Set_Data::Contour_Edge;

bool reaches(const Contour_Edge& edge, float y) { return y >= edge.low_y && y <= edge.high_y; }

// Each edge counts for the rows from its lower end up to, not including, its upper end.
bool crosses(const Contour_Edge& edge, float y) { return (edge.a.y <= y) != (edge.b.y <= y); }

// Where the edge meets row y (an edge that crosses it is slanted; 0 for one along the row).
double meets(const Contour_Edge& edge, float y) {
  return edge.dy != 0 ? edge.a.x + (static_cast<double>(y) - edge.a.y) * (edge.b.x - edge.a.x) / edge.dy : 0.0;
}
}  // namespace

void TV_Contour_Set_Data::Edge_Sweep::sort(const std::vector<Contour_Edge>& edges) {
  const std::size_t count = edges.size();
  const auto sorted_by = [&](float Contour_Edge::*row, std::vector<std::uint32_t>& order, std::vector<float>& rows) {
    order.resize(count);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t i, std::uint32_t j) { return edges[i].*row < edges[j].*row; });
    rows.resize(count);
    for (std::size_t k = 0; k < count; ++k) rows[k] = edges[order[k]].*row;
  };
  sorted_by(&Contour_Edge::low_y, by_low_, lows_);
  sorted_by(&Contour_Edge::high_y, by_high_, highs_);
  leaves_ = std::bit_ceil(std::max<std::size_t>(count, 1));
  highest_.assign(2 * leaves_, -INFINITY);
  for (std::size_t k = 0; k < count; ++k) highest_[leaves_ + k] = edges[by_low_[k]].high_y;
  for (std::size_t node = leaves_ - 1; node > 0; --node) highest_[node] = std::max(highest_[2 * node], highest_[2 * node + 1]);
  sorted_ = true;
  y_ = NAN;
  kept_.clear();
}

void TV_Contour_Set_Data::Edge_Sweep::enter(const std::vector<Contour_Edge>& edges, const std::vector<std::uint32_t>& by,
                                            std::size_t from, std::size_t to, float y) {
  for (std::size_t k = from; k < to; ++k)
    if (reaches(edges[by[k]], y)) kept_.push_back(by[k]);
}

void TV_Contour_Set_Data::Edge_Sweep::search(std::size_t node, std::size_t first, std::size_t size, std::size_t count,
                                             float y) {
  // Only the first count edges by low_y begin at or below y; of those, a range none of which
  // reaches up to y is passed over whole.
  if (first >= count || highest_[node] < y) return;
  if (size == 1) {
    kept_.push_back(by_low_[first]);
    return;
  }
  search(2 * node, first, size / 2, count, y);
  search(2 * node + 1, first + size / 2, size / 2, count, y);
}

const std::vector<std::uint32_t>& TV_Contour_Set_Data::Edge_Sweep::reaching(const std::vector<Contour_Edge>& edges, float y) {
  if (!sorted_) sort(edges);
  if (y == y_) return kept_;
  // How many edges begin at or below a row, and how many end below it.
  const auto begun = [&](float row) { return std::size_t(std::upper_bound(lows_.begin(), lows_.end(), row) - lows_.begin()); };
  const auto ended = [&](float row) { return std::size_t(std::lower_bound(highs_.begin(), highs_.end(), row) - highs_.begin()); };
  if (std::isnan(y)) {  // no edge reaches it
    kept_.clear();
    y_ = NAN;
    return kept_;
  }
  if (!std::isnan(y_)) {
    // Up from the kept row, the edges that begin between the two rows may reach y; down from it,
    // those that end between them. A row so far away that they outnumber what the search costs
    // for as many edges as are kept is searched for instead.
    const bool up = y > y_;
    const std::size_t from = up ? begun(y_) : ended(y), to = up ? begun(y) : ended(y_);
    if (to - from <= (kept_.size() + 1) * static_cast<std::size_t>(std::bit_width(leaves_))) {
      std::erase_if(kept_, [&](std::uint32_t i) { return !reaches(edges[i], y); });
      enter(edges, up ? by_low_ : by_high_, from, to, y);
      y_ = y;
      return kept_;
    }
  }
  kept_.clear();
  search(1, 0, leaves_, begun(y), y);
  y_ = y;
  return kept_;
}

namespace {
// The point lies on the segment a-b (within a rounding tolerance of single precision).
bool on_segment(double x, double y, const TV_Point& a, const TV_Point& b) {
  const double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
  const double length = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
  if (std::abs(cross) > 1e-6 * std::max(1.0, length)) return false;
  return x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x) && y >= std::min(a.y, b.y) && y <= std::max(a.y, b.y);
}

// The columns of a row that can lie on the edge: within its columns, and for a slanted edge
// within a band around the column where it meets the row, many times wider than the tolerance of
// on_segment and its rounding. Everything when the band cannot be worked out.
std::pair<double, double> near_columns(double meets, const Contour_Edge& edge) {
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
}  // namespace

void TV_Contour_Set_Data::find_edges(Row& row, float y) const {
  row.known = true;
  row.y = y;
  row.edges.clear();
  // Only an edge whose rows reach y can hold the point or cross its row.
  const std::vector<std::uint32_t>& reaching = sweep_.reaching(edges_, y);
  edges_gathered_ += static_cast<long long>(reaching.size());
  for (std::uint32_t i : reaching) {
    const Contour_Edge& edge = edges_[i];
    const bool crossing = crosses(edge, y);
    const double at = meets(edge, y);
    const auto [near_low, near_high] = near_columns(at, edge);
    row.edges.push_back({edge.a, edge.b, crossing, crossing ? at : 0.0, near_low, near_high});
  }
  std::sort(row.edges.begin(), row.edges.end(),
            [](const Row_Edge& p, const Row_Edge& q) { return p.near_low < q.near_low; });
  row.reach.clear();
  row.crossings.clear();
  for (const Row_Edge& edge : row.edges) {
    row.reach.push_back(row.reach.empty() ? edge.near_high : std::max(row.reach.back(), edge.near_high));
    // A crossing that is not a number has no point left of it: it never counts, nor bounds a stretch.
    if (edge.crosses && !std::isnan(edge.cross_x)) row.crossings.push_back(edge.cross_x);
  }
  std::sort(row.crossings.begin(), row.crossings.end());
}

bool TV_Contour_Set_Data::on_edge(float x, float y, const Row_Edge& edge) { return on_segment(x, y, edge.a, edge.b); }

namespace {
// The float nearest the bound on the inner side, or the bound itself: a float point strictly
// between the two float bounds lies strictly between the two exact ones.
float float_at_or_above(double bound) {
  const float f = static_cast<float>(bound);
  return static_cast<double>(f) < bound ? std::nextafter(f, INFINITY) : f;
}
float float_at_or_below(double bound) {
  const float f = static_cast<float>(bound);
  return static_cast<double>(f) > bound ? std::nextafter(f, -INFINITY) : f;
}
}  // namespace

// Even-odd: the crossings right of the point; a point on an edge is inside. Found by searches in
// the row's orders: the edges whose near band holds x all start at or left of x and reach it, so
// they lie among the first ones by left end, just before those whose reach falls short of x. A
// point that is not a number is inside nothing.
bool TV_Contour_Set_Data::inside_by_search(const Row& row, float x, float y, Same& same) {
  const double at = x;
  const auto first_right = std::upper_bound(row.edges.begin(), row.edges.end(), at,
                                            [](double v, const Row_Edge& edge) { return v < edge.near_low; });
  const std::size_t right = static_cast<std::size_t>(first_right - row.edges.begin());
  bool near = false;
  double low = -INFINITY, high = right < row.edges.size() ? row.edges[right].near_low : INFINITY;
  if (right > 0 && row.reach[right - 1] >= at) {
    for (std::size_t i = right; i > 0 && row.reach[i - 1] >= at; --i) {
      const Row_Edge& edge = row.edges[i - 1];
      if (edge.near_high < at) continue;
      if (on_edge(x, y, edge)) return true;
      near = true;
    }
  } else if (right > 0) {
    low = row.reach[right - 1];
  }
  const auto crossed = std::upper_bound(row.crossings.begin(), row.crossings.end(), at);
  const bool inside = (row.crossings.end() - crossed) % 2 != 0;
  if (crossed != row.crossings.end()) high = std::min(high, *crossed);
  if (crossed != row.crossings.begin()) low = std::max(low, *(crossed - 1));
  if (!near && !std::isnan(at)) same = {y, float_at_or_above(low), float_at_or_below(high), inside};
  return inside;
}

bool TV_Contour_Set_Data::inside_row(std::size_t slot, float x, float y) const {
  Same& same = same_[slot];
  if (window_rows_.holds(x, y)) return window_rows_.inside(edges_, x, y, same, edges_gathered_);
  Row& row = rows_[slot];
  if (!row.known || row.y != y) {
    find_edges(row, y);
    same = Same{};
  }
  return inside_by_search(row, x, y, same);
}

void TV_Contour_Set_Data::Window_Rows::set(const TV_Drawing_Window& window, std::size_t memory) {
  constexpr std::int64_t reach = std::int64_t{1} << 24;
  const std::int64_t rows = window.y_high - window.y_low + 1, columns = window.x_high - window.x_low + 1;
  // The places of the rows, and one row with a boundary at every point, take at most half the memory.
  const bool fits = rows > 0 && columns > 0 &&
                    static_cast<double>(rows) * sizeof(Place) + static_cast<double>(columns + 1) * sizeof(std::int32_t) <=
                        static_cast<double>(memory) / 2;
  on_ = fits && window.x_low >= -reach && window.x_high <= reach && window.y_low >= -reach && window.y_high <= reach;
  window_ = window;
  memory_ = memory;
  x_low_ = static_cast<float>(window.x_low), x_high_ = static_cast<float>(window.x_high);
  y_low_ = static_cast<float>(window.y_low), y_high_ = static_cast<float>(window.y_high);
  forget();
}

void TV_Contour_Set_Data::Window_Rows::forget() { split_ = false; }

void TV_Contour_Set_Data::Window_Rows::split(const std::vector<Contour_Edge>& edges) {
  rows_.assign(static_cast<std::size_t>(window_.y_high - window_.y_low + 1), Place{});
  // Room for the boundaries once and for all, so that they never grow past the memory; no more
  // than every row with a boundary at every point needs.
  const std::size_t columns = static_cast<std::size_t>(window_.x_high - window_.x_low + 2);
  room_ = std::min((memory_ - rows_.size() * sizeof(Place)) / sizeof(std::int32_t), rows_.size() * columns);
  boundaries_.clear();
  boundaries_.reserve(room_);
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

namespace {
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

// The rules of inside_by_search for whole points: a crossing c counts for the points x < c, that
// is x < ceil(c); a point on an edge is inside; a crossing that is not a number never counts.
void TV_Contour_Set_Data::Window_Rows::work_out(float y, Place& place, long long& gathered) {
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
  const std::vector<std::int64_t> bounds = joined(by_crossings, on_edges);
  // Beyond the memory, every kept row is dropped.
  if (boundaries_.size() + bounds.size() > room_) {
    boundaries_.clear();
    std::fill(rows_.begin(), rows_.end(), Place{});
  }
  place = {static_cast<std::uint32_t>(boundaries_.size()), static_cast<std::uint32_t>(bounds.size())};
  boundaries_.insert(boundaries_.end(), bounds.begin(), bounds.end());
}

bool TV_Contour_Set_Data::Window_Rows::inside(const std::vector<Contour_Edge>& edges, float x, float y, Same& same,
                                             long long& gathered) {
  if (!split_) split(edges);
  Place& place = rows_[static_cast<std::size_t>(static_cast<std::int64_t>(y) - window_.y_low)];
  if (place.first == unknown) work_out(y, place, gathered);
  const auto first = boundaries_.begin() + place.first, last = first + place.count;
  const auto after = std::upper_bound(first, last, static_cast<std::int32_t>(x));
  const bool inside = (after - first) % 2 != 0;
  const std::int64_t low = after == first ? window_.x_low : *(after - 1), high = after == last ? window_.x_high + 1 : *after;
  same = {y, static_cast<float>(low - 1), static_cast<float>(high), inside, true};
  return inside;
}

TV_Drawing_Window TV_Renderer_Options::drawing_window() const {
  if (window_size_.x <= 0 || window_size_.y <= 0) return {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX};
  return {window_origin_.x, std::int64_t{window_origin_.x} + window_size_.x, window_origin_.y,
          std::int64_t{window_origin_.y} + window_size_.y};
}

void TV_Option_Table::set(const TV_String& name, int value) {
  for (auto& row : rows_) {
    if (row.name == name) {
      row.value = value;
      return;
    }
  }
  rows_.push_back({name, value});
}

const TV_Option_Table::Row* TV_Option_Table::find(const TV_String& name) const {
  for (const auto& row : rows_) {
    if (row.name == name) return &row;
  }
  return nullptr;
}
