// What the host renderer hands to a device's actions: the drawing attributes, the clip contour
// and the images it draws.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tovik/tv_counted.h"
#include "tovik/tv_types.h"

// A set of closed contours in device space. A point is inside when a ray from it crosses the
// contours' edges an odd number of times; a point on an edge counts as inside (docs/rendering.md).
class TV_Contour_Set_Data : public TV_Counted {
 public:
  TV_Contour_Set_Data() = default;
  // Adds one contour; fewer than three points enclose nothing but still count as a contour.
  void add_contour(const std::vector<TV_Point>& points);

  // Inline, as a clipped drawing asks it for every pixel, and a block of dots asks each pixel many
  // times: the point against what is kept of its row, for the rows asked last.
  [[gnu::always_inline]] bool point_inside(float x, float y, float) const {
    Row& row = row_at(y);
    const double at = x;
    if (at > row.same_low && at < row.same_high) return row.same_inside;
    return inside_row(row, x, y);
  }

  int point_count() const { return static_cast<int>(points_.size()); }
  const TV_Point* points() const { return points_.data(); }
  int contour_count() const { return static_cast<int>(counts_.size()); }
  // The number of points of each contour, in order.
  const std::int32_t* contour_point_counts() const { return counts_.data(); }

 private:
  // An edge that reaches a row: a point of the row can lie on it, and it may cross the row.
  struct Row_Edge {
    TV_Point a, b;
    bool crosses;
    double cross_x;  // where it crosses the row
    // Outside these columns no point of the row lies on the edge, by a wide margin; inside them
    // the exact test decides.
    double near_low, near_high;
  };
  // The edges that reach the rows asked for last, a few rows kept at once: a fill asks row by row,
  // a block of dots a few rows in turn.
  // Between same_low and same_high (both left out) no point of the row lies near an edge and no
  // edge crosses the row, so every point there has the answer same_inside: the stretch around the
  // last point that needed the edges.
  struct Row {
    bool known = false;
    float y = 0.0f;
    std::vector<Row_Edge> edges;
    double same_low = 0.0, same_high = 0.0;
    bool same_inside = false;
  };
  void find_edges(Row& row, float y) const;
  // The point against the row's edges; notes the stretch of the row that shares its answer.
  static bool inside_row(Row& row, float x, float y);
  [[gnu::always_inline]] Row& row_at(float y) const {
    // Neighbouring whole rows fall in different places.
    Row& row = rows_[std::abs(y) < 1e9f ? static_cast<std::size_t>(static_cast<std::int64_t>(y) & 7) : 0];
    if (!row.known || row.y != y) find_edges(row, y);
    return row;
  }
  // The point lies on the edge (within a rounding tolerance of single precision).
  static bool on_edge(float x, float y, const Row_Edge& edge);

  std::vector<TV_Point> points_;
  std::vector<std::int32_t> counts_;
  mutable std::array<Row, 8> rows_;
};

// The drawing attributes of one primitive. The clip contour is not owned: the host holds it by a
// counted pointer for as long as the rendition is in use.
struct TV_Rendition {
  TV_Contour_Set_Data* clip_contour = nullptr;
  std::uint32_t color = 0;        // host colour: byte 0 blue, 1 green, 2 red, 3 alpha
  std::uint32_t color_index = 0;  // palette index; the low byte counts
  float width_factor = 0.0f;
  std::int32_t fill_code = 0;
};

// An image source of the host, which serves an image's pixels on request; the device's own
// renderer reads it.
struct TV_Image_Source;

// Image formats of TV_Shared_Image.
enum TV_Shared_Image_Format : std::int32_t {
  TV_Image_Bitonal = 1,  // one bit a pixel in the layout of `bitonal`
  TV_Image_Index8 = 2,   // one byte a pixel: palette index
  TV_Image_RGBA32 = 4,   // four bytes a pixel: blue, green, red, alpha
  TV_Image_Source_Served = 8,  // pixels served by `source`
};

// An image the host draws. Rows run from the top of the image down, row_bytes apart.
struct TV_Shared_Image {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t format = 0;
  std::int32_t row_bytes = 0;
  const void* pixels = nullptr;
  TV_Bitonal_Format bitonal;
  TV_Image_Source* source = nullptr;
};
