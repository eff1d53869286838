// Cutting a simple polygon into triangles for the host's polytriangle action, in O(n log n): a
// sweep from the top down finds the diagonals that split the polygon into pieces that no row
// crosses twice (monotone pieces), and each piece is cut into triangles in one walk down its two
// sides. Every triangle's corners are corners of the polygon, so the triangles tile it exactly and
// the host's fill draws each of its dots once.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "simple_polygon.h"

namespace plothost {

namespace {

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
void cut_monotone(const Ring& ring, const Corners& piece, TriangleBatches& out) {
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
    if (cross(ring[a], ring[b], ring[c]) != 0) out.add({ring[a], ring[b], ring[c]});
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

}  // namespace

void cut_simple_ring(const Ring& ring, const Corners& order, TriangleBatches& out) {
  for (const Corners& piece : pieces(ring, monotone_diagonals(ring, order))) {
    if (out.cancelled()) return;
    cut_monotone(ring, piece, out);
  }
}

}  // namespace plothost
