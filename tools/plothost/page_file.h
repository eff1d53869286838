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

// A clip region: closed contours, in the order the page file gives them. A region never changes
// once made, and primitives share it. `clip add` makes a new region that holds the one in force
// and adds one contour to it, so each contour is kept once, however many primitives it clips and
// however many contours are added after it.
class ClipRegion {
 public:
  // The contours of `before` (none when null), then `added`.
  explicit ClipRegion(Contour added, std::shared_ptr<const ClipRegion> before = nullptr);
  ~ClipRegion();
  ClipRegion(const ClipRegion&) = delete;
  ClipRegion& operator=(const ClipRegion&) = delete;

  // The region this one adds a contour to; null for a region of one contour.
  const ClipRegion* before() const { return before_.get(); }
  // The contour this region adds, its last.
  const Contour& added() const { return added_; }
  std::size_t contour_count() const { return count_; }
  // Every contour, first to last.
  std::vector<const Contour*> contours() const;

 private:
  // Mutable only for the destructor, which unlinks a chain of regions held by nothing else.
  mutable std::shared_ptr<const ClipRegion> before_;
  Contour added_;
  std::size_t count_;
};

// The attributes in force for a primitive; the host's rendition carries them.
struct Style {
  std::uint32_t color = 0xFF000000;  // host colour 0xAARRGGBB: byte 0 blue, 1 green, 2 red, 3 alpha
  std::uint32_t color_index = 0;
  float width_factor = 0.0f;
  std::shared_ptr<const ClipRegion> clip;  // null: nothing clipped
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
// missing image is reported at its place), each file once however it is named. Throws InputError
// at the first fault.
std::vector<Page> read_pages(const std::string& file);
std::vector<Page> parse_pages(const std::string& file, const std::string& text, const ImageLoader& images);

// Why pictures of the page could not be read while it was drawn (RasterImage::row_fault), each
// picture once; empty when every picture read as it did when the page file was read.
std::vector<std::string> picture_faults(const Page& page);

// Largest coordinate magnitude accepted, in dots.
inline constexpr std::int32_t coordinate_limit = 1 << 24;

}  // namespace plothost
