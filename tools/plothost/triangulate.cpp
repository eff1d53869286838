// Cutting a polygon into triangles for the host's polytriangle action, in O(n log n): a sweep from
// the top down finds the diagonals that split the polygon into pieces that no row crosses twice
// (monotone pieces), and each piece is cut into triangles in one walk down its two sides. Every
// triangle's corners are corners of the polygon, so the triangles tile it exactly and the host's
// fill draws each of its dots once. A polygon whose sides cross or touch is cut into ears instead
// (EarCutter below). All tests on points are exact in 64-bit integers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "geometry.h"

namespace plothost {

namespace {

using Ring = std::vector<DevicePoint>;
using Corners = std::vector<std::size_t>;  // corners of a ring by their place in it

// Twice the signed area, positive for a counter-clockwise ring. The sum is taken modulo 2^64: a
// ring that winds round many times may pass the 64-bit range on the way, but a simple one ends
// well within it.
std::int64_t twice_area(const Ring& ring) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const DevicePoint a = ring[i], b = ring[(i + 1) % ring.size()];
    sum += static_cast<std::uint64_t>(std::int64_t{a.x} * b.y - std::int64_t{b.x} * a.y);
  }
  return static_cast<std::int64_t>(sum);
}

// The polygon without the corners that bound no area: a repeated point, and a point in line with
// its neighbours (on a straight run, or at the tip of a spike that runs back on itself). Their
// sides cancel in pairs under the even-odd rule, so the fill draws the same dots without them.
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

// The sweep runs from the top down and along a row from left to right, as if the page were turned
// by a hair: of two points in a row the left one comes first.
bool above(DevicePoint a, DevicePoint b) { return a.y != b.y ? a.y > b.y : a.x < b.x; }

// The corners of a ring in the order the sweep meets them.
Corners sweep_order(const Ring& ring) {
  Corners order(ring.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return above(ring[a], ring[b]); });
  return order;
}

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

// Whether p, on the line of a and b, lies within their box.
bool within(DevicePoint p, DevicePoint a, DevicePoint b) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

int sign(std::int64_t v) { return (v > 0) - (v < 0); }

bool Sides::meet(std::size_t a, std::size_t b) const {
  const DevicePoint p = upper(a), q = lower(a), r = upper(b), s = lower(b);
  const int pq_r = sign(cross(p, q, r)), pq_s = sign(cross(p, q, s)), rs_p = sign(cross(r, s, p)), rs_q = sign(cross(r, s, q));
  if (pq_r * pq_s < 0 && rs_p * rs_q < 0) return true;
  return (pq_r == 0 && within(r, p, q)) || (pq_s == 0 && within(s, p, q)) || (rs_p == 0 && within(p, r, s)) ||
         (rs_q == 0 && within(q, r, s));
}

// Sides that cross the sweep line, from left to right along it. Of two sides, the one that starts
// later is placed by where its upper end (or, on the other's line, its lower end) lies; this is a
// true order while no two sides meet, which is all the sweeps below rely on.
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
// flat corners, so neighbours meet nowhere else). Two corners at one point come next to each other
// in the sweep's order. Otherwise a sweep that checks each pair of sides that come next to each
// other on the sweep line finds the first meeting point, if there is one.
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

// What a corner of a counter-clockwise ring is to the sweep. The polygon's inside lies right of the
// sides that run down (left side) and left of those that run up (right side).
enum class Corner {
  start,       // both neighbours below, turning left: a new piece begins
  split,       // both neighbours below, turning right: the inside above it parts in two
  end,         // both neighbours above, turning left: a piece ends
  merge,       // both neighbours above, turning right: two parts of the inside join
  left_side,   // the ring runs down through it
  right_side,  // the ring runs up through it
};

Corner corner_kind(const Ring& ring, const Sides& sides, std::size_t i) {
  const DevicePoint before = ring[sides.previous(i)], at = ring[i], after = ring[sides.next(i)];
  const bool left_turn = cross(before, at, after) > 0;
  if (above(at, before) && above(at, after)) return left_turn ? Corner::start : Corner::split;
  if (above(before, at) && above(after, at)) return left_turn ? Corner::end : Corner::merge;
  return above(before, at) ? Corner::left_side : Corner::right_side;
}

using Diagonal = std::pair<std::size_t, std::size_t>;

