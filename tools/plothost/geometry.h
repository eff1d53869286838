// Turning the page file's shapes into the polytriangles the host renderer hands to a device.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "page_file.h"
#include "tovik/tv_renderer_options.h"

namespace plothost {

using Triangle = std::array<DevicePoint, 3>;

// Twice the signed area of the triangle o, a, b: positive when o, a, b turn left (counter-clockwise),
// zero when they lie on one line. Exact for coordinates within ±2^29 (the page file's lie within
// ±2^24).
std::int64_t cross(DevicePoint o, DevicePoint a, DevicePoint b);

// Where a cutter puts the triangles it makes: they are handed on to be drawn a bounded batch at a
// time, as they are made, for a polygon of many crossing sides makes far more triangles than
// memory could hold together; and between batches the plot's cancel is asked, which stops the
// cutting, as the renderer asks before each scan line.
class TriangleBatches {
 public:
  using Draw = std::function<void(std::span<const Triangle>)>;
  using Cancelled = std::function<bool()>;  // may be empty: nothing cancels
  static constexpr std::size_t batch_size = 4096;

  TriangleBatches(Draw draw, Cancelled cancelled);
  // Takes a triangle; a full batch is drawn at once, unless the plot was cancelled.
  void add(const Triangle& triangle) {
    held_.push_back(triangle);
    if (held_.size() == batch_size) hand_on();
  }
  // Draws the triangles still held, at the end of a polygon.
  void finish() { hand_on(); }
  // Whether the plot was cancelled: asked before each batch is drawn, and by the loops of a cutter
  // between parts of their work, which stop once it says yes.
  bool cancelled() const { return cancelled_ && cancelled_(); }

 private:
  void hand_on();

  Draw draw_;
  Cancelled cancelled_;
  std::vector<Triangle> held_;
};

// Splits a polygon (either orientation) into triangles for the host's polytriangle action. Every
// polygon is filled by the even-odd rule, as the host's own polygon fill and its clip contours
// are: a dot is inside when a ray from it crosses the polygon's sides an odd number of times, so a
// hole reached by a bridge stays empty, and where the outline crosses itself the parts it goes
// round an even number of times are left out. Within the window the triangles draw exactly those
// dots under the host's fill rule, each once (beyond it the renderer draws nothing). A simple
// polygon is cut into triangles between its own corners, in time n log n for n corners. One whose
// sides touch or cross is swept up the rows of the window into rectangles of whole dots, which stay
// within the window, in time n log n plus, for each row, the sides that cross it and their
// crossings since the row below, at most m log m for a row that m sides cross; a rectangle holds a
// run of dots that stays the same over consecutive rows (triangulate.cpp). The
// triangles go to `out` as they are made, and the cutting stops when the plot is cancelled.
void triangulate(const std::vector<DevicePoint>& polygon, const TV_Drawing_Window& window, TriangleBatches& out);

// The polytriangle strips that draw a line of the given width through the points
// (docs/plothost.md): a parallelogram of four points a segment, whose ends are cut along the axis
// across its main direction and which holds a whole number of dots in every column (or row), and a
// join at every inner point: a miter while its tip lies within one width of the point, else a
// bevel. A line whose points all coincide is a square of the width.
std::vector<std::vector<DevicePoint>> line_strips(const std::vector<DevicePoint>& points, double width);

}  // namespace plothost
