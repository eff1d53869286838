#include "geometry.h"

#include <cmath>
#include <cstdint>

namespace plothost {

namespace {

std::int64_t cross(DevicePoint o, DevicePoint a, DevicePoint b) {
  return static_cast<std::int64_t>(a.x - o.x) * (b.y - o.y) - static_cast<std::int64_t>(a.y - o.y) * (b.x - o.x);
}

std::int64_t twice_area(const std::vector<DevicePoint>& p) {
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const DevicePoint& a = p[i];
    const DevicePoint& b = p[(i + 1) % p.size()];
    sum += static_cast<std::int64_t>(a.x) * b.y - static_cast<std::int64_t>(b.x) * a.y;
  }
  return sum;
}

bool inside_or_on(DevicePoint p, DevicePoint a, DevicePoint b, DevicePoint c) {
  return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// An ear at position i of a counter-clockwise ring: a convex corner with no other point in it.
bool is_ear(const std::vector<DevicePoint>& ring, std::size_t i) {
  std::size_t n = ring.size();
  DevicePoint a = ring[(i + n - 1) % n], b = ring[i], c = ring[(i + 1) % n];
  if (cross(a, b, c) <= 0) return false;
  for (std::size_t j = 0; j < n; ++j) {
    if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
    if (inside_or_on(ring[j], a, b, c)) return false;
  }
  return true;
}

}  // namespace

std::vector<Triangle> triangulate(const std::vector<DevicePoint>& polygon) {
  std::vector<DevicePoint> ring = polygon;
  if (twice_area(ring) < 0) ring.assign(polygon.rbegin(), polygon.rend());
  std::vector<Triangle> triangles;
  while (ring.size() > 3) {
    std::size_t n = ring.size();
    std::size_t ear = n;
    for (std::size_t i = 0; i < n && ear == n; ++i)
      if (is_ear(ring, i)) ear = i;
    if (ear == n) break;  // not simple: the fan below covers the rest
    triangles.push_back({ring[(ear + n - 1) % n], ring[ear], ring[(ear + 1) % n]});
    ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(ear));
  }
  for (std::size_t i = 1; i + 1 < ring.size(); ++i) triangles.push_back({ring[0], ring[i], ring[i + 1]});
  return triangles;
}

std::array<DevicePoint, 4> segment_strip(DevicePoint from, DevicePoint to, double width) {
  double dx = to.x - from.x, dy = to.y - from.y;
  double length = std::hypot(dx, dy);
  double nx = 0, ny = width / 2;  // a segment of one point is a square of the width
  if (length > 0) {
    nx = -dy / length * width / 2;
    ny = dx / length * width / 2;
  }
  auto at = [](DevicePoint p, double ox, double oy) {
    return DevicePoint{static_cast<std::int32_t>(std::lround(p.x + ox)), static_cast<std::int32_t>(std::lround(p.y + oy))};
  };
  return {at(from, nx, ny), at(from, -nx, -ny), at(to, nx, ny), at(to, -nx, -ny)};
}

}  // namespace plothost
