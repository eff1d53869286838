// Filling a polygon whose sides touch or cross. Pieces cut at the points where sides cross would
// need corners between whole dots, which the device's points cannot hold, so the polygon is swept
// up the rows instead: its sides, sorted once by their lower ends, join the sweep at their first
// row and leave it after their last, and those that cross the current row are kept in order along
// it, each one's crossing stepped from row to row exactly. A row's crossings pair up into the runs
// of dots the even-odd rule takes; a run that stays the same over consecutive rows becomes one
// rectangle of whole dots. The rectangles do not overlap, so each dot is drawn once. Only the rows
// and columns of the window are swept: the renderer draws nothing beyond it. A polygon of many
// crossing sides makes rectangles by the million, so each is handed on as soon as it is closed.
// A row may meet a million sides, so the sweep asks for the plot's cancel before every row, as
// the renderer's fill does, and inside a row every few thousand sides it goes through.
#include "crossing_polygon.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

namespace plothost {

namespace {

using Wide = __int128;

template <class Number>
Number floor_div(Number a, Number b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Where a side parts a row for the host's fill: a dot counts the side when the side crosses its row
// right of it, a dot on the side being taken as nudged to the right, so the dots from x = the
// crossing rounded up on lie right of the side. The crossing is kept exactly as x - rest / rise
// (0 <= rest < rise) and stepped from row to row without division. For any 32-bit corners each
// number fits 64 bits (a side's rise and run lie below 2^32); only the product of its rows and
// its run, taken once at the start, needs more.
struct RowSide {
  std::int64_t x = 0, rest = 0;
  std::int64_t step_x = 0, step_rest = 0, rise = 0;
  std::int64_t end_row = 0;  // the first row it no longer crosses

  // The side from `lower` up to `upper` (lower.y < upper.y), on row y, lower.y <= y < upper.y.
  RowSide(DevicePoint lower, DevicePoint upper, std::int64_t y)
      : rise(std::int64_t{upper.y} - lower.y), end_row(upper.y) {
    const std::int64_t run = std::int64_t{upper.x} - lower.x;
    const Wide along = Wide{y - lower.y} * run;
    const Wide ahead = -floor_div<Wide>(-along, rise);
    x = lower.x + static_cast<std::int64_t>(ahead);
    rest = static_cast<std::int64_t>(ahead * rise - along);
    step_x = floor_div(run, rise);
    step_rest = run - step_x * rise;
  }
  void step() {
    x += step_x;
    rest -= step_rest;
    if (rest < 0) {
      rest += rise;
      ++x;
    }
  }
};

bool left_of(const RowSide& a, const RowSide& b) { return a.x < b.x; }

// Whether the plot was cancelled, asked by a loop over a row's sides once every 4,096 sides it
// goes through (`side` counts them): a question per few thousand sides costs nothing that shows,
// and a row of millions of sides is still stopped soon after a Ctrl-C.
bool cancelled_at(const TriangleBatches& out, std::size_t side) {
  constexpr std::size_t sides_between_questions = 4096;
  return side % sides_between_questions == 0 && side != 0 && out.cancelled();
}

// Dots from x `from` up to, not including, `to`.
struct Run {
  std::int64_t from, to;
  bool operator<(const Run& other) const { return from != other.from ? from < other.from : to < other.to; }
};

// Runs of dots gathered over consecutive rows into rectangles, each handed on as two triangles
// as soon as the row above no longer holds its run.
class Rectangles {
 public:
  explicit Rectangles(TriangleBatches& out) : out_(out) {}

  // The runs of row y, from left to right; a run the same as one of the row below goes on.
  void add_row(std::int64_t y, const std::vector<Run>& runs) {
    going_on_.clear();
    std::size_t i = 0, j = 0;
    while (i < open_.size() || j < runs.size()) {
      if (j == runs.size() || (i < open_.size() && open_[i].run < runs[j])) {
        close(open_[i++], y);
      } else if (i == open_.size() || runs[j] < open_[i].run) {
        going_on_.push_back({runs[j++], y});
      } else {
        going_on_.push_back(open_[i++]);
        ++j;
      }
    }
    std::swap(open_, going_on_);
  }
  // Ends every rectangle below row y.
  void close_all(std::int64_t y) { add_row(y, {}); }

 private:
  struct Open {
    Run run;
    std::int64_t first_row;
  };
  // The rectangle from (from, first row) to (to, y): under the host's fill it draws the dots from
  // `from` to `to` - 1 on the rows from the first to y - 1.
  void close(const Open& open, std::int64_t y) {
    const auto at = [](std::int64_t x, std::int64_t row) {
      return DevicePoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(row)};
    };
    const DevicePoint a = at(open.run.from, open.first_row), b = at(open.run.to, open.first_row);
    const DevicePoint c = at(open.run.from, y), d = at(open.run.to, y);
    out_.add({a, b, c});
    out_.add({b, c, d});
  }

  TriangleBatches& out_;
  std::vector<Open> open_, going_on_;
};

// The runs of a row whose sides are in order: a dot lies inside when an odd number of sides
// cross the row at or left of it, that is between the first and second side of a pair. Runs that
// meet are one, and each is cut to the columns from `left` up to, not including, `right`. False
// when the plot was cancelled on the way.
bool runs_of_row(const std::vector<RowSide>& sides, std::int64_t left, std::int64_t right, std::vector<Run>& runs,
                 const TriangleBatches& out) {
  runs.clear();
  for (std::size_t i = 0; i + 1 < sides.size(); i += 2) {
    if (cancelled_at(out, i)) return false;
    const std::int64_t from = std::max<std::int64_t>(sides[i].x, left);
    const std::int64_t to = std::min<std::int64_t>(sides[i + 1].x, right);
    if (from >= to) continue;
    if (!runs.empty() && runs.back().to == from) {
      runs.back().to = to;
    } else {
      runs.push_back({from, to});
    }
  }
  return true;
}

// Sides in order but for those that passed each other since the row below. Where few did, moving
// each back into place costs the sides plus the passings, less than a sort; but sides that pass
// one point reverse their order from one row to the next, and moving them one by one costs the
// square of the sides. So once the moves pass n log n for the n sides, what a sort costs, the
// rest are sorted and merged with those in place instead: a row never costs more than n log n.
// Either way the crossings end in the same order of x, and the runs drawn depend on nothing
// else. False when the plot was cancelled on the way.
bool keep_in_order(std::vector<RowSide>& sides, const TriangleBatches& out) {
  const std::size_t most_moves = sides.size() * std::bit_width(sides.size());
  std::size_t moves = 0;
  for (std::size_t i = 1; i < sides.size(); ++i) {
    if (cancelled_at(out, i)) return false;
    if (!left_of(sides[i], sides[i - 1])) continue;
    if (moves > most_moves) {
      const auto placed = sides.begin() + static_cast<std::ptrdiff_t>(i);
      std::sort(placed, sides.end(), left_of);
      std::inplace_merge(sides.begin(), placed, sides.end(), left_of);
      return !out.cancelled();
    }
    const RowSide moving = sides[i];
    std::size_t j = i;
    for (; j > 0 && left_of(moving, sides[j - 1]); --j) sides[j] = sides[j - 1];
    sides[j] = moving;
    moves += i - j;
  }
  return true;
}

// The sides moved on to row y: those that end below it leave, the others step up to it. False
// when the plot was cancelled on the way.
bool move_to_row(std::vector<RowSide>& sides, std::int64_t y, const TriangleBatches& out) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < sides.size(); ++i) {
    if (cancelled_at(out, i)) return false;
    if (sides[i].end_row <= y) continue;
    sides[i].step();
    if (kept != i) sides[kept] = sides[i];
    ++kept;
  }
  sides.erase(sides.begin() + static_cast<std::ptrdiff_t>(kept), sides.end());
  return keep_in_order(sides, out);
}

