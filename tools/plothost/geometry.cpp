#include "geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace plothost {

TriangleBatches::TriangleBatches(Draw draw, Cancelled cancelled) : draw_(std::move(draw)), cancelled_(std::move(cancelled)) {
  held_.reserve(batch_size);
}

void TriangleBatches::hand_on() {
  if (!held_.empty() && !cancelled()) draw_(held_);
  held_.clear();
}

std::int64_t cross(DevicePoint o, DevicePoint a, DevicePoint b) {
  const std::int64_t ax = std::int64_t{a.x} - o.x, ay = std::int64_t{a.y} - o.y;
  const std::int64_t bx = std::int64_t{b.x} - o.x, by = std::int64_t{b.y} - o.y;
  return ax * by - ay * bx;
}

namespace {

struct Segment {
  DevicePoint from, to;
  bool along_x;     // x is its main direction
  std::int32_t across;  // its thickness in dots along the other axis
  std::int32_t low;     // how far its lower (or left) side lies from the points

  // The corners at an end: the end moved across the main direction to either side.
  std::array<DevicePoint, 2> corners(DevicePoint end) const {
    const std::int64_t side = (along_x ? std::int64_t{end.y} : std::int64_t{end.x}) - low;
    return {moved_across(end, side), moved_across(end, side + across)};
  }
  // The end with its coordinate across the main direction set to the given one.
  DevicePoint moved_across(DevicePoint end, std::int64_t across_at) const {
    const auto at = static_cast<std::int32_t>(across_at);
    return along_x ? DevicePoint{end.x, at} : DevicePoint{at, end.y};
  }
};

// A segment's thickness along the axis across its main direction: the width measured square to
// the segment, stretched by the segment's slant, in whole dots (at least one), so every column (or
// row) it spans holds the same number of dots.
Segment segment_of(DevicePoint from, DevicePoint to, double width) {
  const double dx = std::abs(static_cast<double>(to.x) - from.x), dy = std::abs(static_cast<double>(to.y) - from.y);
  const bool along_x = dx >= dy;
  const double main = along_x ? dx : dy;
  const double stretch = main > 0 ? std::hypot(dx, dy) / main : 1.0;
  const auto across = static_cast<std::int32_t>(std::max(1L, std::lround(width * stretch)));
  return {from, to, along_x, across, across / 2};
}

std::vector<DevicePoint> segment_strip(const Segment& s) {
  const auto a = s.corners(s.from), b = s.corners(s.to);
  return {a[0], a[1], b[0], b[1]};
}

// The convex hull of a few points, counter-clockwise, as a polytriangle strip that zigzags
// between its two ends (so consecutive triangles tile it).
std::vector<DevicePoint> convex_strip(std::vector<DevicePoint> points) {
  std::sort(points.begin(), points.end(), [](DevicePoint a, DevicePoint b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  std::vector<DevicePoint> hull;
  for (int pass = 0; pass < 2; ++pass) {
    const std::size_t floor = hull.size();
    for (DevicePoint p : points) {
      while (hull.size() >= floor + 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0) hull.pop_back();
      hull.push_back(p);
    }
    hull.pop_back();
    std::reverse(points.begin(), points.end());
  }
  std::vector<DevicePoint> strip;
  for (std::size_t low = 0, high = hull.size(); low < high;) {
    strip.push_back(hull[low++]);
    if (low < high) strip.push_back(hull[--high]);
  }
  return strip;
}

// The join of two segments at their common point. Each segment ends in a cut along an axis, which
// leaves a notch on the outer side of a turn and, on a slanted segment, a sliver short of the end
// square to the segment; the join is the convex hull of the point, the corners of both cuts, the
// corners of the square ends and, while it lies within one width of the point, the meeting point of
// the two outer sides (a miter; beyond it the hull is a bevel).
std::vector<DevicePoint> join_strip(const Segment& in, const Segment& out, double width) {
  const DevicePoint v = in.to;
  const double ax = static_cast<double>(v.x) - in.from.x, ay = static_cast<double>(v.y) - in.from.y;
  const double bx = static_cast<double>(out.to.x) - v.x, by = static_cast<double>(out.to.y) - v.y;
  const double turn = ax * by - ay * bx;
  if (turn == 0 && ax * bx + ay * by > 0) return {};  // straight on: the cuts meet
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  const double outward = turn > 0 ? -1.0 : 1.0;  // the outer side is right of a left turn
  const double nax = -ay / la * outward, nay = ax / la * outward, nbx = -by / lb * outward, nby = bx / lb * outward;
  const auto at = [&](double dx, double dy) {
    return DevicePoint{static_cast<std::int32_t>(std::lround(v.x + dx)), static_cast<std::int32_t>(std::lround(v.y + dy))};
  };
  std::vector<DevicePoint> join = {v};
  for (const Segment* s : {&in, &out})
    for (DevicePoint c : s->corners(v)) join.push_back(c);
  for (double side : {-1.0, 1.0}) {
    join.push_back(at(side * nax * width / 2, side * nay * width / 2));
    join.push_back(at(side * nbx * width / 2, side * nby * width / 2));
  }
  const double meet = 1 + nax * nbx + nay * nby;  // the miter is half the width over cos(turn / 2)
  if (meet > 0.5) join.push_back(at((nax + nbx) * width / 2 / meet, (nay + nby) * width / 2 / meet));
  return convex_strip(join);
}

}  // namespace

std::vector<std::vector<DevicePoint>> line_strips(const std::vector<DevicePoint>& points, double width) {
  std::vector<DevicePoint> path;
  for (DevicePoint p : points)
    if (path.empty() || p.x != path.back().x || p.y != path.back().y) path.push_back(p);
  std::vector<std::vector<DevicePoint>> strips;
  if (path.size() == 1) {
    const Segment dot = segment_of(path[0], path[0], width);
    const std::int64_t left = std::int64_t{path[0].x} - dot.low;
    const DevicePoint from{static_cast<std::int32_t>(left), path[0].y}, to{static_cast<std::int32_t>(left + dot.across), path[0].y};
    return {segment_strip({from, to, true, dot.across, dot.low})};
  }
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const Segment s = segment_of(path[i], path[i + 1], width);
    if (i > 0) {
      std::vector<DevicePoint> join = join_strip(segment_of(path[i - 1], path[i], width), s, width);
      if (join.size() >= 3) strips.push_back(std::move(join));
    }
    strips.push_back(segment_strip(s));
  }
  return strips;
}

}  // namespace plothost
