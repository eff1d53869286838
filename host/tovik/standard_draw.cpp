#include <algorithm>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <optional>
#include <vector>

#include "tovik/tv_standard_draw.h"

namespace {

std::vector<TV_Standard_Draw_Call> recorded_calls;
bool recording = false;

void record(TV_Standard_Draw_Call::Routine routine, const TV_DCI_Point* points, int count, TV_Standard_Draw_Call extra = {}) {
  if (!recording) return;
  extra.routine = routine;
  if (points && count > 0) extra.points.assign(points, points + count);
  recorded_calls.push_back(std::move(extra));
}

using Wide = __int128;  // exact edge arithmetic for any 32-bit coordinates

Wide floor_div(Wide a, Wide b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
Wide ceil_div(Wide a, Wide b) { return -floor_div(-a, b); }

struct Scan_Point {
  std::int64_t u;  // along the scan line
  std::int64_t v;  // the scan line
};

// Inclusive ranges along and across the scan lines that the fill keeps to.
struct Scan_Window {
  std::int64_t u_low, u_high, v_low, v_high;
};

// The current options' drawing window in scan terms.
Scan_Window scan_window(TV_Renderer_Data& device, bool wide) {
  const TV_Drawing_Window w = device.current_options().drawing_window();
  return wide ? Scan_Window{w.x_low, w.x_high, w.y_low, w.y_high} : Scan_Window{w.y_low, w.y_high, w.x_low, w.x_high};
}

// An edge that crosses the scan lines v_low <= v < v_high, with its crossing of the current line
// kept exactly as u + r / dv (0 <= r < dv) and stepped from line to line without division. Its
// numbers fit 64 bits (32-bit coordinates, a step below 2^31: |du x step| < 2^63), only their
// products need more; kept in 64 bits, a line's steps are plain additions.
struct Edge {
  std::int64_t v_low, v_high;
  Scan_Point from;
  std::int64_t du, dv;  // dv > 0
  std::int64_t u = 0, r = 0;
  std::int64_t step_u = 0, step_r = 0;

  void start_at(std::int64_t v, int step) {
    const Wide along = static_cast<Wide>(v - from.v) * du;
    u = from.u + static_cast<std::int64_t>(floor_div(along, dv));
    r = static_cast<std::int64_t>(along - static_cast<Wide>(u - from.u) * dv);
    const Wide across = static_cast<Wide>(du) * step;
    step_u = static_cast<std::int64_t>(floor_div(across, dv));
    step_r = static_cast<std::int64_t>(across - static_cast<Wide>(step_u) * dv);
  }
  void advance() {
    u += step_u;
    r += step_r;
    if (r >= dv) {
      r -= dv;
      ++u;
    }
  }
};

// The order of the crossings just above the scan line: by place, then by slope.
bool crosses_before(const Edge& a, const Edge& b) {
  if (a.u != b.u) return a.u < b.u;
  const Wide ar = static_cast<Wide>(a.r) * b.dv, br = static_cast<Wide>(b.r) * a.dv;
  if (ar != br) return ar < br;
  return static_cast<Wide>(a.du) * b.dv < static_cast<Wide>(b.du) * a.dv;
}

// The dots from the crossing `low` up to the crossing `high` on the current line. A dot that lies
// exactly on an edge belongs to the shape that lies just to its right (larger x), or, on an edge
// along x, just above it (larger y): the dot is taken as if nudged by a hair to the right and by
// far less upward. Scanning rows, a crossing's dot is therefore in at the span's start and out at
// its end; scanning columns, the edge's slope decides.
struct Span {
  std::int64_t first, last;
};
Span span_between(const Edge& low, const Edge& high, bool rows) {
  const auto past = [rows](const Edge& e) { return e.r > 0 || (!rows && e.du > 0); };
  return {low.u + past(low), high.u - 1 + past(high)};
}

// Every whole point on the polygon's edges (each edge from its first point up to, not including,
// its second), on the scan lines of the step, within the window.
template <class Draw>
void walk_outline(const std::vector<Scan_Point>& scan, const Scan_Window& window, std::int64_t first, int step,
                  const std::function<bool()>& cancelled, Draw draw) {
  const auto range_of = [](std::int64_t start, std::int64_t delta, std::int64_t low, std::int64_t high, Wide& k_low,
                           Wide& k_high) {
    if (delta == 0) {
      if (start < low || start > high) k_high = -1;
      return;
    }
    Wide a = ceil_div(low - start, delta), b = floor_div(high - start, delta);
    if (delta < 0) a = ceil_div(high - start, delta), b = floor_div(low - start, delta);
    k_low = std::max(k_low, a);
    k_high = std::min(k_high, b);
  };
  for (std::size_t i = 0; i < scan.size(); ++i) {
    const Scan_Point a = scan[i], b = scan[(i + 1) % scan.size()];
    const std::int64_t du = b.u - a.u, dv = b.v - a.v;
    const std::int64_t g = std::max<std::int64_t>(std::gcd(du, dv), 1);
    Wide k_low = 0, k_high = (du == 0 && dv == 0) ? 0 : g - 1;
    range_of(a.u, du / g, window.u_low, window.u_high, k_low, k_high);
    range_of(a.v, dv / g, window.v_low, window.v_high, k_low, k_high);
    if (cancelled && cancelled()) return;
    for (Wide k = k_low; k <= k_high; ++k) {
      const std::int64_t u = a.u + static_cast<std::int64_t>(k * (du / g)), v = a.v + static_cast<std::int64_t>(k * (dv / g));
      if ((v - first) % step == 0) draw(u, v);
    }
  }
}

// The polygon's inside by the even-odd rule on the scan lines of the step, within the window: an
// active-edge walk, so a line costs the edges that cross it and a dot costs only its own drawing.
template <class Draw>
void walk_inside(const std::vector<Scan_Point>& scan, const Scan_Window& window, int step, bool rows,
                 const std::function<bool()>& cancelled, Draw draw) {
  std::vector<Edge> edges;
  edges.reserve(scan.size());
  std::int64_t first = scan[0].v, last = scan[0].v, u_low = scan[0].u, u_high = scan[0].u;
  for (std::size_t i = 0; i < scan.size(); ++i) {
    Scan_Point a = scan[i], b = scan[(i + 1) % scan.size()];
    first = std::min(first, a.v), last = std::max(last, a.v);
    u_low = std::min(u_low, a.u), u_high = std::max(u_high, a.u);
    if (a.v == b.v) continue;  // along the scan lines: the lines of its ends decide
    if (a.v > b.v) std::swap(a, b);
    edges.push_back({a.v, b.v, a, b.u - a.u, b.v - a.v});
  }
  if (u_high < window.u_low || u_low > window.u_high) return;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.v_low < b.v_low; });

