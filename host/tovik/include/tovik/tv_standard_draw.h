// The host's standard drawing routines. They rasterise and draw back through the device's own
// standard actions (the dot, and the image actions when they are in force). docs/rendering.md
// gives the rules they follow.
#pragma once
#include <cstdint>
#include <vector>

#include "tovik/tv_renderer.h"

// Fills the strip of triangles (points i, i + 1, i + 2) through the dot action.
void TD_Standard_Draw_DCI_Polytriangle(TV_Renderer_Data* device, const TV_Rendition& rendition, int count,
                                       const TV_DCI_Point* points);

// Fills a polygon through the dot action: every whole-dot point inside it by the even-odd rule,
// where a point on an edge belongs to the shape on its right, or above it for an edge along x, so
// shapes that share an edge draw its points once. The polygon is cut to the current options'
// window first, and the walk stops once the renderer's cancel check says yes. step: scan lines
// step apart (below 1 counts as 1). band_lines: kept for the caller, changes nothing. wide: scan
// rows, else columns (the same dots either way). outline_only: only the points on the edges.
void TD_Fill_2DI_Polygon(TV_Renderer_Data* device, const TV_Rendition& rendition, int count,
                         const TV_DCI_Point* points, int step, int band_lines, bool wide, bool outline_only);

// Draws an image whose top-left pixel lies at the point: through the device's image action for the
// image's format when one is in force, else dot by dot. Images served by an image source are left
// to the device.
void TD_Standard_Draw_DCI_Image(TV_Renderer_Data* device, const TV_Rendition& rendition, const TV_DCI_Point& point,
                                const TV_Shared_Image& image);

// Converts a bitonal image into the current options' bitonal format and draws it through the
// device's bitonal action; without one (or with this routine bound there) dot by dot.
void TD_Standard_Draw_DCI_Bitonal_Image(TV_Renderer_Data* device, const TV_Rendition& rendition,
                                        const TV_DCI_Point& corner1, const TV_DCI_Point& corner2, int row_bytes,
                                        const std::uint8_t* bits, const TV_Bitonal_Format& format);

// One call of a standard routine, as the host records it.
struct TV_Standard_Draw_Call {
  enum Routine { Polytriangle, Fill_Polygon, Image, Bitonal_Image } routine;
  // The polygon's or strip's points; the image's point; the bitonal image's two corners.
  std::vector<TV_DCI_Point> points;
  int step = 0;        // the fill's arguments
  int band_lines = 0;
  bool wide = false;
  bool outline_only = false;
  int format = 0;      // the image's format; the bitonal image's row bytes
};

// Test and host control: the calls of the standard routines since the last reset, in order. They
// are kept only while recording is on (the tests switch it on): a host that plots keeps none, as
// a plot can make millions of calls.
namespace TV_Standard_Draw_Control {
const std::vector<TV_Standard_Draw_Call>& calls();
void reset();
void record_calls(bool on);
}  // namespace TV_Standard_Draw_Control
