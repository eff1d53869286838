// The draw actions the device places in its standard-action table: each paints into the page
// image through its write context.
#pragma once
#include <cstdint>

#include "tovik/tv_image_source.h"
#include "tovik/tv_rendition.h"

class RASTER_Driver;

inline constexpr const WCHAR* rasterdraw_revision = u"$Workfile: rasterdraw $ $Revision: 33 $";

void raster_plotter_draw_dci_dot(RASTER_Driver* device, const TV_Rendition& rendition, const TV_DCI_Point& point,
                                 const std::uint32_t* colour);
void raster_plotter_draw_over400dpi_dci_dot(RASTER_Driver* device, const TV_Rendition& rendition,
                                            const TV_DCI_Point& point, const std::uint32_t* colour);
void raster_plotter_draw_dci_polytriangle(RASTER_Driver* device, const TV_Rendition& rendition, int count,
                                          const TV_DCI_Point* points);
// Images at a floating position (truncated to whole dots) and at a device point: format 8 through
// the shared-image renderer, the others through the host's standard routine.
void raster_plotter_draw_image(RASTER_Driver* device, const TV_Rendition& rendition, const TV_Point& position,
                               const TV_Shared_Image& image);
void raster_plotter_draw_dci_image(RASTER_Driver* device, const TV_Rendition& rendition, const TV_DCI_Point& point,
                                   const TV_Shared_Image& image);
void raster_plotter_draw_rgb32_image(RASTER_Driver* device, const TV_Rendition& rendition, const TV_DCI_Point& corner1,
                                     const TV_DCI_Point& corner2, int row_bytes, const std::uint8_t* pixels);
void raster_plotter_draw_index8_image(RASTER_Driver* device, const TV_Rendition& rendition, const TV_DCI_Point& corner1,
                                      const TV_DCI_Point& corner2, int row_bytes, const std::uint8_t* pixels);
void raster_plotter_draw_dci_bitonal_image(RASTER_Driver* device, const TV_Rendition& rendition,
                                           const TV_DCI_Point& corner1, const TV_DCI_Point& corner2, int row_bytes,
                                           const std::uint8_t* bits, const TV_Bitonal_Format& format);
void raster_plotter_clear_drawing_buffer(RASTER_Driver* device);

// Draws a picture served by an image source with its lower-left pixel at the corner (device
// coordinates), in chunks of rows of at most 512 KiB, top rows first.
void raster_plotter_draw_dci_ism_image(RASTER_Driver* device, const TV_Rendition& rendition, const TV_DCI_Point& corner,
                                       TV_Image_Source* source);
