// Turning the page file's shapes into the polytriangles the host renderer hands to a device.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "page_file.h"

namespace plothost {

using Triangle = std::array<DevicePoint, 3>;

// Twice the signed area of the triangle o, a, b: positive when o, a, b turn left (counter-clockwise),
// zero when they lie on one line. Exact for coordinates within ±2^29 (the page file's lie within
// ±2^24).
std::int64_t cross(DevicePoint o, DevicePoint a, DevicePoint b);

// Splits a polygon (either orientation) into triangles whose dots under the host's fill rule are
// exactly the polygon's (triangulate.cpp). A polygon whose sides cross or touch each other cannot
// be cut that way; it is cut into ears as far as possible and the rest into a fan from one corner,
// triangles that draw all its dots and perhaps more.
std::vector<Triangle> triangulate(const std::vector<DevicePoint>& polygon);

// The polytriangle strips that draw a line of the given width through the points
// (docs/plothost.md): a parallelogram of four points a segment, whose ends are cut along the axis
// across its main direction and which holds a whole number of dots in every column (or row), and a
// join at every inner point: a miter while its tip lies within one width of the point, else a
// bevel. A line whose points all coincide is a square of the width.
std::vector<std::vector<DevicePoint>> line_strips(const std::vector<DevicePoint>& points, double width);

}  // namespace plothost
