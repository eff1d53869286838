// Turning the page file's shapes into the polytriangles the host renderer hands to a device.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "page_file.h"
#include "tovik/tv_renderer_options.h"

namespace plothost {

using Triangle = std::array<DevicePoint, 3>;

// Twice the signed area of the triangle o, a, b: positive when o, a, b turn left (counter-clockwise),
// zero when they lie on one line. Exact for coordinates within ±2^29 (the page file's lie within
// ±2^24).
std::int64_t cross(DevicePoint o, DevicePoint a, DevicePoint b);

// Splits a polygon (either orientation) into triangles for the host's polytriangle action. Every
// polygon is filled by the even-odd rule, as the host's own polygon fill and its clip contours
// are: a dot is inside when a ray from it crosses the polygon's sides an odd number of times, so a
// hole reached by a bridge stays empty, and where the outline crosses itself the parts it goes
// round an even number of times are left out. Within the window the triangles draw exactly those
// dots under the host's fill rule, each once (beyond it the renderer draws nothing). A simple
// polygon is cut into triangles between its own corners, in time n log n for n corners. One whose
// sides touch or cross is swept up the rows of the window into rectangles of whole dots, which stay
// within the window, in time n log n plus the sides that cross each row plus their crossings; a
// rectangle holds a run of dots that stays the same over consecutive rows (triangulate.cpp).
std::vector<Triangle> triangulate(const std::vector<DevicePoint>& polygon, const TV_Drawing_Window& window);

// The polytriangle strips that draw a line of the given width through the points
// (docs/plothost.md): a parallelogram of four points a segment, whose ends are cut along the axis
// across its main direction and which holds a whole number of dots in every column (or row), and a
// join at every inner point: a miter while its tip lies within one width of the point, else a
// bevel. A line whose points all coincide is a square of the width.
std::vector<std::vector<DevicePoint>> line_strips(const std::vector<DevicePoint>& points, double width);

}  // namespace plothost
