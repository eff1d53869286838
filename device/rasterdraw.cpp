#include "device/rasterdraw.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "device/raster.h"
#include "device/raster_errors.h"
#include "tovik/tv_standard_draw.h"

namespace {

constexpr UINT memory_allocation_text = 100;
constexpr UINT invalid_color_system_text = 116;
constexpr std::int32_t dci_fill_code_to_host = 64;

// The page pixel of a colour system for a host colour (or a palette index).
struct Page_Value {
  int color_system;
  std::uint32_t value;
};

// Black and white are stored exchanged in the 32-bit page, so that a zeroed page reads as white.
std::uint32_t exchange_black_and_white(std::uint32_t bytes) {
  if ((bytes & 0xFFFFFF) == 0) return bytes | 0xFFFFFF;
  if ((bytes & 0xFFFFFF) == 0xFFFFFF) return bytes & 0xFF000000u;
  return bytes;
}

// Host colour (byte 0 red) to page form (byte 0 blue), black and white exchanged.
std::uint32_t rgb_page_pixel(std::uint32_t colour) {
  const std::uint32_t c = exchange_black_and_white(colour);
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF) | (c & 0xFF000000u);
}

bool ink_bit(const RASTER_Driver& device, std::uint32_t colour) {
  if ((device.m_background & 0xFFFFFF) != 0) return (colour & 0xFFFFFF) == 0;
  return (colour & 0xFFFFFF) != 0;
}

Page_Value dot_value(const RASTER_Driver& device, const TV_Rendition& rendition, const std::uint32_t* colour,
                     const WCHAR* action) {
  switch (device.m_color_system) {
    case TV_Color_System_Palette:
      return {0, (colour ? *colour : rendition.color_index) & 0xFF};
    case TV_Color_System_RGB:
      return {1, rgb_page_pixel(colour ? *colour : rendition.color)};
    case TV_Color_System_Bitonal:
      return {2, ink_bit(device, colour ? *colour : rendition.color) ? 1u : 0u};
    default:
      raster_throw_severe(action, invalid_color_system_text, rasterdraw_revision);
  }
}

void put_value(RASTER_Driver& device, int column, int row, const Page_Value& value) {
  Vexo::ImageContext* context = device.m_raster_buffer.m_context;
  if (!context) return;
  if (value.color_system == 0) context->put8(column, row, static_cast<std::uint8_t>(value.value));
  if (value.color_system == 1) context->put32(column, row, value.value);
  if (value.color_system == 2) context->put1(column, row, static_cast<int>(value.value));
}

bool inside_clip(const TV_Rendition& rendition, float x, float y, float z) {
  if (!rendition.clip_contour) return true;
  TV_Smart_Pointer<TV_Contour_Set_Data> clip(rendition.clip_contour);
  return clip->point_inside(x, y, z);
}

// Every action starts the same way: it becomes the current output device and, when the plot was
// cancelled, gives up the page image and draws nothing.
bool start_drawing(RASTER_Driver& device) {
  device.set_current_output_device(&device);
  if (!device.is_cancelled()) return true;
  device.m_raster_buffer.release();
  return false;
}

// The page rectangle of two corners; false when the first corner lies outside the page.
struct Page_Rectangle {
  int x1, x2, r1, r2;
  int width() const { return x2 - x1 + 1; }
  int rows() const { return r2 - r1 + 1; }
};
bool page_rectangle(const RASTER_Driver& device, const TV_DCI_Point& a, const TV_DCI_Point& b, Page_Rectangle& out) {
  if (a.y < 0 || a.y > device.m_height || a.x < 0 || a.x > device.m_width) return false;
  out.x1 = a.x + device.m_margin_x;
  out.x2 = b.x + device.m_margin_x;
  out.r1 = device.m_height - (a.y + device.m_margin_y);
  out.r2 = device.m_height - (b.y + device.m_margin_y);
  if (out.x1 > out.x2) std::swap(out.x1, out.x2);
  if (out.r1 > out.r2) std::swap(out.r1, out.r2);
  return true;
}

