// Cutting a polygon into triangles for the host's polytriangle action: a simple polygon between its
// own corners (simple_polygon.cpp), one whose sides touch or cross into rectangles of whole dots,
// row by row (crossing_polygon.cpp). Both draw its dots by the even-odd rule.
#include <algorithm>

#include "crossing_polygon.h"
#include "simple_polygon.h"

namespace plothost {

void triangulate(const std::vector<DevicePoint>& polygon, const TV_Drawing_Window& window, TriangleBatches& out) {
  Ring ring = without_flat_corners(polygon);
  if (twice_area(ring) < 0) std::reverse(ring.begin(), ring.end());
  const Corners order = sweep_order(ring);
  if (is_simple(ring, order)) {
    cut_simple_ring(ring, order, out);
  } else {
    cut_ring_by_rows(ring, window, out);
  }
  out.finish();
}

}  // namespace plothost
