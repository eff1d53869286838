#include "polygon_ring.h"

#include <algorithm>
#include <iterator>

namespace plothost {

namespace {

// Whether p, on the line of a and b, lies within their box.
bool within(DevicePoint p, DevicePoint a, DevicePoint b) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

int sign(std::int64_t v) { return (v > 0) - (v < 0); }

}  // namespace

bool Sides::meet(std::size_t a, std::size_t b) const {
  const DevicePoint p = upper(a), q = lower(a), r = upper(b), s = lower(b);
  const int pq_r = sign(cross(p, q, r)), pq_s = sign(cross(p, q, s)), rs_p = sign(cross(r, s, p)), rs_q = sign(cross(r, s, q));
  if (pq_r * pq_s < 0 && rs_p * rs_q < 0) return true;
  return (pq_r == 0 && within(r, p, q)) || (pq_s == 0 && within(s, p, q)) || (rs_p == 0 && within(p, r, s)) ||
         (rs_q == 0 && within(q, r, s));
}

std::int64_t twice_area(const Ring& ring) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const DevicePoint a = ring[i], b = ring[(i + 1) % ring.size()];
    sum += static_cast<std::uint64_t>(std::int64_t{a.x} * b.y - std::int64_t{b.x} * a.y);
  }
  return static_cast<std::int64_t>(sum);
}

Ring without_flat_corners(const std::vector<DevicePoint>& polygon) {
  Ring ring;
  for (DevicePoint p : polygon) {
    ring.push_back(p);
    while (ring.size() >= 3 && cross(ring[ring.size() - 3], ring[ring.size() - 2], ring.back()) == 0)
      ring.erase(ring.end() - 2);
  }
  // Where the ring closes, the last corner and the first may still be flat.
  std::size_t first = 0;
  for (bool flat = true; flat && ring.size() - first >= 3;) {
    const std::size_t last = ring.size() - 1;
    if (cross(ring[last - 1], ring[last], ring[first]) == 0) {
      ring.pop_back();
    } else if (cross(ring[last], ring[first], ring[first + 1]) == 0) {
      ++first;
    } else {
      flat = false;
    }
  }
  ring.erase(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(first));
  if (ring.size() < 3) ring.clear();
  return ring;
}

Corners sweep_order(const Ring& ring) {
  Corners order(ring.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return above(ring[a], ring[b]); });
  return order;
}

// Two corners at one point come next to each other in the sweep's order. Otherwise a sweep that
// checks each pair of sides that come next to each other on the sweep line finds the first meeting
// point, if there is one; neighbours meet nowhere but at their common corner, as no corner is flat.
bool is_simple(const Ring& ring, const Corners& order) {
  const auto same_point = [&](std::size_t a, std::size_t b) { return ring[a].x == ring[b].x && ring[a].y == ring[b].y; };
  if (std::adjacent_find(order.begin(), order.end(), same_point) != order.end()) return false;
  const Sides sides(ring);
  SweepLine line{LeftToRight(sides)};
  std::vector<SweepLine::iterator> place(ring.size(), line.end());
  const auto meet = [&](SweepLine::iterator a, SweepLine::iterator b) {
    return a != line.end() && b != line.end() && !sides.adjacent(*a, *b) && sides.meet(*a, *b);
  };
  for (std::size_t corner : order) {
    const std::size_t ending[] = {sides.previous(corner), corner};
    for (std::size_t side : ending) {
      if (sides.lower_corner(side) != corner) continue;
      const auto at = place[side];
      if (at != line.begin() && meet(std::prev(at), std::next(at))) return false;
      line.erase(at);
    }
    for (std::size_t side : ending) {
      if (sides.upper_corner(side) != corner) continue;
      const auto [at, added] = line.insert(side);
      if (!added) return false;  // along another side's line, over part of it
      place[side] = at;
      if ((at != line.begin() && meet(std::prev(at), at)) || meet(at, std::next(at))) return false;
    }
  }
  return true;
}

}  // namespace plothost