// The write context for a rectangle on the page; null when the first corner lies outside the page
// or there is no page image.
Vexo::ImageContext* page_target(RASTER_Driver& device, const TV_DCI_Point& a, const TV_DCI_Point& b, Page_Rectangle& out) {
  if (!page_rectangle(device, a, b, out)) return nullptr;
  return device.m_raster_buffer.m_context;
}

template <typename T>
std::unique_ptr<T[]> working_row(std::size_t count, const WCHAR* action) {
  std::unique_ptr<T[]> row(new (std::nothrow) T[count]);
  if (!row) raster_throw_severe(action, memory_allocation_text, rasterdraw_revision);
  return row;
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

std::uint32_t from_bytes(const std::uint8_t b[3], std::uint32_t top) { return b[0] | (b[1] << 8) | (b[2] << 16) | top; }

std::uint32_t substitute_rgb(const RASTER_Driver& device, std::uint32_t pixel) {
  const std::uint32_t top = pixel & 0xFF000000u;
  if (device.m_draw_to_black) return top | 0xFFFFFF;
  for (int k = 0; k < 3; ++k) {
    if (!device.m_convert_color[k]) continue;
    const std::uint32_t compare = exchange_black_and_white(from_bytes(device.m_compare_rgb[k], 0)) & 0xFFFFFF;
    if ((pixel & 0xFFFFFF) != compare) continue;
    const std::uint32_t swap = from_bytes(device.m_swap_rgb[k], 0);
    return top | (swap == 0 ? 0xFFFFFFu : swap);
  }
  return pixel;
}

}  // namespace

void raster_plotter_draw_dci_dot(RASTER_Driver* device, const TV_Rendition& rendition, const TV_DCI_Point& point,
                                 const std::uint32_t* colour) {
  if (!start_drawing(*device)) return;
  if (point.y < 0 || point.y > device->m_height || point.x < 0 || point.x > device->m_width) return;
  if (!inside_clip(rendition, static_cast<float>(point.x), static_cast<float>(point.y), static_cast<float>(point.z))) return;
  const int column = point.x + device->m_margin_x;
  const int row = device->m_height - (point.y + device->m_margin_y);
  put_value(*device, column, row, dot_value(*device, rendition, colour, u"raster_plotter_draw_dci_dot"));
}

void raster_plotter_draw_over400dpi_dci_dot(RASTER_Driver* device, const TV_Rendition& rendition,
                                            const TV_DCI_Point& point, const std::uint32_t* colour) {
  if (!start_drawing(*device)) return;
  int x = point.x + device->m_margin_x;
  if (x > device->m_width - 3) {
    x = device->m_width - 3;
  } else if (x > 0) {
    x = x - 1;
  }
  int r = device->m_height - (point.y + device->m_margin_y + 2);
  if (r < 0) {
    r = 0;
  } else if (r > device->m_height - 3) {
    r = device->m_height - 3;
  }
  const Page_Value value = dot_value(*device, rendition, colour, u"raster_plotter_draw_over400dpi_dci_dot");
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const auto clip_y = static_cast<float>(device->m_height - (r + j));
      if (!inside_clip(rendition, static_cast<float>(x + i), clip_y, static_cast<float>(point.z))) continue;
      put_value(*device, x + i, r + j, value);
    }
  }
}

