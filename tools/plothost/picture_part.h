// The part of a page's picture that lies on the page, as the host hands it to the device: cut to
// the drawing window, then a strip of rows at a time for the image actions, or pixel by pixel for
// the image source of a shared image.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "image_file.h"
#include "page_file.h"
#include "palette_colours.h"
#include "tovik/tv_renderer_options.h"
#include "tovik/tv_rendition.h"

namespace plothost {

// The part of a picture that lies on the page: its first column and row, its size, and the device
// point of its top-left pixel. Picture pixel (c, k) lies at (x + c, y - k) from the top-left (x, y).
struct PagePart {
  int column = 0;
  int row = 0;
  int width = 0;
  int height = 0;
  DevicePoint top_left;
};

// None when no pixel of the picture lies on the page.
std::optional<PagePart> page_part(const RasterImage& image, DevicePoint top_left, const TV_Drawing_Window& page);

// A strip of the on-page part of a picture as the host hands it over, count rows from its row
// first on. Its pixels live in strip; rows is room for whole rows of the picture when the part is
// narrower than it, and for a palette picture's indices. A palette picture goes as the device's
// indices of its entries where the device draws indices, else as an RGB picture of their colours.
TV_Shared_Image image_strip(const RasterImage& image, const EntryColours& colours, const PagePart& part, int first, int count,
                            std::vector<std::uint8_t>& rows, std::vector<std::uint8_t>& strip);

// The host colour (0xAARRGGBB) of a picture's pixel, as the image source serves it: a palette
// picture's entry as its colour (alpha 0 for a transparent entry), a bitonal image's set bit as
// black.
std::uint32_t host_colour(const RasterImage& image, const EntryColours& colours, const std::uint8_t* line, int column);

}  // namespace plothost
