#include "sample.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace plothost {

namespace {

constexpr double pi = 3.14159265358979323846;

// Host colours: byte 0 blue, 1 green, 2 red, 3 alpha (0xAARRGGBB).
constexpr std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

// The colour the sample's configuration replaces, and its replacement.
constexpr std::uint32_t replaced = 0xFF00FF;  // magenta, as a colour value 0x00BBGGRR
constexpr std::uint32_t replacement = 0x0080FF;  // orange

// The chart's pictures are made a strip of rows at a time as the device takes them: on a
// large-format page they are as large as the page's own pixels would be in a small one.
std::shared_ptr<const RasterImage> gradient(int side) {
  auto image = std::make_shared<RasterImage>();
  image->kind = RasterImage::Kind::rgba;
  image->width = image->height = side;
  image->row_bytes = side * 4;
  image->make_rows = [side](int first_row, int count, std::uint8_t* out) {
    for (int y = first_row; y < first_row + count; ++y)
      for (int x = 0; x < side; ++x, out += 4) {
        bool patch = x > side / 3 && x < 2 * side / 3 && y > side / 3 && y < 2 * side / 3;
        out[0] = patch ? 0xFF : static_cast<std::uint8_t>(255 * x / side);
        out[1] = patch ? 0x00 : static_cast<std::uint8_t>(255 * y / side);
        out[2] = patch ? 0xFF : static_cast<std::uint8_t>(255 - 255 * x / side);
        out[3] = 0xFF;
      }
  };
  return image;
}

std::shared_ptr<const RasterImage> rings(int side) {
  auto image = std::make_shared<RasterImage>();
  image->kind = RasterImage::Kind::bitonal;
  image->width = image->height = side;
  image->row_bytes = (side + 7) / 8;
  image->make_rows = [side, row_bytes = image->row_bytes](int first_row, int count, std::uint8_t* out) {
    std::fill_n(out, static_cast<std::size_t>(count) * row_bytes, std::uint8_t{0});
    for (int y = first_row; y < first_row + count; ++y, out += row_bytes)
      for (int x = 0; x < side; ++x) {
        double r = std::hypot(x - side / 2.0, y - side / 2.0);
        if (static_cast<int>(r / (side / 16.0)) % 2 == 0) out[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
  };
  return image;
}

class Chart {
 public:
  Chart(int width, int height) : w_(width), h_(height) {}

  DevicePoint at(double fx, double fy) const {
    return {static_cast<std::int32_t>(std::lround(fx * w_)), static_cast<std::int32_t>(std::lround(fy * h_))};
  }
  int unit() const { return std::max(1, std::min(w_, h_) / 100); }

  void add(Primitive::Kind kind, std::uint32_t color, std::vector<DevicePoint> points, double width = 1) {
    Primitive p;
    p.kind = kind;
    p.style.color = color;
    p.style.clip = clip_;
    p.points = std::move(points);
    p.line_width = width;
    page_.primitives.push_back(std::move(p));
  }
  void add_image(Primitive::Kind kind, DevicePoint top_left, std::shared_ptr<const RasterImage> image) {
    Primitive p;
    p.kind = kind;
    p.style.color = rgb(0, 0, 0);
    p.points = {top_left};
    p.image = std::move(image);
    page_.primitives.push_back(std::move(p));
  }
  void clip(std::vector<DevicePoint> contour) {
    clip_ = contour.empty() ? nullptr : std::make_shared<const ClipRegion>(std::move(contour));
  }
  std::vector<DevicePoint> regular(double cx, double cy, double radius, int corners, double inner = 0) const {
    std::vector<DevicePoint> points;
    int count = inner > 0 ? corners * 2 : corners;
    for (int i = 0; i < count; ++i) {
      double r = (inner > 0 && i % 2) ? inner : radius;
      double a = pi / 2 + 2 * pi * i / count;
      points.push_back({static_cast<std::int32_t>(std::lround(cx * w_ + r * std::cos(a))),
                        static_cast<std::int32_t>(std::lround(cy * h_ + r * std::sin(a)))});
    }
    return points;
  }
  Page take() { return std::move(page_); }

 private:
  int w_, h_;
  Page page_;
  std::shared_ptr<const ClipRegion> clip_;
};

}  // namespace

PlotConfig sample_config() {
  PlotConfig config;
  config.file = "(built-in sample)";
  // Every plug-in names its sizes and colour settings in its own language: the sample takes an A4
  // roll, portrait, by its source and its paper's size, and (with no colour given) the plug-in's
  // true-colour setting, whatever their names.
  config.media_source.value = "P0";
  config.paper_mm = std::array<float, 2>{210, 297};
  config.resolution.value = 360;
  auto custom = [&](const char* key, std::int64_t value, bool boolean) {
    CustomSetting s;
    s.key.value = key;
    s.value.value = value;
    s.written_as_boolean = boolean;
    config.custom.push_back(s);
  };
  custom("RASTER_ChangeColor", 1, true);
  custom("RASTER_ConvertColor1", 1, true);
  custom("RASTER_RGB_Compare1_IndexColor", replaced, false);
  custom("RASTER_RGB_Swap1_IndexColor", replacement, false);
  return config;
}

std::vector<Page> sample_pages(int width, int height) {
  Chart c(width, height);
  int u = c.unit();
  // Filled shapes along the top.
  c.add(Primitive::Kind::polygon, rgb(220, 30, 30), {c.at(0.05, 0.95), c.at(0.30, 0.95), c.at(0.30, 0.80), c.at(0.05, 0.80)});
  c.add(Primitive::Kind::polygon, rgb(30, 160, 60), {c.at(0.35, 0.80), c.at(0.60, 0.80), c.at(0.475, 0.95)});
  c.add(Primitive::Kind::polygon, rgb(30, 60, 200), c.regular(0.80, 0.875, 10.0 * u, 5, 4.0 * u));
  // Lines of several widths, fanning out.
  const double widths[] = {1, 3, 0.5 * u, 1.5 * u, 3.0 * u};
  for (int i = 0; i < 5; ++i)
    c.add(Primitive::Kind::line, rgb(0, 0, 0), {c.at(0.05, 0.72 - 0.04 * i), c.at(0.95, 0.70 - 0.06 * i)}, std::max(1.0, widths[i]));
  // A ring of dots, one dot each, close enough to read as a circle.
  for (int i = 0; i < 2000; ++i) {
    double a = 2 * pi * i / 2000;
    c.add(Primitive::Kind::dot, rgb(200, 0, 200), {c.at(0.5 + 0.08 * std::cos(a) * height / width, 0.47 + 0.08 * std::sin(a))});
  }
  // Lines clipped by a diamond.
  c.clip(c.regular(0.80, 0.47, 12.0 * u, 4));
  for (int i = 0; i < 8; ++i)
    c.add(Primitive::Kind::line, rgb(0, 120, 200), {c.at(0.62, 0.38 + 0.025 * i), c.at(0.98, 0.40 + 0.025 * i)}, u);
  c.clip({});
  // The images in a row along the bottom: RGB (with the colour to be replaced), bitonal, shared.
  int side = std::max(8, 25 * u);
  auto colours = gradient(side);
  c.add_image(Primitive::Kind::image, c.at(0.05, 0.30), colours);
  c.add_image(Primitive::Kind::image, c.at(0.37, 0.30), rings(side));
  c.add_image(Primitive::Kind::shared_image, c.at(0.69, 0.30), colours);
  return {c.take()};
}

}  // namespace plothost