  std::int64_t v = first;
  if (window.v_low > first) v += static_cast<std::int64_t>(ceil_div(window.v_low - first, step)) * step;
  const std::int64_t end = std::min(last - 1, window.v_high);
  std::vector<Edge> active;
  active.reserve(edges.size());
  std::size_t next = 0;
  for (; v <= end; v += step) {
    if (cancelled && cancelled()) return;
    std::erase_if(active, [v](const Edge& e) { return e.v_high <= v; });
    for (; next < edges.size() && edges[next].v_low <= v; ++next) {
      if (edges[next].v_high <= v) continue;
      active.push_back(edges[next]);
      active.back().start_at(v, step);
    }
    // Few edges, nearly in order from the last line: insertion sort.
    for (std::size_t i = 1; i < active.size(); ++i)
      for (std::size_t j = i; j > 0 && crosses_before(active[j], active[j - 1]); --j) std::swap(active[j], active[j - 1]);
    for (std::size_t i = 0; i + 1 < active.size(); i += 2) {
      const Span span = span_between(active[i], active[i + 1], rows);
      const std::int64_t from = std::max(span.first, window.u_low), to = std::min(span.last, window.u_high);
      for (std::int64_t u = from; u <= to; ++u) draw(u, v);
    }
    for (Edge& e : active) e.advance();
  }
}

std::uint32_t little_endian_word(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The colour a dot of the device gets for a host colour: the nearest palette entry when the device
// draws palette indices, else the colour itself.
std::uint32_t colour_for_device(TV_Renderer_Data* device, std::uint32_t colour) {
  if (device->current_options().color_system() != TV_Color_System_Palette) return colour;
  return static_cast<std::uint32_t>(device->device_options().palette().nearest(colour));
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
  // Rows are scanned as they are; columns by exchanging x and y, and back when drawing.
  std::vector<Scan_Point> scan;
  scan.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) scan.push_back(wide ? Scan_Point{points[i].x, points[i].y} : Scan_Point{points[i].y, points[i].x});
  const std::int32_t z = points[0].z;
  const auto draw = [&](std::int64_t u, std::int64_t v) {
    const auto x = static_cast<std::int32_t>(wide ? u : v), y = static_cast<std::int32_t>(wide ? v : u);
    dot(rendition, TV_DCI_Point{x, y, z}, nullptr);
  };
  const Scan_Window window = scan_window(*device, wide);
  const auto& cancelled = device->cancel_check();
  if (outline_only) {
    const auto lowest = std::min_element(scan.begin(), scan.end(), [](auto& a, auto& b) { return a.v < b.v; });
    walk_outline(scan, window, lowest->v, step, cancelled, draw);
  } else {
    walk_inside(scan, window, step, wide, cancelled, draw);
  }
}

void TD_Standard_Draw_DCI_Polytriangle(TV_Renderer_Data* device, const TV_Rendition& rendition, int count,
                                       const TV_DCI_Point* points) {
  record(TV_Standard_Draw_Call::Polytriangle, points, count);
  for (int i = 0; i + 2 < count; ++i) {
    const TV_DCI_Point* t = points + i;
    const int width = std::max({t[0].x, t[1].x, t[2].x}) - std::min({t[0].x, t[1].x, t[2].x});
    const int height = std::max({t[0].y, t[1].y, t[2].y}) - std::min({t[0].y, t[1].y, t[2].y});
    // The same dots either way; a clipped triangle is scanned by rows, as the clip contour answers
    // a row's points at once and a column asks a new row at every dot.
    TD_Fill_2DI_Polygon(device, rendition, 3, t, 1, 64, width > height || rendition.clip_contour, false);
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
void record_calls(bool on) { recording = on; }
}  // namespace TV_Standard_Draw_Control
