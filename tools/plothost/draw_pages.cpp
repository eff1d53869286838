#include "draw_pages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <utility>
#include <vector>
#include <string>

#include "geometry.h"
#include "plotcfg/smart_pointer.h"
#include "tovik/tv_image_source.h"
#include "tovik/tv_standard_draw.h"

namespace plothost {

namespace {

TV_DCI_Point dci(DevicePoint p) { return {p.x, p.y, 0}; }

// The host's contour set of the clip in force, kept from primitive to primitive: made once for a
// region, and extended by the one contour of a `clip add` while nothing but this holds the set
// (the device holds it only while an action runs). The set always has the region's contours in
// the region's order.
class HostClip {
 public:
  // Null for no clip. The set stays valid until the next call.
  TV_Contour_Set_Data* of(const std::shared_ptr<const ClipRegion>& region) {
    if (!region) return nullptr;
    if (region == region_) return set_.get();
    if (set_ && region_ && region->before() == region_.get() && SPMP()->reference_count(set_.get()) == 1) {
      add(region->added());
    } else {
      set_ = new TV_Contour_Set_Data;
      for (const Contour* contour : region->contours()) add(*contour);
    }
    region_ = region;
    return set_.get();
  }

 private:
  void add(const Contour& contour) {
    points_.clear();
    for (DevicePoint p : contour) points_.push_back({static_cast<float>(p.x), static_cast<float>(p.y), 0.0f});
    set_->add_contour(points_);
  }

