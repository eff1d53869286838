#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "tovik/tv_standard_draw.h"

namespace {

std::vector<TV_Standard_Draw_Call> recorded_calls;

void record(TV_Standard_Draw_Call::Routine routine, const TV_DCI_Point* points, int count, TV_Standard_Draw_Call extra = {}) {
  extra.routine = routine;
  if (points && count > 0) extra.points.assign(points, points + count);
  recorded_calls.push_back(std::move(extra));
}

using Wide = __int128;  // exact edge arithmetic for any 32-bit coordinates

struct Scan_Point {
  std::int64_t u;  // along the scan line
  std::int64_t v;  // the scan line
};

struct Span {
  std::int64_t low;
  std::int64_t high;
};

struct Fraction {
  Wide numerator;
  Wide denominator;  // positive
  friend bool operator<(const Fraction& a, const Fraction& b) {
    return a.numerator * b.denominator < b.numerator * a.denominator;
  }
};

Wide floor_div(Wide a, Wide b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
Wide ceil_div(Wide a, Wide b) { return -floor_div(-a, b); }

// Where the edge a-b (not parallel to the scan lines) crosses scan line v.
Fraction crossing(const Scan_Point& a, const Scan_Point& b, std::int64_t v) {
  Wide numerator = static_cast<Wide>(a.u) * (b.v - a.v) + static_cast<Wide>(v - a.v) * (b.u - a.u);
  Wide denominator = b.v - a.v;
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  return {numerator, denominator};
}

// The spans of scan line v: the interior by the even-odd rule (unless outline_only), and every
// whole point on an edge.
void spans_of_line(const std::vector<std::pair<Scan_Point, Scan_Point>>& edges, std::int64_t v, bool outline_only,
                   std::vector<Span>& spans) {
  spans.clear();
  std::vector<Fraction> crossings;
  for (const auto& [a, b] : edges) {
    const std::int64_t low = std::min(a.v, b.v), high = std::max(a.v, b.v);
    if (v < low || v > high) continue;
    if (a.v == b.v) {
      spans.push_back({std::min(a.u, b.u), std::max(a.u, b.u)});
      continue;
    }
    const Fraction at = crossing(a, b, v);
    if (at.numerator % at.denominator == 0) {
      const auto u = static_cast<std::int64_t>(at.numerator / at.denominator);
      spans.push_back({u, u});
    }
    // Each edge counts for the lines from its lower end up to, not including, its upper end, so a
    // vertex between two edges is crossed once.
    if (!outline_only && v < high) crossings.push_back(at);
  }
  std::sort(crossings.begin(), crossings.end());
  for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
    const Wide low = ceil_div(crossings[i].numerator, crossings[i].denominator);
    const Wide high = floor_div(crossings[i + 1].numerator, crossings[i + 1].denominator);
    if (low <= high) spans.push_back({static_cast<std::int64_t>(low), static_cast<std::int64_t>(high)});
  }
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.low < b.low; });
  std::size_t merged = 0;
  for (const Span& span : spans) {
    if (merged > 0 && span.low <= spans[merged - 1].high + 1) {
      spans[merged - 1].high = std::max(spans[merged - 1].high, span.high);
    } else {
      spans[merged++] = span;
    }
  }
  spans.resize(merged);
}