// The diagonals that cut a simple counter-clockwise ring into monotone pieces. The sweep line holds
// the left sides of the parts of the inside it crosses, each with its helper: the lowest corner seen
// so far between that side and the next. A split corner is joined to the helper above it, a merge
// corner to the next corner below it that sees it as helper.
std::vector<Diagonal> monotone_diagonals(const Ring& ring, const Corners& order) {
  const Sides sides(ring);
  std::vector<Corner> kind(ring.size());
  for (std::size_t i = 0; i < ring.size(); ++i) kind[i] = corner_kind(ring, sides, i);
  SweepLine line{LeftToRight(sides)};
  std::vector<SweepLine::iterator> place(ring.size(), line.end());
  std::vector<std::size_t> helper(ring.size());
  std::vector<Diagonal> diagonals;

  const auto add = [&](std::size_t side, std::size_t corner) {
    place[side] = line.insert(side).first;
    helper[side] = corner;
  };
  const auto join_merge_helper = [&](std::size_t side, std::size_t corner) {
    if (kind[helper[side]] == Corner::merge) diagonals.push_back({corner, helper[side]});
  };
  const auto end_side = [&](std::size_t side, std::size_t corner) {
    join_merge_helper(side, corner);
    line.erase(place[side]);
  };
  // The side directly left of a corner; the ring's own count when there is none (never so in a
  // simple ring, where every such corner lies inside a part of the polygon).
  const auto side_left_of = [&](std::size_t corner) {
    const auto right = line.lower_bound(ring[corner]);
    return right == line.begin() ? ring.size() : *std::prev(right);
  };

  for (std::size_t corner : order) {
    const std::size_t before = sides.previous(corner);
    switch (kind[corner]) {
      case Corner::start: add(corner, corner); break;
      case Corner::end: end_side(before, corner); break;
      case Corner::left_side:
        end_side(before, corner);
        add(corner, corner);
        break;
      case Corner::split:
      case Corner::merge:
      case Corner::right_side: {
        if (kind[corner] == Corner::merge) end_side(before, corner);
        const std::size_t left = side_left_of(corner);
        if (left != ring.size()) {
          if (kind[corner] == Corner::split) diagonals.push_back({corner, helper[left]});
          else join_merge_helper(left, corner);
          helper[left] = corner;
        }
        if (kind[corner] == Corner::split) add(corner, corner);
        break;
      }
    }
  }
  return diagonals;
}

// Whether the direction d comes before e counter-clockwise, starting from the positive x axis.
bool turns_before(std::int64_t dx, std::int64_t dy, std::int64_t ex, std::int64_t ey) {
  const bool d_upper = dy > 0 || (dy == 0 && dx > 0), e_upper = ey > 0 || (ey == 0 && ex > 0);
  if (d_upper != e_upper) return d_upper;
  return dx * ey - dy * ex > 0;
}

// The pieces the diagonals cut a counter-clockwise ring into, each counter-clockwise. Every corner
// knows the corners it is joined to, counter-clockwise around it; a piece is walked by turning, at
// each corner, to the join just clockwise of the one it came in by.
std::vector<Corners> pieces(const Ring& ring, const std::vector<Diagonal>& diagonals) {
  const Sides sides(ring);
  std::vector<Corners> joins(ring.size());
  for (std::size_t i = 0; i < ring.size(); ++i) joins[i] = {sides.previous(i), sides.next(i)};
  for (const auto& [a, b] : diagonals) {
    if (a == b || sides.adjacent(a, b)) continue;
    joins[a].push_back(b);
    joins[b].push_back(a);
  }
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const auto around = [&](std::size_t a, std::size_t b) {
      return turns_before(std::int64_t{ring[a].x} - ring[i].x, std::int64_t{ring[a].y} - ring[i].y,
                          std::int64_t{ring[b].x} - ring[i].x, std::int64_t{ring[b].y} - ring[i].y);
    };
    std::sort(joins[i].begin(), joins[i].end(), around);
    joins[i].erase(std::unique(joins[i].begin(), joins[i].end()), joins[i].end());
  }
  const auto slot = [&](std::size_t from, std::size_t to) {
    return static_cast<std::size_t>(std::find(joins[from].begin(), joins[from].end(), to) - joins[from].begin());
  };
  std::vector<std::vector<bool>> walked(ring.size());
  std::size_t joins_in_all = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) walked[i].assign(joins[i].size(), false), joins_in_all += joins[i].size();

  std::vector<Corners> result;
  const auto walk = [&](std::size_t from, std::size_t to) {
    if (walked[from][slot(from, to)]) return;
    Corners piece;
    for (std::size_t steps = 0; !walked[from][slot(from, to)] && steps < joins_in_all; ++steps) {
      walked[from][slot(from, to)] = true;
      piece.push_back(from);
      const Corners& out = joins[to];
      const std::size_t back = slot(to, from);
      from = std::exchange(to, out[(back + out.size() - 1) % out.size()]);
    }
    result.push_back(std::move(piece));
  };
  for (std::size_t i = 0; i < ring.size(); ++i) walk(i, sides.next(i));
  for (const auto& [a, b] : diagonals) {
    if (a == b || sides.adjacent(a, b)) continue;
    walk(a, b);
    walk(b, a);
  }
  return result;
}