  std::shared_ptr<const ClipRegion> region_;  // held, so that no other region can take its address
  TV_Smart_Pointer<TV_Contour_Set_Data> set_;
  std::vector<TV_Point> points_;
};

// The host's rendition of a primitive's style with its clip's contour set.
TV_Rendition rendition_of(const Style& style, TV_Contour_Set_Data* clip) {
  TV_Rendition rendition;
  rendition.clip_contour = clip;
  rendition.color = style.color;
  rendition.color_index = style.color_index;
  rendition.width_factor = style.width_factor;
  return rendition;
}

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
std::optional<PagePart> page_part(const RasterImage& image, DevicePoint top_left, const TV_Drawing_Window& page) {
  const std::int64_t first_column = std::max<std::int64_t>(0, page.x_low - top_left.x);
  const std::int64_t last_column = std::min<std::int64_t>(image.width - 1, page.x_high - top_left.x);
  const std::int64_t first_row = std::max<std::int64_t>(0, top_left.y - page.y_high);
  const std::int64_t last_row = std::min<std::int64_t>(image.height - 1, top_left.y - page.y_low);
  if (first_column > last_column || first_row > last_row) return std::nullopt;
  PagePart part;
  part.column = static_cast<int>(first_column);
  part.row = static_cast<int>(first_row);
  part.width = static_cast<int>(last_column - first_column + 1);
  part.height = static_cast<int>(last_row - first_row + 1);
  part.top_left = {static_cast<std::int32_t>(top_left.x + first_column), static_cast<std::int32_t>(top_left.y - first_row)};
  return part;
}

// Bytes of a row of width pixels of the picture's kind.
int row_bytes_of(const RasterImage& image, int width) {
  switch (image.kind) {
    case RasterImage::Kind::rgba: return width * 4;
    case RasterImage::Kind::index: return width;
    case RasterImage::Kind::bitonal: return (width + 7) / 8;
  }
  return 0;
}

// Copies width pixels of a row from the column on to out; bitonal rows move to start on a byte,
// with the bits past the last pixel clear.
void copy_columns(const RasterImage& image, const std::uint8_t* row, int column, int width, std::uint8_t* out) {
  if (image.kind != RasterImage::Kind::bitonal) {
    const int pixel_bytes = image.kind == RasterImage::Kind::rgba ? 4 : 1;
    std::memcpy(out, row + static_cast<std::size_t>(column) * pixel_bytes, static_cast<std::size_t>(width) * pixel_bytes);
    return;
  }
  const int shift = column % 8;
  const std::uint8_t* in = row + column / 8;
  const int in_bytes = image.row_bytes - column / 8;
  const int out_bytes = row_bytes_of(image, width);
  for (int i = 0; i < out_bytes; ++i) {
    const unsigned next = i + 1 < in_bytes ? in[i + 1] : 0;
    out[i] = static_cast<std::uint8_t>(((unsigned{in[i]} << 8 | next) << shift) >> 8);
  }
  if (width % 8) out[out_bytes - 1] &= static_cast<std::uint8_t>(0xFF00 >> (width % 8));
}

// The picture's RGBA pixels in the host's order, blue, green, red, alpha: bytes 0 and 2 of every
// four change places, a 32-bit word at a time (the loop runs on vectors). A transparent pixel
// (alpha 0) becomes white, still of alpha 0: the image actions write every pixel of their
// rectangle, so the page shows paper there.
void to_host_order(std::vector<std::uint8_t>& strip) {
  for (std::size_t i = 0; i + 3 < strip.size(); i += 4) {
    std::uint32_t p;
    std::memcpy(&p, strip.data() + i, 4);
    p = (p >> 24) == 0 ? 0x00FFFFFFu : (p & 0xFF00FF00u) | ((p >> 16) & 0xFF) | ((p & 0xFF) << 16);
    std::memcpy(strip.data() + i, &p, 4);
  }
}

// Copies count rows of the on-page part of a picture, from its row first on, to strip; gives their
// row bytes. A part narrower than the picture takes its whole rows through rows first.
int copy_part_rows(const RasterImage& image, const PagePart& part, int first, int count, std::vector<std::uint8_t>& rows,
                   std::vector<std::uint8_t>& strip) {
  if (part.width == image.width) {
    strip.resize(static_cast<std::size_t>(count) * image.row_bytes);
    image.copy_rows(part.row + first, count, strip.data());
    return image.row_bytes;
  }
  const int row_bytes = row_bytes_of(image, part.width);
  rows.resize(static_cast<std::size_t>(count) * image.row_bytes);
  image.copy_rows(part.row + first, count, rows.data());
  strip.resize(static_cast<std::size_t>(count) * row_bytes);
  for (int k = 0; k < count; ++k)
    copy_columns(image, rows.data() + static_cast<std::size_t>(k) * image.row_bytes, part.column, part.width,
                 strip.data() + static_cast<std::size_t>(k) * row_bytes);
  return row_bytes;
}

// A strip of the on-page part of a picture as the host hands it over, count rows from its row
// first on.
TV_Shared_Image image_strip(const RasterImage& image, const PagePart& part, int first, int count,
                            std::vector<std::uint8_t>& rows, std::vector<std::uint8_t>& strip) {
  const int row_bytes = copy_part_rows(image, part, first, count, rows, strip);
  TV_Shared_Image shared;
  shared.width = part.width;
  shared.height = count;
  shared.row_bytes = row_bytes;
  shared.pixels = strip.data();
  switch (image.kind) {
    case RasterImage::Kind::rgba:
      shared.format = TV_Image_RGBA32;
      to_host_order(strip);
      break;
    case RasterImage::Kind::index: shared.format = TV_Image_Index8; break;
    case RasterImage::Kind::bitonal:
      shared.format = TV_Image_Bitonal;
      shared.bitonal.format = 3;  // most significant bit first, a set bit is black
      break;
  }
  return shared;
}

// The host colour (0xAARRGGBB) of a picture's pixel: an index image's index as the colour of that
// entry of the device's palette (alpha 0 for a transparent index), a bitonal image's set bit as
// black. The indices are the device's, as `image` hands them over; the host's standard image
// routine too turns an index into that palette's colour where the device draws no indices.
std::uint32_t host_colour(const RasterImage& image, const TV_Palette& palette, const std::uint8_t* line, int column) {
  switch (image.kind) {
    case RasterImage::Kind::rgba: {
      const std::uint8_t* p = line + static_cast<std::size_t>(column) * 4;
      return std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
    case RasterImage::Kind::index: {
      const TV_Palette_Entry e = palette.entry(line[column]);
      return (is_transparent(image, line, column) ? 0u : 0xFF000000u) | std::uint32_t{e.red} << 16 |
             std::uint32_t{e.green} << 8 | e.blue;
    }
    case RasterImage::Kind::bitonal:
      return (line[column / 8] & (0x80 >> (column % 8))) ? 0xFF000000u : 0xFFFFFFFFu;
  }
  return 0;
}

class PageDrawer {
 public:
  explicit PageDrawer(TV_Renderer_Data& device) : device_(device) {}

  void draw(const Primitive& p) {
    const TV_Rendition r = rendition_of(p.style, clip_.of(p.style.clip));
    switch (p.kind) {
      case Primitive::Kind::dot:
        draw_dot(r, p);
        break;
      case Primitive::Kind::polygon:
        for (const Triangle& t : triangulate(p.points, device_.current_options().drawing_window()))
          polytriangle(r, {dci(t[0]), dci(t[1]), dci(t[2])});
        break;
      case Primitive::Kind::line:
        for (const std::vector<DevicePoint>& strip : line_strips(p.points, p.line_width)) {
          std::vector<TV_DCI_Point> points;
          for (DevicePoint q : strip) points.push_back(dci(q));
          polytriangle(r, points);
        }
        break;
      case Primitive::Kind::image:
        draw_image(r, p);
        break;
      case Primitive::Kind::shared_image:
        draw_shared(r, p);
        break;
      case Primitive::Kind::clear:
        note(device_.call_standard_action<TV_Action_Clear_Drawing_Buffer>(), "clear");
        break;
    }
  }

 private:
  // An image, handed over a strip of rows at a time: a page-sized picture never needs a
  // host-order copy of the whole. Only the part on the page is handed over, as the device drops a
  // strip whose top-left pixel lies off the page.
  void draw_image(const TV_Rendition& r, const Primitive& p) {
    const RasterImage& image = *p.image;
    const std::optional<PagePart> part = page_part(image, p.points[0], device_.current_options().drawing_window());
    if (!part) return;
    const int strip = strip_rows(image);
    std::vector<std::uint8_t> rows, pixels;
    for (int first = 0; first < part->height; first += strip) {
      TV_Shared_Image shared = image_strip(image, *part, first, std::min(strip, part->height - first), rows, pixels);
      TV_DCI_Point top_left = dci({part->top_left.x, part->top_left.y - first});
      if (!device_.call_standard_action<TV_Action_DCI_Image>(r, top_left, shared))
        TD_Standard_Draw_DCI_Image(&device_, r, top_left, shared);
    }
  }

  // A shared image: the host's image source serves the part of the picture on the page; the device
  // asks it for chunks. The source's transparent flag tells the device that some pixels are to
  // show the page beneath.
  void draw_shared(const TV_Rendition& r, const Primitive& p) {
    const RasterImage& image = *p.image;
    const std::optional<PagePart> part = page_part(image, p.points[0], device_.current_options().drawing_window());
    if (!part) return;
    RowStrip rows(image);
    const TV_Palette& palette = device_.device_options().palette();
    TV_Picture_Source source(part->width, part->height, [&](int column, int row) {
      return host_colour(image, palette, rows.row(part->row + row), part->column + column);
    });
    TV_DCI_Point top_left = dci(part->top_left);
    source.place_at({top_left.x, top_left.y - (part->height - 1), 0});
    source.record().transparent = image.has_transparent ? 1 : 0;
    TV_Shared_Image shared;
    shared.width = part->width;
    shared.height = part->height;
    shared.format = TV_Image_Source_Served;
    shared.source = &source.record();
    note(device_.call_standard_action<TV_Action_DCI_Image>(r, top_left, shared), "image");
    for (const std::string& fault : source.faults()) std::fprintf(stderr, "plothost: the image source: %s\n", fault.c_str());
  }

  // The renderer hands the device only dots on the page, the window its fill is cut to.
  void draw_dot(const TV_Rendition& r, const Primitive& p) {
    const DevicePoint at = p.points[0];
    if (!device_.current_options().drawing_window().contains(at.x, at.y)) return;
    const std::uint32_t color = p.dot_color.value_or(0);
    note(device_.call_standard_action<TV_Action_DCI_Dot>(r, dci(at), p.dot_color ? &color : nullptr), "dot");
  }

  void polytriangle(const TV_Rendition& r, const std::vector<TV_DCI_Point>& points) {
    note(device_.call_standard_action<TV_Action_DCI_Polytriangle>(r, static_cast<int>(points.size()), points.data()),
         "polytriangle");
  }
  void note(bool drawn, const std::string& what) {
    if (drawn || !skipped_.insert(what).second) return;
    std::fprintf(stderr, "plothost: the device has no %s action in force; skipped\n", what.c_str());
  }

  TV_Renderer_Data& device_;
  HostClip clip_;
  std::set<std::string> skipped_;
};

}  // namespace

void draw_page(TV_Renderer_Data& device, const Page& page) {
  PageDrawer drawer(device);
  for (const Primitive& p : page.primitives) drawer.draw(p);
}

}  // namespace plothost
