// The page description file of the host program (docs/plothost.md): pages of primitives in
// device dots, y upward, with the drawing attributes the host would hand over with them.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image_file.h"
#include "text_input.h"

namespace plothost {

struct DevicePoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

using Contour = std::vector<DevicePoint>;

// The attributes in force for a primitive; the host's rendition carries them.
struct Style {
  std::uint32_t color = 0xFF000000;  // host colour 0xAARRGGBB: byte 0 blue, 1 green, 2 red, 3 alpha
  std::uint32_t color_index = 0;
  float width_factor = 0.0f;
  std::shared_ptr<const std::vector<Contour>> clip;  // null: nothing clipped
};

struct Primitive {
  enum class Kind { dot, polygon, line, image, shared_image, clear };
  Kind kind = Kind::dot;
  int line = 0;  // in the page file
  Style style;
  std::vector<DevicePoint> points;        // dot: one; polygon: three or more; line: two or more; images: the top-left
  std::optional<std::uint32_t> dot_color;  // a dot's own colour
  double line_width = 1.0;                // line: width in dots
  std::shared_ptr<const RasterImage> image;
};

struct Page {
  int line = 0;
  std::vector<Primitive> primitives;
};

// Gives the image of a name written in the page file; throws std::runtime_error with the reason.
using ImageLoader = std::function<std::shared_ptr<const RasterImage>(const std::string& name)>;

// Reads a page file; image names are files relative to the page file's folder, read at once (so a
// missing image is reported at its place). Throws InputError at the first fault.
std::vector<Page> read_pages(const std::string& file);
std::vector<Page> parse_pages(const std::string& file, const std::string& text, const ImageLoader& images);

// Largest coordinate magnitude accepted, in dots.
inline constexpr std::int32_t coordinate_limit = 1 << 24;

}  // namespace plothost
