// The draw actions the device places in the host renderer's standard-action table. Each one writes
// pixels straight into the page image through its write context, which drops every pixel that
// falls outside the page; the loops only visit the part of a rectangle that lies on the page.
#include "device/rasterdraw.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "device/raster.h"
#include "device/raster_errors.h"
#include "device/rasterdraw_support.h"
#include "tovik/tv_standard_draw.h"

namespace {

constexpr std::int32_t host_fill_code = 64;  // fills the host draws itself
constexpr float edge_width_per_dpi = 0.1f;

// The page pixel of a colour system.
struct Page_Value {
  TV_Color_System color_system;
  std::uint32_t value;
};

// Bytes 0 and 2 change places (written so that a loop over a row runs on vectors).
std::uint32_t red_and_blue_exchanged(std::uint32_t c) { return ((c >> 16) & 0xFF) | (c & 0xFF00FF00u) | ((c & 0xFF) << 16); }

// Host colour (byte 0 red) to page form (byte 0 blue), black and white exchanged.
std::uint32_t rgb_page_pixel(std::uint32_t colour) { return red_and_blue_exchanged(exchange_black_and_white(colour)); }

bool ink_bit(const RASTER_Driver& device, std::uint32_t colour) {
  if ((device.m_background & 0xFFFFFF) != 0) return (colour & 0xFFFFFF) == 0;
  return (colour & 0xFFFFFF) != 0;
}

[[gnu::always_inline]] inline Page_Value dot_value(const RASTER_Driver& device, const TV_Rendition& rendition,
                                                   const std::uint32_t* colour, const WCHAR* action) {
  switch (device.m_color_system) {
    case TV_Color_System_Palette:
      return {TV_Color_System_Palette, (colour ? *colour : rendition.color_index) & 0xFF};
    case TV_Color_System_RGB:
      return {TV_Color_System_RGB, rgb_page_pixel(colour ? *colour : rendition.color)};
    case TV_Color_System_Bitonal:
      return {TV_Color_System_Bitonal, ink_bit(device, colour ? *colour : rendition.color) ? 1u : 0u};
    default:
      raster_throw_severe(action, MessageId::invalid_color_system, rasterdraw_revision);
  }
}

// Both are asked for every pixel a dot writes: kept in the caller's loop.
[[gnu::always_inline]] inline void put_value(Vexo::ImageContext& context, int column, int row, const Page_Value& value) {
  switch (value.color_system) {
    case TV_Color_System_Palette: return context.put8(column, row, static_cast<std::uint8_t>(value.value));
    case TV_Color_System_RGB: return context.put32(column, row, value.value);
    case TV_Color_System_Bitonal: return context.put1(column, row, static_cast<int>(value.value));
  }
}

[[gnu::always_inline]] inline bool inside_clip(const TV_Rendition& rendition, float x, float y, float z) {
  if (!rendition.clip_contour) return true;
  TV_Smart_Pointer<TV_Contour_Set_Data> clip(rendition.clip_contour);
  return clip->point_inside(x, y, z);
}

// A rendition known to have no clip contour: every pixel is inside.
struct No_Clip {};
[[gnu::always_inline]] inline bool inside_clip(No_Clip, float, float, float) { return true; }

// A clip contour held by the caller for a whole block of tests.
struct Held_Clip {
  const TV_Contour_Set_Data& contour;
};
[[gnu::always_inline]] inline bool inside_clip(const Held_Clip& clip, float x, float y, float z) {
  return clip.contour.point_inside(x, y, z);
}

// Every action that asks starts the same way: it becomes the current output device and, when the
// plot was cancelled, gives up the page image and draws nothing.
// Inline: the dot actions run it for every dot a fill hands them.
[[gnu::always_inline]] inline bool start_drawing(RASTER_Driver& device) {
  become_output_device(device);
  if (!drawing_cancelled(device)) return true;
  device.m_raster_buffer.release();
  return false;
}

// The page rectangle of two corners, and the part of it that lies on the page image.
struct Page_Rectangle {
  std::int64_t x1, x2, r1, r2;
  std::int64_t width() const { return x2 - x1 + 1; }
  std::int64_t rows() const { return r2 - r1 + 1; }
};
struct Visible {
  std::int64_t first_row, end_row;        // source rows k
  std::int64_t first_column, end_column;  // source columns c
};

// False when the first corner lies outside the page; only the first corner is tested.
bool page_rectangle(const RASTER_Driver& device, const TV_DCI_Point& a, const TV_DCI_Point& b, Page_Rectangle& out) {
  if (a.y < 0 || a.y > device.m_height || a.x < 0 || a.x > device.m_width) return false;
  out.x1 = static_cast<std::int64_t>(a.x) + device.m_margin_x;
  out.x2 = static_cast<std::int64_t>(b.x) + device.m_margin_x;
  out.r1 = device.m_height - (static_cast<std::int64_t>(a.y) + device.m_margin_y);
  out.r2 = device.m_height - (static_cast<std::int64_t>(b.y) + device.m_margin_y);
  if (out.x1 > out.x2) std::swap(out.x1, out.x2);
  if (out.r1 > out.r2) std::swap(out.r1, out.r2);
  return true;
}

// The rows of the rectangle and the columns of a row of `width` pixels from x1 that land inside
// the image.
Visible visible_part(const Vexo::Image& image, const Page_Rectangle& page, std::int64_t width) {
  const Vexo::Size size = image.size();
  return {std::max<std::int64_t>(0, -page.r1), std::min<std::int64_t>(page.rows(), size.height - page.r1),
          std::max<std::int64_t>(0, -page.x1), std::min<std::int64_t>(width, size.width - page.x1)};
}

Vexo::ImageContext* page_context(const RASTER_Driver& device) {
  return device.m_raster_buffer.m_image ? device.m_raster_buffer.m_context : nullptr;
}

std::uint8_t substitute_index(const RASTER_Driver& device, std::uint8_t index) {
  if (device.m_draw_to_black) return index == 0 ? 0 : static_cast<std::uint8_t>(device.m_black_index);
  for (int k = 0; k < 3; ++k) {
    if (device.m_compare_index[k] != -1 && index == static_cast<std::uint8_t>(device.m_compare_index[k])) {
      return static_cast<std::uint8_t>(device.m_swap_index[k]);
    }
  }
  return index;
}

bool any_conversion(const RASTER_Driver& device) {
  return device.m_convert_color[0] || device.m_convert_color[1] || device.m_convert_color[2];
}

std::uint32_t from_bytes(const std::uint8_t b[3]) { return b[0] | (b[1] << 8) | (b[2] << 16); }

// A page pixel after colour substitution: all black, or the replacement of the first pair whose
// compare colour (in page form) it matches.
std::uint32_t substitute_rgb(const RASTER_Driver& device, std::uint32_t pixel) {
  const std::uint32_t top = pixel & 0xFF000000u;
  if (device.m_draw_to_black) return top | 0xFFFFFF;
  for (int k = 0; k < 3; ++k) {
    if (!device.m_convert_color[k]) continue;
    const std::uint32_t compare = exchange_black_and_white(from_bytes(device.m_compare_rgb[k])) & 0xFFFFFF;
    if ((pixel & 0xFFFFFF) != compare) continue;
    const std::uint32_t swap = from_bytes(device.m_swap_rgb[k]);
    return top | (swap == 0 ? 0xFFFFFFu : swap);
  }
  return pixel;
}

// The 32-bit source pixel (red, green, blue, alpha) in page form: red and blue change places.
std::uint32_t rgb_source_pixel(const std::uint8_t* s) {
  std::uint32_t p;
  std::memcpy(&p, s, 4);
  return exchange_black_and_white(red_and_blue_exchanged(p));
}

// The image's edge width for the host's polygon fill: dpi x 0.1 x width factor, at least 1.
int edge_width(const RASTER_Driver& device, const TV_Rendition& rendition) {
  const double factor = rendition.width_factor > 0.0f ? rendition.width_factor : 1.0;
  return std::max(1, whole_coordinate(device.m_dpi * static_cast<double>(edge_width_per_dpi) * factor, false));
}

void draw_image_at(RASTER_Driver& device, const TV_Rendition& rendition, const TV_DCI_Point& point,
                   const TV_Shared_Image& image) {
  become_output_device(device);
  if (image.format != TV_Image_Source_Served) {
    TD_Standard_Draw_DCI_Image(&device, rendition, point, image);
    return;
  }
  // The renderer takes the image's lowest row in device terms.
  const TV_DCI_Point corner{point.x, clamp_to_int32(static_cast<std::int64_t>(point.y) - (image.height - 1)), point.z};
  raster_plotter_draw_dci_ism_image(&device, rendition, corner, image.source);
}

}  // namespace