std::uint32_t little_endian_word(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The colour a dot of the device gets for a host colour: the nearest palette entry when the device
// draws palette indices, else the colour itself.
std::uint32_t colour_for_device(TV_Renderer_Data* device, std::uint32_t colour) {
  if (device->current_options().color_system() != TV_Color_System_Palette) return colour;
  const TV_Palette& palette = device->device_options().palette();
  int best = 0;
  long best_distance = -1;
  for (int i = 0; i < palette.size(); ++i) {
    const TV_Palette_Entry e = palette.entry(i);
    const long dr = e.red - static_cast<long>((colour >> 16) & 0xFF);
    const long dg = e.green - static_cast<long>((colour >> 8) & 0xFF);
    const long db = e.blue - static_cast<long>(colour & 0xFF);
    const long distance = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return static_cast<std::uint32_t>(best);
}

// A palette index as a dot value: itself on a palette device, else the palette's colour.
std::uint32_t index_for_device(TV_Renderer_Data* device, std::uint8_t index) {
  if (device->current_options().color_system() == TV_Color_System_Palette) return index;
  const TV_Palette_Entry e = device->device_options().palette().entry(index);
  return e.blue | (e.green << 8) | (e.red << 16) | (static_cast<std::uint32_t>(e.alpha) << 24);
}

struct Bit_Layout {
  bool most_significant_first;
  bool set_means_black;
};

std::optional<Bit_Layout> bit_layout(const TV_Bitonal_Format& format) {
  static constexpr Bit_Layout layouts[] = {{true, false}, {false, false}, {true, true}, {false, true}};
  if (format.format < 1 || format.format > 4 || format.bits_per_pixel != 1) return std::nullopt;
  return layouts[format.format - 1];
}

bool bit_at(const std::uint8_t* row, int column, bool most_significant_first) {
  const int shift = most_significant_first ? 7 - column % 8 : column % 8;
  return (row[column / 8] >> shift) & 1;
}

void set_bit(std::uint8_t* row, int column, bool most_significant_first) {
  const int shift = most_significant_first ? 7 - column % 8 : column % 8;
  row[column / 8] = static_cast<std::uint8_t>(row[column / 8] | (1 << shift));
}

// Draws width x height pixels with their top-left at (left, top), rows downward, dot by dot.
template <class Colour_Of>
void draw_dots(TV_Renderer_Data* device, const TV_Rendition& rendition, int left, int top, int z, int width,
               int height, Colour_Of colour_of) {
  const auto dot = device->action<TV_Action_DCI_Dot>();
  if (!dot) return;
  for (int k = 0; k < height; ++k) {
    for (int c = 0; c < width; ++c) {
      const std::uint32_t colour = colour_of(c, k);
      dot(rendition, TV_DCI_Point{left + c, top - k, z}, &colour);
    }
  }
}

}  // namespace

void TD_Fill_2DI_Polygon(TV_Renderer_Data* device, const TV_Rendition& rendition, int count,
                         const TV_DCI_Point* points, int step, int band_lines, bool wide, bool outline_only) {
  record(TV_Standard_Draw_Call::Fill_Polygon, points, count, {{}, {}, step, band_lines, wide, outline_only, 0});
  if (!device || !points || count < 1) return;
  const auto dot = device->action<TV_Action_DCI_Dot>();
  if (!dot) return;
  step = std::max(step, 1);
  band_lines = std::max(band_lines, 1);
  // Rows are scanned as they are; columns by exchanging x and y, and back when drawing.
  std::vector<Scan_Point> scan;
  for (int i = 0; i < count; ++i) scan.push_back(wide ? Scan_Point{points[i].x, points[i].y} : Scan_Point{points[i].y, points[i].x});
  std::vector<std::pair<Scan_Point, Scan_Point>> edges;
  for (std::size_t i = 0; i < scan.size(); ++i) edges.push_back({scan[i], scan[(i + 1) % scan.size()]});
  const auto [lowest, highest] = std::minmax_element(scan.begin(), scan.end(), [](auto& a, auto& b) { return a.v < b.v; });
  const std::int64_t first = lowest->v, last = highest->v;
  const std::int32_t z = points[0].z;

  std::vector<std::pair<Scan_Point, Scan_Point>> band_edges;
  std::vector<Span> spans;
  for (std::int64_t band = first; band <= last; band += static_cast<std::int64_t>(band_lines) * step) {
    const std::int64_t band_end = band + static_cast<std::int64_t>(band_lines) * step - 1;
    band_edges.clear();
    for (const auto& edge : edges) {
      if (std::max(edge.first.v, edge.second.v) >= band && std::min(edge.first.v, edge.second.v) <= band_end) band_edges.push_back(edge);
    }
    for (std::int64_t v = band; v <= std::min(band_end, last); v += step) {
      spans_of_line(band_edges, v, outline_only, spans);
      for (const Span& span : spans) {
        for (std::int64_t u = span.low; u <= span.high; ++u) {
          const auto x = static_cast<std::int32_t>(wide ? u : v), y = static_cast<std::int32_t>(wide ? v : u);
          dot(rendition, TV_DCI_Point{x, y, z}, nullptr);
        }
      }
    }
  }
}

void TD_Standard_Draw_DCI_Polytriangle(TV_Renderer_Data* device, const TV_Rendition& rendition, int count,
                                       const TV_DCI_Point* points) {
  record(TV_Standard_Draw_Call::Polytriangle, points, count);
  for (int i = 0; i + 2 < count; ++i) {
    const TV_DCI_Point* t = points + i;
    const int width = std::max({t[0].x, t[1].x, t[2].x}) - std::min({t[0].x, t[1].x, t[2].x});
    const int height = std::max({t[0].y, t[1].y, t[2].y}) - std::min({t[0].y, t[1].y, t[2].y});
    TD_Fill_2DI_Polygon(device, rendition, 3, t, 1, 64, width > height, false);
  }
}

void TD_Standard_Draw_DCI_Image(TV_Renderer_Data* device, const TV_Rendition& rendition, const TV_DCI_Point& point,
                                const TV_Shared_Image& image) {
  record(TV_Standard_Draw_Call::Image, &point, 1, {{}, {}, 0, 0, false, false, image.format});
  if (!device || image.width <= 0 || image.height <= 0 || !image.pixels) return;
  const TV_DCI_Point corner{point.x + image.width - 1, point.y - (image.height - 1), point.z};
  const auto* bytes = static_cast<const std::uint8_t*>(image.pixels);
  const auto rows_apart = [&](int natural) { return image.row_bytes > 0 ? image.row_bytes : natural; };
  switch (image.format) {
    case TV_Image_RGBA32: {
      const int row_bytes = rows_apart(image.width * 4);
      if (device->call_standard_action<TV_Action_RGB32_Image>(rendition, point, corner, row_bytes, bytes)) return;
      draw_dots(device, rendition, point.x, point.y, point.z, image.width, image.height, [&](int c, int k) {
        return colour_for_device(device, little_endian_word(bytes + static_cast<std::size_t>(k) * row_bytes + c * 4));
      });
      return;
    }
    case TV_Image_Index8: {
      const int row_bytes = rows_apart(image.width);
      if (device->call_standard_action<TV_Action_Index8_Image>(rendition, point, corner, row_bytes, bytes)) return;
      draw_dots(device, rendition, point.x, point.y, point.z, image.width, image.height, [&](int c, int k) {
        return index_for_device(device, bytes[static_cast<std::size_t>(k) * row_bytes + c]);
      });
      return;
    }
    case TV_Image_Bitonal: {
      const int row_bytes = rows_apart((image.width + 7) / 8);
      if (!device->call_standard_action<TV_Action_DCI_Bitonal_Image>(rendition, point, corner, row_bytes, bytes, image.bitonal)) {
        TD_Standard_Draw_DCI_Bitonal_Image(device, rendition, point, corner, row_bytes, bytes, image.bitonal);
      }
      return;
    }
    default:
      return;  // images served by an image source are the device's own business
  }
}

void TD_Standard_Draw_DCI_Bitonal_Image(TV_Renderer_Data* device, const TV_Rendition& rendition,
                                        const TV_DCI_Point& corner1, const TV_DCI_Point& corner2, int row_bytes,
                                        const std::uint8_t* bits, const TV_Bitonal_Format& format) {
  const TV_DCI_Point corners[] = {corner1, corner2};
  record(TV_Standard_Draw_Call::Bitonal_Image, corners, 2, {{}, {}, 0, 0, false, false, row_bytes});
  const auto source = bit_layout(format);
  if (!device || !bits || !source) return;
  const int width = std::abs(corner2.x - corner1.x) + 1, height = std::abs(corner2.y - corner1.y) + 1;
  const int left = std::min(corner1.x, corner2.x), top = std::max(corner1.y, corner2.y);
  if (row_bytes <= 0) row_bytes = (width + 7) / 8;
  const auto black = [&](int c, int k) {
    return bit_at(bits + static_cast<std::size_t>(k) * row_bytes, c, source->most_significant_first) == source->set_means_black;
  };

  const TV_Bitonal_Format target_format = device->current_options().bitonal_format();
  const auto target = bit_layout(target_format);
  const TV_Standard_Action& entry = device->standard_action(TV_Action_DCI_Bitonal_Image);
  const bool device_draws_bits = target && entry.enabled && !entry.calls(&TD_Standard_Draw_DCI_Bitonal_Image);
  if (!device_draws_bits) {
    draw_dots(device, rendition, left, top, corner1.z, width, height,
              [&](int c, int k) { return colour_for_device(device, black(c, k) ? 0x000000u : 0xFFFFFFu); });
    return;
  }
  const int target_row_bytes = (width + 7) / 8;
  std::vector<std::uint8_t> converted(static_cast<std::size_t>(target_row_bytes) * height, 0);
  for (int k = 0; k < height; ++k) {
    for (int c = 0; c < width; ++c) {
      if (black(c, k) == target->set_means_black) {
        set_bit(converted.data() + static_cast<std::size_t>(k) * target_row_bytes, c, target->most_significant_first);
      }
    }
  }
  device->call_standard_action<TV_Action_DCI_Bitonal_Image>(rendition, TV_DCI_Point{left, top, corner1.z},
                                                            TV_DCI_Point{left + width - 1, top - (height - 1), corner1.z},
                                                            target_row_bytes, converted.data(), target_format);
}

namespace TV_Standard_Draw_Control {
const std::vector<TV_Standard_Draw_Call>& calls() { return recorded_calls; }
void reset() { recorded_calls.clear(); }
}  // namespace TV_Standard_Draw_Control
