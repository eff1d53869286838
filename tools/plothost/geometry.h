// Turning the page file's shapes into the polytriangles the host renderer hands to a device.
#pragma once
#include <array>
#include <vector>

#include "page_file.h"

namespace plothost {

using Triangle = std::array<DevicePoint, 3>;

// Splits a simple polygon (either orientation) into triangles by cutting off ears. A polygon that
// is not simple still gets triangles that cover its points (a fan is used for what is left).
std::vector<Triangle> triangulate(const std::vector<DevicePoint>& polygon);

// The polytriangle strips that draw a line of the given width through the points
// (docs/plothost.md): a parallelogram of four points a segment, whose ends are cut along the axis
// across its main direction and which holds a whole number of dots in every column (or row), and a
// join at every inner point: a miter while its tip lies within one width of the point, else a
// bevel. A line whose points all coincide is a square of the width.
std::vector<std::vector<DevicePoint>> line_strips(const std::vector<DevicePoint>& points, double width);

}  // namespace plothost