// Cuts a monotone counter-clockwise piece into triangles in one walk from its top down. The corners
// passed but not yet cut off wait on a stack: a chain of one side that bends away from the inside.
void cut_monotone(const Ring& ring, const Corners& piece, std::vector<Triangle>& triangles) {
  const std::size_t m = piece.size();
  if (m < 3) return;
  const auto higher = [&](std::size_t a, std::size_t b) { return above(ring[piece[a]], ring[piece[b]]); };
  std::size_t top = 0, bottom = 0;
  for (std::size_t i = 1; i < m; ++i) {
    if (higher(i, top)) top = i;
    if (higher(bottom, i)) bottom = i;
  }
  // From the top, forward runs down the left side and backward down the right side.
  struct Step {
    std::size_t corner;
    bool on_left;
  };
  std::vector<Step> down = {{piece[top], true}};
  for (std::size_t left = (top + 1) % m, right = (top + m - 1) % m; left != bottom || right != bottom;) {
    if (right == bottom || (left != bottom && higher(left, right))) {
      down.push_back({piece[left], true});
      left = (left + 1) % m;
    } else {
      down.push_back({piece[right], false});
      right = (right + m - 1) % m;
    }
  }
  down.push_back({piece[bottom], true});

  const auto emit = [&](std::size_t a, std::size_t b, std::size_t c) {
    if (cross(ring[a], ring[b], ring[c]) != 0) triangles.push_back({ring[a], ring[b], ring[c]});
  };
  std::vector<Step> stack = {down[0], down[1]};
  for (std::size_t j = 2; j + 1 < down.size(); ++j) {
    const Step step = down[j];
    if (step.on_left != stack.back().on_left) {
      for (std::size_t i = 0; i + 1 < stack.size(); ++i) emit(step.corner, stack[i].corner, stack[i + 1].corner);
      stack = {stack.back(), step};
      continue;
    }
    Step passed = stack.back();
    stack.pop_back();
    // A diagonal to the corner below the last one passed lies inside while the chain bends outward.
    while (!stack.empty()) {
      const std::int64_t bend = cross(ring[stack.back().corner], ring[passed.corner], ring[step.corner]);
      if (step.on_left ? bend <= 0 : bend >= 0) break;
      emit(stack.back().corner, passed.corner, step.corner);
      passed = stack.back();
      stack.pop_back();
    }
    stack.push_back(passed);
    stack.push_back(step);
  }
  for (std::size_t i = 0; i + 1 < stack.size(); ++i) emit(down.back().corner, stack[i].corner, stack[i + 1].corner);
}

// What a polygon whose sides meet gets: ears cut off while any are found (a convex corner with no
// other point in its triangle or on its sides), walking on round the ring from the last cut, and a
// fan for what is left. Each cut leaves the sides of the pieces, counted in pairs, the polygon's
// own, so the triangles draw every dot the polygon draws (and where its sides cross, more). A grid
// of about as many cells as points finds the points near a triangle.
class EarCutter {
 public:
  explicit EarCutter(const std::vector<DevicePoint>& polygon);
  std::vector<Triangle> cut();

 private:
  bool is_ear(std::size_t corner) const;
  std::size_t column(std::int32_t x) const { return static_cast<std::size_t>((std::int64_t{x} - left_) / cell_); }
  std::size_t row(std::int32_t y) const { return static_cast<std::size_t>((std::int64_t{y} - bottom_) / cell_); }

