#include "draw_pages.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <set>
#include <string>
#include <vector>

#include "geometry.h"
#include "host_clip.h"
#include "picture_part.h"
#include "tovik/tv_image_source.h"
#include "tovik/tv_standard_draw.h"

namespace plothost {

namespace {

TV_DCI_Point dci(DevicePoint p) { return {p.x, p.y, 0}; }

// A long loop over the page's primitives or a line's strips asks for the cancel before every so
// many of them, as the renderer's fill asks before each scan line.
constexpr std::size_t between_cancel_questions = 4096;

// The host's rendition of a primitive's style with its clip's contour set.
TV_Rendition rendition_of(const Style& style, TV_Contour_Set_Data* clip) {
  TV_Rendition rendition;
  rendition.clip_contour = clip;
  rendition.color = style.color;
  rendition.color_index = style.color_index;
  rendition.width_factor = style.width_factor;
  return rendition;
}

class PageDrawer {
 public:
  explicit PageDrawer(TV_Renderer_Data& device) : device_(device) {}

  // Whether the plot was cancelled: the renderer's check, asked between batches of a long loop.
  bool cancelled() const {
    const std::function<bool()>& check = device_.cancel_check();
    return check && check();
  }

  void draw(const Primitive& p) {
    const TV_Rendition r = rendition_of(p.style, clip_.of(p.style.clip, device_.current_options().drawing_window()));
    switch (p.kind) {
      case Primitive::Kind::dot:
        draw_dot(r, p);
        break;
      case Primitive::Kind::polygon:
        draw_polygon(r, p);
        break;
      case Primitive::Kind::line:
        draw_line(r, p);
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
  void draw_polygon(const TV_Rendition& r, const Primitive& p) {
    TriangleBatches batches(
        [&](std::span<const Triangle> batch) {
          for (const Triangle& t : batch) polytriangle(r, std::array{dci(t[0]), dci(t[1]), dci(t[2])});
        },
        device_.cancel_check());
    triangulate(p.points, device_.current_options().drawing_window(), batches);
  }

  void draw_line(const TV_Rendition& r, const Primitive& p) {
    const std::vector<std::vector<DevicePoint>> strips = line_strips(p.points, p.line_width);
    std::vector<TV_DCI_Point> points;
    for (std::size_t i = 0; i < strips.size(); ++i) {
      if (i % between_cancel_questions == 0 && cancelled()) return;
      points.clear();
      for (DevicePoint q : strips[i]) points.push_back(dci(q));
      polytriangle(r, points);
    }
  }

  // An image, handed over a strip of rows at a time: a page-sized picture never needs a
  // host-order copy of the whole. Only the part on the page is handed over, as the device drops a
  // strip whose top-left pixel lies off the page.
  void draw_image(const TV_Rendition& r, const Primitive& p) {
    const RasterImage& image = *p.image;
    const std::optional<PagePart> part = page_part(image, p.points[0], device_.current_options().drawing_window());
    if (!part) return;
    const int strip = strip_rows(image);
    const EntryColours colours = entry_colours(image, device_);
    std::vector<std::uint8_t> rows, pixels;
    for (int first = 0; first < part->height; first += strip) {
      TV_Shared_Image shared = image_strip(image, colours, *part, first, std::min(strip, part->height - first), rows, pixels);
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
    const EntryColours colours = entry_colours(image, device_);
    TV_Picture_Source source(part->width, part->height, [&](int column, int row) {
      return host_colour(image, colours, rows.row(part->row + row), part->column + column);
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

  void polytriangle(const TV_Rendition& r, std::span<const TV_DCI_Point> points) {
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
  for (std::size_t i = 0; i < page.primitives.size(); ++i) {
    if (i % between_cancel_questions == 0 && drawer.cancelled()) return;
    drawer.draw(page.primitives[i]);
  }
}

}  // namespace plothost
