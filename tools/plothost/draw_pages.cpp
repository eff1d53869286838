#include "draw_pages.h"

#include <set>
#include <string>

#include "geometry.h"
#include "plotcfg/smart_pointer.h"
#include "tovik/tv_standard_draw.h"

namespace plothost {

namespace {

TV_DCI_Point dci(DevicePoint p) { return {p.x, p.y, 0}; }

// The host's rendition of a primitive; it holds the clip contour while it is in use.
class Rendition {
 public:
  explicit Rendition(const Style& style) {
    if (style.clip) {
      contours_ = new TV_Contour_Set_Data;
      for (const Contour& contour : *style.clip) {
        std::vector<TV_Point> points;
        for (DevicePoint p : contour) points.push_back({static_cast<float>(p.x), static_cast<float>(p.y), 0.0f});
        contours_->add_contour(points);
      }
    }
    rendition_.clip_contour = contours_.get();
    rendition_.color = style.color;
    rendition_.color_index = style.color_index;
    rendition_.width_factor = style.width_factor;
  }
  const TV_Rendition& get() const { return rendition_; }

 private:
  TV_Smart_Pointer<TV_Contour_Set_Data> contours_;
  TV_Rendition rendition_;
};

TV_Shared_Image shared_image(const RasterImage& image) {
  TV_Shared_Image shared;
  shared.width = image.width;
  shared.height = image.height;
  shared.row_bytes = image.row_bytes;
  shared.pixels = image.pixels.data();
  switch (image.kind) {
    case RasterImage::Kind::rgba: shared.format = TV_Image_RGBA32; break;
    case RasterImage::Kind::index: shared.format = TV_Image_Index8; break;
    case RasterImage::Kind::bitonal:
      shared.format = TV_Image_Bitonal;
      shared.bitonal.format = 3;  // most significant bit first, a set bit is black
      break;
  }
  return shared;
}

class PageDrawer {
 public:
  explicit PageDrawer(TV_Renderer_Data& device) : device_(device) {}

  void draw(const Primitive& p) {
    Rendition rendition(p.style);
    const TV_Rendition& r = rendition.get();
    switch (p.kind) {
      case Primitive::Kind::dot: {
        std::uint32_t color = p.dot_color.value_or(0);
        note(device_.call_standard_action<TV_Action_DCI_Dot>(r, dci(p.points[0]), p.dot_color ? &color : nullptr), "dot");
        break;
      }
      case Primitive::Kind::polygon:
        for (const Triangle& t : triangulate(p.points)) polytriangle(r, {dci(t[0]), dci(t[1]), dci(t[2])});
        break;
      case Primitive::Kind::line:
        for (std::size_t i = 0; i + 1 < p.points.size(); ++i) {
          auto strip = segment_strip(p.points[i], p.points[i + 1], p.line_width);
          polytriangle(r, {dci(strip[0]), dci(strip[1]), dci(strip[2]), dci(strip[3])});
        }
        break;
      case Primitive::Kind::image: {
        TV_Shared_Image image = shared_image(*p.image);
        if (!device_.call_standard_action<TV_Action_DCI_Image>(r, dci(p.points[0]), image))
          TD_Standard_Draw_DCI_Image(&device_, r, dci(p.points[0]), image);
        break;
      }
      case Primitive::Kind::shared_image:
        note(false, "shared image (no image source in this build)");
        break;
      case Primitive::Kind::clear:
        note(device_.call_standard_action<TV_Action_Clear_Drawing_Buffer>(), "clear");
        break;
    }
  }

 private:
  void polytriangle(const TV_Rendition& r, const std::vector<TV_DCI_Point>& points) {
    note(device_.call_standard_action<TV_Action_DCI_Polytriangle>(r, static_cast<int>(points.size()), points.data()),
         "polytriangle");
  }
  void note(bool drawn, const std::string& what) {
    if (drawn || !skipped_.insert(what).second) return;
    std::fprintf(stderr, "plothost: the device has no %s action in force; skipped\n", what.c_str());
  }

  TV_Renderer_Data& device_;
  std::set<std::string> skipped_;
};

}  // namespace

void draw_page(TV_Renderer_Data& device, const Page& page) {
  PageDrawer drawer(device);
  for (const Primitive& p : page.primitives) drawer.draw(p);
}

}  // namespace plothost