  Ring ring_;
  std::vector<std::size_t> next_, previous_;
  std::vector<bool> cut_off_;
  std::int64_t left_ = 0, bottom_ = 0, cell_ = 1;
  std::size_t columns_ = 1;
  std::vector<Corners> cells_;
};

EarCutter::EarCutter(const std::vector<DevicePoint>& polygon) : ring_(polygon) {
  if (twice_area(ring_) < 0) std::reverse(ring_.begin(), ring_.end());
  const std::size_t n = ring_.size();
  for (std::size_t i = 0; i < n; ++i) {
    next_.push_back((i + 1) % n);
    previous_.push_back((i + n - 1) % n);
  }
  cut_off_.assign(n, false);
  if (n == 0) return;
  const auto [low_x, high_x] = std::minmax_element(ring_.begin(), ring_.end(), [](DevicePoint a, DevicePoint b) { return a.x < b.x; });
  const auto [low_y, high_y] = std::minmax_element(ring_.begin(), ring_.end(), [](DevicePoint a, DevicePoint b) { return a.y < b.y; });
  left_ = low_x->x;
  bottom_ = low_y->y;
  const std::int64_t width = std::int64_t{high_x->x} - left_ + 1, height = std::int64_t{high_y->y} - bottom_ + 1;
  const auto count = static_cast<std::int64_t>(n);
  // Square cells, about n of them in all and at most n along either side.
  const double area_a_point = static_cast<double>(width) * static_cast<double>(height) / static_cast<double>(count);
  cell_ = std::max({static_cast<std::int64_t>(std::sqrt(area_a_point)), width / count + 1, height / count + 1});
  columns_ = column(high_x->x) + 1;
  cells_.resize(columns_ * (row(high_y->y) + 1));
  for (std::size_t i = 0; i < n; ++i) cells_[row(ring_[i].y) * columns_ + column(ring_[i].x)].push_back(i);
}

bool EarCutter::is_ear(std::size_t corner) const {
  const std::size_t before = previous_[corner], after = next_[corner];
  const DevicePoint a = ring_[before], b = ring_[corner], c = ring_[after];
  if (cross(a, b, c) <= 0) return false;
  const auto inside_or_on = [&](DevicePoint p) { return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0; };
  for (std::size_t y = row(std::min({a.y, b.y, c.y})); y <= row(std::max({a.y, b.y, c.y})); ++y) {
    for (std::size_t x = column(std::min({a.x, b.x, c.x})); x <= column(std::max({a.x, b.x, c.x})); ++x) {
      for (std::size_t j : cells_[y * columns_ + x])
        if (!cut_off_[j] && j != before && j != corner && j != after && inside_or_on(ring_[j])) return false;
    }
  }
  return true;
}

std::vector<Triangle> EarCutter::cut() {
  std::vector<Triangle> triangles;
  if (ring_.size() < 3) return triangles;
  std::size_t at = 0, left = ring_.size();
  for (std::size_t failed = 0; left > 3 && failed < left;) {
    if (!is_ear(at)) {
      at = next_[at];
      ++failed;
      continue;
    }
    const std::size_t before = previous_[at], after = next_[at];
    triangles.push_back({ring_[before], ring_[at], ring_[after]});
    next_[before] = after;
    previous_[after] = before;
    cut_off_[at] = true;
    at = next_[after];  // on past the next corner: a walk round cuts every other one, in short triangles
    --left;
    failed = 0;
  }
  for (std::size_t i = next_[at]; next_[i] != at; i = next_[i]) triangles.push_back({ring_[at], ring_[i], ring_[next_[i]]});
  return triangles;
}

}  // namespace

std::vector<Triangle> triangulate(const std::vector<DevicePoint>& polygon) {
  Ring ring = without_flat_corners(polygon);
  if (twice_area(ring) < 0) std::reverse(ring.begin(), ring.end());
  const Corners order = sweep_order(ring);
  if (!is_simple(ring, order)) return EarCutter(ring).cut();
  std::vector<Triangle> triangles;
  triangles.reserve(ring.size());
  for (const Corners& piece : pieces(ring, monotone_diagonals(ring, order))) cut_monotone(ring, piece, triangles);
  return triangles;
}

}  // namespace plothost
