#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <utility>

#include "tovik/tv_renderer_options.h"
#include "tovik/tv_rendition.h"
#include "window_rows.h"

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
  if (window_rows_) window_rows_->forget();
}

TV_Contour_Set_Data::TV_Contour_Set_Data() = default;
TV_Contour_Set_Data::~TV_Contour_Set_Data() = default;

void TV_Contour_Set_Data::keep_rows_within(const TV_Drawing_Window& window, std::size_t memory) {
  if (window_rows_ && window_rows_->keeps(window, memory)) return;
  window_rows_.reset();
  if (Window_Rows::fits_in(window, memory)) window_rows_ = std::make_unique<Window_Rows>(window, memory);
}

std::size_t TV_Contour_Set_Data::kept_rows_bytes() const { return window_rows_ ? window_rows_->bytes() : 0; }

using namespace tv_contour_edge;

namespace {
bool reaches(const Edge& edge, float y) { return y >= edge.low_y && y <= edge.high_y; }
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
  if (window_rows_ && window_rows_->holds(x, y)) return window_rows_->inside(edges_, x, y, same, edges_gathered_);
  Row& row = rows_[slot];
  if (!row.known || row.y != y) {
    find_edges(row, y);
    same = Same{};
  }
  return inside_by_search(row, x, y, same);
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