void raster_plotter_draw_dci_dot(RASTER_Driver* device, const TV_Rendition& rendition, const TV_DCI_Point& point,
                                 const std::uint32_t* colour) {
  if (!start_drawing(*device)) return;
  if (point.y < 0 || point.y > device->m_height || point.x < 0 || point.x > device->m_width) return;
  if (!inside_clip(rendition, static_cast<float>(point.x), static_cast<float>(point.y), static_cast<float>(point.z))) return;
  const Page_Value value = dot_value(*device, rendition, colour, u"raster_plotter_draw_dci_dot");
  Vexo::ImageContext* context = page_context(*device);
  if (!context) return;
  put_value(*context, point.x + device->m_margin_x, device->m_height - (point.y + device->m_margin_y), value);
}

namespace {

// The 4 x 4 block of a dot from its top-left pixel, each pixel inside the clip written; columns left of
// the page are dropped. Everything the loop needs is in locals, so that the compiler keeps them in
// registers across the pixel writes, and both loops are unrolled: sixteen writes in a row, each
// with its own fixed offsets.
template <class Clip, class Put>
[[gnu::always_inline]] inline void put_block(const Clip& clip, std::int64_t x, std::int64_t r,
                                             std::int64_t height, float z, Put put) {
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    const std::int64_t column = x + i;
    if (column < 0) continue;  // the block may start left of the page; those pixels are dropped
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
      const auto clip_y = static_cast<float>(height - (r + j));
      if (!inside_clip(clip, static_cast<float>(column), clip_y, z)) continue;
      put(static_cast<int>(column), static_cast<int>(r + j));
    }
  }
}

