#include "draw_pages.h"

#include <algorithm>
#include <cstring>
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

// Bytes 0 and 2 of every four change places, a 32-bit word at a time (the loop runs on vectors).
void swap_red_and_blue(std::vector<std::uint8_t>& strip) {
  for (std::size_t i = 0; i + 3 < strip.size(); i += 4) {
    std::uint32_t p;
    std::memcpy(&p, strip.data() + i, 4);
    p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFF) | ((p & 0xFF) << 16);
    std::memcpy(strip.data() + i, &p, 4);
  }
}

// A strip of an image as the host hands it over. The host's four-byte pixels are its colours in
// memory (blue, green, red, alpha), so the picture's red and blue change places in the strip.
TV_Shared_Image shared_strip(const RasterImage& image, int first_row, int rows, std::vector<std::uint8_t>& strip) {
  strip.resize(static_cast<std::size_t>(rows) * image.row_bytes);
  image.copy_rows(first_row, rows, strip.data());
  TV_Shared_Image shared;
  shared.width = image.width;
  shared.height = rows;
  shared.row_bytes = image.row_bytes;
  shared.pixels = strip.data();
  switch (image.kind) {
    case RasterImage::Kind::rgba:
      shared.format = TV_Image_RGBA32;
      swap_red_and_blue(strip);
      break;
    case RasterImage::Kind::index: shared.format = TV_Image_Index8; break;
    case RasterImage::Kind::bitonal:
      shared.format = TV_Image_Bitonal;
      shared.bitonal.format = 3;  // most significant bit first, a set bit is black
      break;
  }
  return shared;
}

// The host colour (0xAARRGGBB) of a picture's pixel: an index image's index as a grey level, a
// bitonal image's set bit as black.
std::uint32_t host_colour(const RasterImage& image, const std::uint8_t* line, int column) {
  switch (image.kind) {
    case RasterImage::Kind::rgba: {
      const std::uint8_t* p = line + static_cast<std::size_t>(column) * 4;
      return std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
    case RasterImage::Kind::index: {
      std::uint32_t v = line[column];
      return 0xFF000000u | v << 16 | v << 8 | v;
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
        for (const Triangle& t : triangulate(p.points)) polytriangle(r, {dci(t[0]), dci(t[1]), dci(t[2])});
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
  // host-order copy of the whole.
  void draw_image(const TV_Rendition& r, const Primitive& p) {
    const RasterImage& image = *p.image;
    const int rows = strip_rows(image);
    std::vector<std::uint8_t> strip;
    for (int first = 0; first < image.height; first += rows) {
      TV_Shared_Image shared = shared_strip(image, first, std::min(rows, image.height - first), strip);
      TV_DCI_Point top_left = dci({p.points[0].x, p.points[0].y - first});
      if (!device_.call_standard_action<TV_Action_DCI_Image>(r, top_left, shared))
        TD_Standard_Draw_DCI_Image(&device_, r, top_left, shared);
    }
  }

  // A shared image: the host's image source serves the picture; the device asks it for chunks.
  void draw_shared(const TV_Rendition& r, const Primitive& p) {
    const RasterImage& image = *p.image;
    RowStrip rows(image);
    TV_Picture_Source source(image.width, image.height,
                             [&](int column, int row) { return host_colour(image, rows.row(row), column); });
    TV_DCI_Point top_left = dci(p.points[0]);
    source.place_at({top_left.x, top_left.y - (image.height - 1), 0});
    TV_Shared_Image shared;
    shared.width = image.width;
    shared.height = image.height;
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