void raster_plotter_draw_dci_polytriangle(RASTER_Driver* device, const TV_Rendition& rendition, int count,
                                          const TV_DCI_Point* points) {
  if (!start_drawing(*device)) return;
  if (rendition.clip_contour || rendition.fill_code == dci_fill_code_to_host) {
    TD_Standard_Draw_DCI_Polytriangle(device, rendition, count, points);
    return;
  }
  const double factor = rendition.width_factor > 0.0f ? rendition.width_factor : 1.0;
  const int edge_width = std::max(1, static_cast<int>(device->m_dpi * static_cast<double>(0.1f) * factor));
  for (int i = 0; i + 2 < count; ++i) {
    const TV_DCI_Point* t = points + i;
    const int width = std::max({t[0].x, t[1].x, t[2].x}) - std::min({t[0].x, t[1].x, t[2].x});
    const int height = std::max({t[0].y, t[1].y, t[2].y}) - std::min({t[0].y, t[1].y, t[2].y});
    TD_Fill_2DI_Polygon(device, rendition, 3, t, 1, edge_width, width > height, false);
  }
}

void raster_plotter_draw_index8_image(RASTER_Driver* device, const TV_Rendition&, const TV_DCI_Point& corner1,
                                      const TV_DCI_Point& corner2, int row_bytes, const std::uint8_t* pixels) {
  if (!start_drawing(*device)) return;
  Page_Rectangle page;
  Vexo::ImageContext* context = page_target(*device, corner1, corner2, page);
  if (!context) return;
  const int n = page.width();
  if (!device->m_change_color) {
    for (int k = 0; k < page.rows(); ++k) {
      for (int c = 0; c < n; ++c) context->put8(page.x1 + c, page.r1 + k, pixels[static_cast<std::size_t>(k) * row_bytes + c]);
    }
    return;
  }
  auto row = working_row<std::uint8_t>(static_cast<std::size_t>(n), u"raster_plotter_draw_index8_image");
  if (!device->m_draw_to_black && !any_conversion(*device)) return;
  for (int k = 0; k < page.rows(); ++k) {
    for (int c = 0; c < n; ++c) row[c] = substitute_index(*device, pixels[static_cast<std::size_t>(k) * row_bytes + c]);
    for (int c = 0; c < n; ++c) context->put8(page.x1 + c, page.r1 + k, row[c]);
  }
}

void raster_plotter_draw_rgb32_image(RASTER_Driver* device, const TV_Rendition&, const TV_DCI_Point& corner1,
                                     const TV_DCI_Point& corner2, int row_bytes, const std::uint8_t* pixels) {
  if (!start_drawing(*device)) return;
  Page_Rectangle page;
  Vexo::ImageContext* context = page_target(*device, corner1, corner2, page);
  if (!context) return;
  const int w = row_bytes > 0 ? row_bytes / 4 : page.width();
  auto row = working_row<std::uint32_t>(static_cast<std::size_t>(std::max(w, 1)), u"raster_plotter_draw_rgb32_image");
  for (int k = 0; k < page.rows(); ++k) {
    for (int c = 0; c < w; ++c) {
      const std::uint8_t* s = pixels + (static_cast<std::size_t>(k) * w + c) * 4;
      std::uint32_t pixel = exchange_black_and_white(s[2] | (s[1] << 8) | (s[0] << 16) | (static_cast<std::uint32_t>(s[3]) << 24));
      if (device->m_change_color) pixel = substitute_rgb(*device, pixel);
      row[c] = pixel;
    }
    for (int c = 0; c < w; ++c) context->put32(page.x1 + c, page.r1 + k, row[c]);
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
  Vexo::ImageContext* context = page_target(*device, corner1, corner2, page);
  if (!context) return;
  for (int k = 0; k < page.rows(); ++k) context->putRow(page.r1 + k, page.x1, page.width(), bits + static_cast<std::size_t>(k) * row_bytes);
}

void raster_plotter_clear_drawing_buffer(RASTER_Driver* device) {
  device->set_current_output_device(device);
  if (device->m_color_system < 0 || device->m_color_system > 2) {
    raster_throw_severe(u"raster_plotter_clear_drawing_buffer", invalid_color_system_text, rasterdraw_revision);
  }
  if (device->m_raster_buffer.m_image) device->m_raster_buffer.m_image->clear();
}
