// What the two ways of cutting a polygon share (triangulate.cpp chooses between them; they live in
// simple_polygon.h and crossing_polygon.h): the polygon as a ring of corners without flat ones, the
// order a sweep from the top down meets them, the ring's sides as that sweep sees them, and whether
// any two sides meet. All tests on points are exact in 64-bit integers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "geometry.h"

namespace plothost {

using Ring = std::vector<DevicePoint>;
using Corners = std::vector<std::size_t>;  // corners of a ring by their place in it

// Twice the signed area, positive for a counter-clockwise ring. The sum is taken modulo 2^64: a
// ring that winds round many times may pass the 64-bit range on the way, but a simple one ends
// well within it.
std::int64_t twice_area(const Ring& ring);

// The polygon without the corners that bound no area: a repeated point, and a point in line with
// its neighbours (on a straight run, or at the tip of a spike that runs back on itself). Their
// sides cancel in pairs under the even-odd rule, so the fill draws the same dots without them.
Ring without_flat_corners(const std::vector<DevicePoint>& polygon);

// The sweep runs from the top down and along a row from left to right, as if the page were turned
// by a hair: of two points in a row the left one comes first.
inline bool above(DevicePoint a, DevicePoint b) { return a.y != b.y ? a.y > b.y : a.x < b.x; }

// The corners of a ring in the order the sweep meets them.
Corners sweep_order(const Ring& ring);

// The sides of a ring (side i runs from corner i to corner i + 1) as the sweep sees them: from their
// upper end down to their lower end.
class Sides {
 public:
  explicit Sides(const Ring& ring) : ring_(ring) {}
  std::size_t next(std::size_t i) const { return i + 1 == ring_.size() ? 0 : i + 1; }
  std::size_t previous(std::size_t i) const { return i == 0 ? ring_.size() - 1 : i - 1; }
  std::size_t upper_corner(std::size_t side) const { return above(ring_[side], ring_[next(side)]) ? side : next(side); }
  std::size_t lower_corner(std::size_t side) const { return upper_corner(side) == side ? next(side) : side; }
  DevicePoint upper(std::size_t side) const { return ring_[upper_corner(side)]; }
  DevicePoint lower(std::size_t side) const { return ring_[lower_corner(side)]; }
  // Positive when p lies right of the side along the sweep line, negative when left, 0 on its line.
  std::int64_t side_of(std::size_t side, DevicePoint p) const { return cross(upper(side), lower(side), p); }
  bool adjacent(std::size_t a, std::size_t b) const { return a == next(b) || b == next(a); }
  // Whether two sides share a point (an end, a crossing, or a stretch along one line).
  bool meet(std::size_t a, std::size_t b) const;

 private:
  const Ring& ring_;
};

// Sides that cross the sweep line, from left to right along it. Of two sides, the one that starts
// later is placed by where its upper end (or, on the other's line, its lower end) lies; this is a
// true order while no two sides meet, which is all the sweeps over it rely on.
class LeftToRight {
 public:
  using is_transparent = void;
  explicit LeftToRight(const Sides& sides) : sides_(&sides) {}
  bool operator()(std::size_t a, std::size_t b) const {
    if (a == b) return false;
    if (above(sides_->upper(b), sides_->upper(a))) return placed(a, b) < 0;
    return placed(b, a) > 0;
  }
  bool operator()(std::size_t side, DevicePoint p) const { return sides_->side_of(side, p) > 0; }
  bool operator()(DevicePoint p, std::size_t side) const { return sides_->side_of(side, p) < 0; }

 private:
  // Which side of `other` the side `later` lies on.
  std::int64_t placed(std::size_t later, std::size_t other) const {
    const std::int64_t at_upper = sides_->side_of(other, sides_->upper(later));
    return at_upper != 0 ? at_upper : sides_->side_of(other, sides_->lower(later));
  }
  const Sides* sides_;
};

using SweepLine = std::set<std::size_t, LeftToRight>;

// Whether no two sides of the ring meet but neighbours at their common corner (the ring has no
// flat corners). `order` is the ring's sweep order.
bool is_simple(const Ring& ring, const Corners& order);

}  // namespace plothost
