// Draws a page's primitives through the device's standard actions, as the host renderer does.
#pragma once
#include <cstdio>

#include "page_file.h"
#include "tovik/tv_renderer.h"

namespace plothost {

// Draws every primitive of the page in order, until the plot is cancelled (the renderer's cancel
// check, asked between batches of primitives, of a line's strips and of a polygon's triangles). A
// primitive whose action the device has not put in force is skipped with a note on stderr (once
// per kind). Exceptions of the device pass through; a picture whose rows can no longer be read is
// drawn with those rows blank, and its fault is kept for the caller (picture_faults in
// page_file.h), never thrown through the device.
void draw_page(TV_Renderer_Data& device, const Page& page);

}  // namespace plothost
