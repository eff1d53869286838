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

// The strip of four points (two triangles) that covers a segment of a line of the given width.
std::array<DevicePoint, 4> segment_strip(DevicePoint from, DevicePoint to, double width);

}  // namespace plothost
