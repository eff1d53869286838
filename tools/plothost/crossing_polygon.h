// Filling a polygon whose sides touch or cross, row by row (crossing_polygon.cpp).
#pragma once
#include "polygon_ring.h"

namespace plothost {

// The dots of a ring by the even-odd rule, within the window, as rectangles of whole dots, two
// triangles each. The ring may touch or cross itself, its corners anywhere in 32 bits. The
// rectangles go to `out` as the sweep closes them, and the sweep stops when the plot is cancelled.
void cut_ring_by_rows(const Ring& ring, const TV_Drawing_Window& window, TriangleBatches& out);

}  // namespace plothost