// The block with the pixel write for the page's colour system chosen once; without a clip contour
// every pixel is inside, and the loop is made without the test.
template <class Clip>
void put_block_of(Vexo::ImageContext& context, const Clip& clip, std::int64_t x, std::int64_t r,
                  std::int64_t height, float z, const Page_Value& value) {
  switch (value.color_system) {
    case TV_Color_System_Palette: {
      const auto byte = static_cast<std::uint8_t>(value.value);
      return put_block(clip, x, r, height, z, [&](int c, int row) { context.put8(c, row, byte); });
    }
    case TV_Color_System_RGB:
      return put_block(clip, x, r, height, z, [&](int c, int row) { context.put32(c, row, value.value); });
    case TV_Color_System_Bitonal: {
      const int bit = static_cast<int>(value.value);
      return put_block(clip, x, r, height, z, [&](int c, int row) { context.put1(c, row, bit); });
    }
  }
}

// Out of line: the clipped blocks are few, and kept apart they leave the action's own code small.
[[gnu::noinline]] void put_clipped_block(Vexo::ImageContext& context, const Held_Clip& clip, std::int64_t x,
                                         std::int64_t r, std::int64_t height, float z, const Page_Value& value) {
  put_block_of(context, clip, x, r, height, z, value);
}

}  // namespace