using Rising = std::pair<DevicePoint, DevicePoint>;  // a side that is not along a row: lower end, upper end

}  // namespace

void cut_ring_by_rows(const Ring& ring, const TV_Drawing_Window& window, TriangleBatches& out) {
  std::vector<Rising> rising;
  std::int64_t end_row = window.y_low;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const DevicePoint a = ring[i], b = ring[(i + 1) % ring.size()];
    if (a.y == b.y) continue;
    rising.push_back(a.y < b.y ? Rising{a, b} : Rising{b, a});
    end_row = std::max<std::int64_t>(end_row, rising.back().second.y);
  }
  std::sort(rising.begin(), rising.end(), [](const Rising& a, const Rising& b) { return a.first.y < b.first.y; });
  end_row = std::min(end_row, window.y_high + 1);

  Rectangles rectangles(out);
  std::vector<RowSide> crossing;
  std::vector<Run> runs;
  std::size_t next = 0;
  const std::int64_t first_row = rising.empty() ? end_row : std::max<std::int64_t>(window.y_low, rising[0].first.y);
  for (std::int64_t y = first_row; y < end_row; ++y) {
    if (out.cancelled()) return;
    const auto staying = static_cast<std::ptrdiff_t>(crossing.size());
    for (; next < rising.size() && rising[next].first.y <= y; ++next) {
      if (cancelled_at(out, next)) return;
      if (rising[next].second.y > y) crossing.emplace_back(rising[next].first, rising[next].second, y);
    }
    std::sort(crossing.begin() + staying, crossing.end(), left_of);
    std::inplace_merge(crossing.begin(), crossing.begin() + staying, crossing.end(), left_of);
    if (!runs_of_row(crossing, window.x_low, window.x_high + 1, runs, out)) return;
    rectangles.add_row(y, runs);
    if (!move_to_row(crossing, y + 1, out)) return;
  }
  rectangles.close_all(end_row);
}

}  // namespace plothost
