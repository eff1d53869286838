#include <algorithm>
#include <cmath>

#include "tovik/tv_renderer_options.h"
#include "tovik/tv_rendition.h"

void TV_Contour_Set_Data::add_contour(const std::vector<TV_Point>& points) {
  points_.insert(points_.end(), points.begin(), points.end());
  counts_.push_back(static_cast<std::int32_t>(points.size()));
}

namespace {
// The point lies on the segment a-b (within a rounding tolerance of single precision).
bool on_segment(double x, double y, const TV_Point& a, const TV_Point& b) {
  const double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
  const double length = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
  if (std::abs(cross) > 1e-6 * std::max(1.0, length)) return false;
  return x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x) && y >= std::min(a.y, b.y) && y <= std::max(a.y, b.y);
}
}  // namespace

bool TV_Contour_Set_Data::point_inside(float x, float y, float) const {
  bool inside = false;
  std::size_t first = 0;
  for (std::int32_t count : counts_) {
    for (std::int32_t i = 0; i < count; ++i) {
      const TV_Point& a = points_[first + static_cast<std::size_t>(i)];
      const TV_Point& b = points_[first + static_cast<std::size_t>((i + 1) % count)];
      if (on_segment(x, y, a, b)) return true;
      // Each edge counts for the rows from its lower end up to, not including, its upper end.
      if ((a.y <= y) != (b.y <= y)) {
        const double cross_x = a.x + (static_cast<double>(y) - a.y) * (b.x - a.x) / (static_cast<double>(b.y) - a.y);
        if (x < cross_x) inside = !inside;
      }
    }
    first += static_cast<std::size_t>(count);
  }
  return inside;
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