void raster_plotter_draw_over400dpi_dci_dot(RASTER_Driver* device, const TV_Rendition& rendition,
                                            const TV_DCI_Point& point, const std::uint32_t* colour) {
  if (!start_drawing(*device)) return;
  const std::int64_t width = device->m_width, height = device->m_height;
  std::int64_t x = static_cast<std::int64_t>(point.x) + device->m_margin_x;
  if (x > width - 3) {
    x = width - 3;
  } else if (x > 0) {
    x = x - 1;
  }
  std::int64_t r = height - (static_cast<std::int64_t>(point.y) + device->m_margin_y + 2);
  if (r < 0) {
    r = 0;
  } else if (r > height - 3) {
    r = height - 3;
  }
  const Page_Value value = dot_value(*device, rendition, colour, u"raster_plotter_draw_over400dpi_dci_dot");
  Vexo::ImageContext* context = page_context(*device);
  if (!context) return;
  const auto z = static_cast<float>(point.z);
  if (rendition.clip_contour) {
    // One holder of the contour for all sixteen tests of the block.
    const TV_Smart_Pointer<TV_Contour_Set_Data> clip(rendition.clip_contour);
    put_clipped_block(*context, Held_Clip{*clip}, x, r, height, z, value);
  } else {
    put_block_of(*context, No_Clip{}, x, r, height, z, value);
  }
}

void raster_plotter_draw_dci_polytriangle(RASTER_Driver* device, const TV_Rendition& rendition, int count,
                                          const TV_DCI_Point* points) {
  if (!start_drawing(*device)) return;
  if (rendition.clip_contour || rendition.fill_code == host_fill_code) {
    TD_Standard_Draw_DCI_Polytriangle(device, rendition, count, points);
    return;
  }
  const int edge = edge_width(*device, rendition);
  for (int i = 0; i + 2 < count; ++i) {
    const TV_DCI_Point* t = points + i;
    const std::int64_t width = std::int64_t{std::max({t[0].x, t[1].x, t[2].x})} - std::min({t[0].x, t[1].x, t[2].x});
    const std::int64_t height = std::int64_t{std::max({t[0].y, t[1].y, t[2].y})} - std::min({t[0].y, t[1].y, t[2].y});
    TD_Fill_2DI_Polygon(device, rendition, 3, t, 1, edge, width > height, false);
  }
}

void raster_plotter_draw_image(RASTER_Driver* device, const TV_Rendition& rendition, const TV_Point& position,
                               const TV_Shared_Image& image) {
  const TV_DCI_Point point{whole_coordinate(position.x, false), whole_coordinate(position.y, false),
                           whole_coordinate(position.z, false)};
  draw_image_at(*device, rendition, point, image);
}

void raster_plotter_draw_dci_image(RASTER_Driver* device, const TV_Rendition& rendition, const TV_DCI_Point& point,
                                   const TV_Shared_Image& image) {
  draw_image_at(*device, rendition, point, image);
}

void raster_plotter_draw_index8_image(RASTER_Driver* device, const TV_Rendition&, const TV_DCI_Point& corner1,
                                      const TV_DCI_Point& corner2, int row_bytes, const std::uint8_t* pixels) {
  if (!start_drawing(*device)) return;
  Page_Rectangle page;
  if (!page_rectangle(*device, corner1, corner2, page)) return;
  const auto source = [&](std::int64_t k, std::int64_t c) { return pixels[k * row_bytes + c]; };
  Working_Memory<std::uint8_t> row;
  if (device->m_change_color) {
    row = working_memory<std::uint8_t>(static_cast<std::size_t>(page.width()));
    if (!row) {
      raster_throw_severe(u"raster_plotter_draw_index8_image", MessageId::memory_allocation, rasterdraw_revision);
    }
    if (!device->m_draw_to_black && !any_conversion(*device)) return;
  }
  Vexo::ImageContext* context = page_context(*device);
  if (!context) return;
  const Visible seen = visible_part(*device->m_raster_buffer.m_image, page, page.width());
  for (std::int64_t k = seen.first_row; k < seen.end_row; ++k) {
    const auto r = static_cast<int>(page.r1 + k);
    for (std::int64_t c = seen.first_column; c < seen.end_column; ++c) {
      std::uint8_t value = source(k, c);
      if (row) value = row[static_cast<std::size_t>(c)] = substitute_index(*device, value);
      context->put8(static_cast<int>(page.x1 + c), r, value);
    }
  }
}

