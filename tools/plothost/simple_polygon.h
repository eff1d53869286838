// Cutting a simple polygon into triangles between its own corners (simple_polygon.cpp).
#pragma once
#include "polygon_ring.h"

namespace plothost {

// A simple counter-clockwise ring cut into triangles between its own corners; `order` is the ring's
// sweep order. The triangles go to `out` piece by piece, and the cutting stops when the plot is
// cancelled.
void cut_simple_ring(const Ring& ring, const Corners& order, TriangleBatches& out);

}  // namespace plothost