void raster_plotter_draw_rgb32_image(RASTER_Driver* device, const TV_Rendition&, const TV_DCI_Point& corner1,
                                     const TV_DCI_Point& corner2, int row_bytes, const std::uint8_t* pixels) {
  if (!start_drawing(*device)) return;
  Page_Rectangle page;
  if (!page_rectangle(*device, corner1, corner2, page)) return;
  // Rows of w pixels: the row bytes when given, else the rectangle's width.
  const std::int64_t w = row_bytes > 0 ? row_bytes / 4 : page.width();
  const Working_Memory<std::uint32_t> row = working_memory<std::uint32_t>(static_cast<std::size_t>(std::max<std::int64_t>(w, 1)));
  if (!row) {
    raster_throw_severe(u"raster_plotter_draw_rgb32_image", MessageId::memory_allocation, rasterdraw_revision);
  }
  Vexo::ImageContext* context = page_context(*device);
  if (!context) return;
  const Visible seen = visible_part(*device->m_raster_buffer.m_image, page, w);
  const bool change_color = device->m_change_color;
  for (std::int64_t k = seen.first_row; k < seen.end_row; ++k) {
    const std::uint8_t* source = pixels + k * w * 4;
    for (std::int64_t c = seen.first_column; c < seen.end_column; ++c) row[static_cast<std::size_t>(c)] = rgb_source_pixel(source + c * 4);
    if (change_color) {
      for (std::int64_t c = seen.first_column; c < seen.end_column; ++c)
        row[static_cast<std::size_t>(c)] = substitute_rgb(*device, row[static_cast<std::size_t>(c)]);
    }
    for (std::int64_t c = seen.first_column; c < seen.end_column; ++c) {
      context->put32(static_cast<int>(page.x1 + c), static_cast<int>(page.r1 + k), row[static_cast<std::size_t>(c)]);
    }
  }
}

void raster_plotter_draw_dci_bitonal_image(RASTER_Driver* device, const TV_Rendition& rendition,
                                           const TV_DCI_Point& corner1, const TV_DCI_Point& corner2, int row_bytes,
                                           const std::uint8_t* bits, const TV_Bitonal_Format& format) {
  if (!start_drawing(*device)) return;
  if (device->current_options().bitonal_format().format != format.format) {
    TD_Standard_Draw_DCI_Bitonal_Image(device, rendition, corner1, corner2, row_bytes, bits, format);
    return;
  }
  Page_Rectangle page;
  if (!page_rectangle(*device, corner1, corner2, page)) return;
  Vexo::ImageContext* context = page_context(*device);
  if (!context) return;
  // The write context takes the part of each whole row that lies on the page.
  const Visible seen = visible_part(*device->m_raster_buffer.m_image, page, page.width());
  if (seen.first_column >= seen.end_column) return;
  const int count = static_cast<int>(std::min<std::int64_t>(page.width(), seen.end_column));
  for (std::int64_t k = seen.first_row; k < seen.end_row; ++k) {
    context->putRow(static_cast<int>(page.r1 + k), static_cast<int>(page.x1), count, bits + k * row_bytes);
  }
}

void raster_plotter_clear_drawing_buffer(RASTER_Driver* device) {
  become_output_device(*device);
  if (!is_color_system(device->m_color_system)) {
    raster_throw_severe(u"raster_plotter_clear_drawing_buffer", MessageId::invalid_color_system,
                        rasterdraw_revision);
  }
  if (device->m_raster_buffer.m_image) device->m_raster_buffer.m_image->clear();
}
