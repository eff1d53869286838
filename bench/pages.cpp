/*
 * Builds the benchmark's pages from a fixed pseudo-random sequence, so each call with the same
 * size gives the same primitives, and writes pages as a PostScript program for the peer. Drawing
 * holds the page being filled, its generator and the current clip. The scene functions ask it for
 * points and add lines and polygons. Each primitive takes the clip set when it is added, so clip()
 * must come before the primitives it governs. Photo makes picture rows on demand through a
 * RasterImage callback, and write_postscript walks the primitives in order, turning each run that
 * shares one clip object into one clipped graphics state.
 */
#include "pages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace bench {

using plothost::ClipRegion;
using plothost::Contour;
using plothost::DevicePoint;
using plothost::Page;
using plothost::Primitive;
using plothost::RasterImage;

namespace {

constexpr double pi = 3.14159265358979323846;

// A small deterministic generator, so that every run draws the same page.
class Random {
 public:
  // One xor-shift step on the 64-bit state; the result is the upper 32 bits of the new state.
  std::uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<std::uint32_t>(state_ >> 32);
  }
  // A whole number from low to high, both included.
  int between(int low, int high) { return low + static_cast<int>(next() % static_cast<std::uint32_t>(high - low + 1)); }
  // Divides by 2^32, so the result lies in [0, 1): 0 for a zero draw and just under 1 for the
  // largest.
  double unit() { return next() / 4294967296.0; }
  template <typename T, std::size_t N>
  const T& pick(const std::array<T, N>& from) {
    // Picks by remainder, so every element can be chosen, and duplicated entries such as the three
    // black pens come up proportionally more often.
    return from[next() % N];
  }

 private:
  // Fixed seed: every Random starts here, so two generators made alike give the same sequence.
  std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

// Pens of a drawing: mostly black, some layers in colour (host colours 0xAARRGGBB).
constexpr std::array<std::uint32_t, 8> pens = {0xFF000000, 0xFF000000, 0xFF000000, 0xFFC81E1E,
                                              0xFF1E8C3C, 0xFF1E3CC8, 0xFF808080, 0xFFC8A000};
// Line widths in dots, thin ones most often.
constexpr std::array<int, 14> widths = {1, 1, 1, 2, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48};

// Collects primitives for one page of w_ by h_ dots; all of a scene's randomness flows through its
// one generator, so the order of calls fixes the page.
class Drawing {
 public:
  Drawing(int width, int height) : w_(width), h_(height) {}

  DevicePoint anywhere(int margin = 0) {
    return {random_.between(margin, w_ - 1 - margin), random_.between(margin, h_ - 1 - margin)};
  }
  DevicePoint near(DevicePoint p, int reach) {
    // Each coordinate moves by up to reach either way and is then clamped onto the page, so points
    // near an edge pile up on it.
    return {std::clamp(p.x + random_.between(-reach, reach), 0, w_ - 1), std::clamp(p.y + random_.between(-reach, reach), 0, h_ - 1)};
  }
  void line(std::uint32_t pen, double width, std::vector<DevicePoint> points) {
    Primitive p = primitive(Primitive::Kind::line, pen, std::move(points));
    p.line_width = width;
    page_.primitives.push_back(std::move(p));
  }
  void polygon(std::uint32_t pen, std::vector<DevicePoint> points) {
    page_.primitives.push_back(primitive(Primitive::Kind::polygon, pen, std::move(points)));
  }
  void clip(Contour contour) {
    // An empty contour clears the clip; otherwise one shared region is made, and every later
    // primitive points at that same object until the next call, which write_postscript relies on
    // to group them.
    clip_ = contour.empty() ? nullptr : std::make_shared<const ClipRegion>(std::move(contour));
  }
  Random& random() { return random_; }
  // Moves the page out, so it is called once, after all drawing.
  Page take() { return std::move(page_); }

 private:
  Primitive primitive(Primitive::Kind kind, std::uint32_t pen, std::vector<DevicePoint> points) const {
    Primitive p;
    p.kind = kind;
    p.style.color = pen;
    p.style.clip = clip_;
    p.points = std::move(points);
    return p;
  }

  int w_, h_;
  Random random_;
  Page page_;
  std::shared_ptr<const ClipRegion> clip_;
};

// Places corners points evenly on a circle, the first at angle turn, rounding each to the nearest
// dot: centre (100, 100), radius 10, 4 corners and turn 0 give (110, 100), (100, 110), (90, 100),
// (100, 90).
std::vector<DevicePoint> ring(DevicePoint centre, double radius, int corners, double turn) {
  std::vector<DevicePoint> points;
  for (int i = 0; i < corners; ++i) {
    const double a = turn + 2 * pi * i / corners;
    points.push_back({static_cast<std::int32_t>(std::lround(centre.x + radius * std::cos(a))),
                      static_cast<std::int32_t>(std::lround(centre.y + radius * std::sin(a)))});
  }
  return points;
}

// A title block's grid and a frame: long thin lines across the sheet.
void frame_and_grid(Drawing& d, int width, int height) {
  // The frame sits a sixtieth of the width in, at least 8 dots: 280 dots for a width of 16800.
  const int inset = std::max(8, width / 60);
  d.line(pens[0], 8, {{inset, inset}, {width - inset, inset}, {width - inset, height - inset}, {inset, height - inset}, {inset, inset}});
  for (int i = 1; i < 100; ++i) {
    const int x = inset + (width - 2 * inset) * i / 100;
    const int y = inset + (height - 2 * inset) * i / 100;
    d.line(pens[6], 1, {{x, inset}, {x, height - inset}});
    d.line(pens[6], 1, {{inset, y}, {width - inset, y}});
  }
}

// Parts: polylines of a few segments each, in every width.
void polylines(Drawing& d, int count, int reach) {
  for (int i = 0; i < count; ++i) {
    std::vector<DevicePoint> points{d.anywhere()};
    // Each polyline has 2 to 6 points, each within reach of the one before.
    const int segments = d.random().between(1, 5);
    for (int s = 0; s < segments; ++s) points.push_back(d.near(points.back(), reach));
    d.line(d.random().pick(pens), d.random().pick(widths), std::move(points));
  }
}

// Filled shapes: rectangles, triangles and regular polygons.
void filled_shapes(Drawing& d, int count, int reach) {
  for (int i = 0; i < count; ++i) {
    // The centre stays reach dots from the edges, so a shape of radius up to reach stays on the
    // page.
    const DevicePoint centre = d.anywhere(reach);
    const double radius = d.random().between(reach / 10, reach);
    const int corners = d.random().between(3, 8);
    // The turn lies in [0, pi) and rotates the polygon at random.
    d.polygon(d.random().pick(pens), ring(centre, radius, corners, d.random().unit() * pi));
  }
}

// Hatched areas: parallel lines at 45 degrees across a contour's box, clipped by the contour.
void hatching(Drawing& d, int areas, int reach, int spacing) {
  for (int i = 0; i < areas; ++i) {
    const DevicePoint centre = d.anywhere(reach);
    const int radius = d.random().between(reach / 3, reach);
    // The clip is a random polygon of 4 to 9 corners, set before the hatch lines so they all share
    // it.
    d.clip(ring(centre, radius, d.random().between(4, 9), d.random().unit() * pi));
    const std::uint32_t pen = d.random().pick(pens);
    // Each segment spans 2 radius in x and in y, shifted sideways by k, and the clip trims what
    // falls outside the contour: radius 600 and spacing 42 give k from -900 to 900, 43 lines.
    for (int k = -radius * 3 / 2; k <= radius * 3 / 2; k += spacing) {
      d.line(pen, 2, {{centre.x + k - radius, centre.y - radius}, {centre.x + k + radius, centre.y + radius}});
    }
    // Clears the clip so that later primitives, including the next area's lines, are not clipped
    // by this contour.
    d.clip({});
  }
}

// Lettering: words of small glyphs, each glyph a stroke of three or four points in a cell.
void lettering(Drawing& d, int words, int cell) {
  for (int i = 0; i < words; ++i) {
    // A margin of twelve cells keeps a word of up to nine letters, each one cell right of the
    // last, on the page.
    const DevicePoint start = d.anywhere(cell * 12);
    const int letters = d.random().between(3, 9);
    for (int l = 0; l < letters; ++l) {
      const int x = start.x + l * cell;
      std::vector<DevicePoint> stroke;
      // Each glyph's three or four points lie within two thirds of a cell across and four thirds
      // of a cell down from the letter's corner.
      for (int k = d.random().between(3, 4); k > 0; --k)
        stroke.push_back({x + d.random().between(0, cell * 2 / 3), start.y + d.random().between(0, cell * 4 / 3)});
      d.line(pens[0], 2, std::move(stroke));
    }
  }
}

// The picture's pixel at (x, y): colour fields that change slowly, with grain on top. A row is made
// at about the speed of memory, as a decoder would hand rows over: the grain of a row is a stretch of
// one long random table that starts at a place of its own for every row.
struct Photo {
  // Count of distinct starting offsets into grain; the table holds width plus this many bytes, so
  // width bytes read from any offset stay inside it.
  static constexpr int grain_starts = 4096;
  int width;
  int height;
  // The across tables vary along x and the down tables along y; half_across_green is across_green
  // halved, kept as a table so make_row does no division.
  std::vector<std::uint8_t> across_red, across_green, half_across_green, down_red, down_blue;
  std::vector<std::uint8_t> grain;

  Photo(int w, int h) : width(w), height(h) {
    auto wave = [](int n, double period, double phase) {
      std::vector<std::uint8_t> t(static_cast<std::size_t>(n));
      // Each entry is 64 plus 60 times a sine, so between 4 and 124; period is in samples, so a
      // period of w / 2.3 repeats 2.3 times across the width.
      for (int i = 0; i < n; ++i) t[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(64 + 60 * std::sin(phase + i * 2 * pi / period));
      return t;
    };
    across_red = wave(w, w / 2.3, 0.3);
    across_green = wave(w, w / 3.7, 1.1);
    for (std::uint8_t g : across_green) half_across_green.push_back(static_cast<std::uint8_t>(g / 2));
    down_red = wave(h, h / 1.9, 2.0);
    down_blue = wave(h, h / 2.9, 0.7);
    Random random;
    grain.resize(static_cast<std::size_t>(w) + grain_starts);
    // Grain values run from 0 to 23, drawn from a generator with the fixed seed, so the photograph
    // is the same on every run.
    for (std::uint8_t& g : grain) g = static_cast<std::uint8_t>(random.next() % 24);
  }
  // count rows from first on, red, green, blue and alpha a pixel.
  void rows(int first, int count, std::uint8_t* out) const {
    // Writes count rows of width pixels, four bytes each, from out on; out must hold count times
    // width times 4 bytes, and first + count must not pass height, as the down tables are indexed
    // by row.
    for (int y = first; y < first + count; ++y, out += static_cast<std::size_t>(width) * 4) {
      const std::size_t row = static_cast<std::size_t>(y);
      // Row offsets step by 1031 modulo 4096, so neighbouring rows start their grain at different
      // places: row 1 at 1031, row 4 at 28.
      const std::uint8_t* g = grain.data() + (row * 1031) % grain_starts;
      const std::uint8_t red = down_red[row], green = static_cast<std::uint8_t>(down_red[row] / 2), blue = down_blue[row];
      make_row(g, red, green, blue, out);
    }
  }
  // __restrict promises the compiler that the tables and the output do not overlap, which leaves
  // it free to vectorise the loop.
  void make_row(const std::uint8_t* __restrict g, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                std::uint8_t* __restrict out) const {
    const std::uint8_t* __restrict r = across_red.data();
    const std::uint8_t* __restrict gr = across_green.data();
    const std::uint8_t* __restrict half = half_across_green.data();
    for (int x = 0; x < width; ++x) {
      // Each channel's sum is cast to 8 bits, keeping its low byte; red fills the lowest byte and
      // alpha is always 0xFF.
      const std::uint32_t pixel = static_cast<std::uint8_t>(r[x] + red + g[x]) |
                                  static_cast<std::uint32_t>(static_cast<std::uint8_t>(gr[x] + green + g[x])) << 8 |
                                  static_cast<std::uint32_t>(static_cast<std::uint8_t>(blue + half[x] + g[x])) << 16 |
                                  0xFF000000u;
      // memcpy stores the word in the host's byte order; on a little-endian machine the bytes come
      // out red, green, blue, alpha.
      std::memcpy(out + 4 * static_cast<std::size_t>(x), &pixel, 4);
    }
  }
};

}  // namespace

std::vector<Page> cad_pages(int width, int height) {
  Drawing d(width, height);
  const int unit = std::max(1, std::min(width, height) / 100);  // 168 dots on the large page
  frame_and_grid(d, width, height);
  // The scenes share one generator, so their order fixes every later draw, and reordering them
  // changes all the primitives after the move.
  polylines(d, 4500, unit * 4);
  filled_shapes(d, 600, unit * 2);
  hatching(d, 60, unit * 6, std::max(4, unit / 4));
  lettering(d, 400, std::max(6, unit / 5));
  return {d.take()};
}

std::vector<Page> crossing_pages(int width, int height) {
  Drawing d(width, height);
  std::vector<DevicePoint> corners;
  for (int i = 0; i < 20000; ++i) corners.push_back(d.anywhere());
  d.polygon(pens[3], std::move(corners));
  return {d.take()};
}

std::vector<Page> one_point_pages(int width, int height) {
  Drawing d(width, height);
  // Corners on the middle row, spread over x ±8,000,000 round the page's middle, each followed by
  // its mirror image through the middle of the 3 rows above.
  const int middle_x = width / 2, row = height / 2;
  std::vector<DevicePoint> corners;
  for (int i = 0; i < 400000; ++i) {
    // i from 0 to 399,999 gives offsets from -8,000,000 to 7,999,960 in steps of 40.
    const int offset = -8000000 + 40 * i;
    corners.insert(corners.end(), {{middle_x + offset, row}, {middle_x - offset, row + 3}});
  }
  d.polygon(pens[3], std::move(corners));
  return {d.take()};
}

std::vector<Page> long_clip_pages(int width, int height) {
  Drawing d(width, height);
  // Teeth 320 dots wide and as far apart, their sides from y -900,000 to 1,000,000.
  Contour comb;
  for (int tooth = 0; tooth < 25000; ++tooth) {
    // Teeth start every 640 dots from -8,000,000; the last, tooth 24,999, spans 7,999,360 to
    // 7,999,680.
    const int left = -8000000 + 640 * tooth, right = left + 320;
    // Each tooth goes up its left side, across its top and down its right side.
    comb.insert(comb.end(), {{left, -900000}, {left, 1000000}, {right, 1000000}, {right, -900000}});
  }
  // Two corners at y -1,000,000, below every tooth, run from the last tooth's right side back to
  // the first tooth's left side and close the contour at 100,002 points.
  comb.insert(comb.end(), {{comb.back().x, -1000000}, {comb.front().x, -1000000}});
  d.clip(std::move(comb));
  // The clip is never cleared, so all 300 lines, each between two random points, share it.
  for (int i = 0; i < 300; ++i) d.line(pens[0], 2, {d.anywhere(), d.anywhere()});
  return {d.take()};
}

std::vector<Page> comb_clip_pages(int width, int height) {
  Drawing d(width, height);
  // Teeth 2 dots wide and as far apart across the page, their sides from y -900,000 to 1,000,000.
  Contour comb;
  // A tooth every 4 dots from x 0: a width of 10 gives teeth at 0, 4 and 8, the last reaching x
  // 10.
  for (int left = 0; left < width; left += 4) {
    comb.insert(comb.end(), {{left, -900000}, {left, 1000000}, {left + 2, 1000000}, {left + 2, -900000}});
  }
  // The closing corners lie 5 dots below the teeth's bottoms and run back to x 0.
  comb.insert(comb.end(), {{comb.back().x, -900005}, {0, -900005}});
  d.clip(std::move(comb));
  for (int i = 0; i < 10; ++i) d.line(pens[0], 2, {d.anywhere(), d.anywhere()});
  return {d.take()};
}

std::vector<Page> photo_pages(int width, int height) {
  // The Photo is shared with the row callback below, which keeps it alive for as long as the image
  // is.
  auto photo = std::make_shared<const Photo>(width, height);
  auto image = std::make_shared<RasterImage>();
  image->kind = RasterImage::Kind::rgba;
  image->width = width;
  image->height = height;
  image->row_bytes = width * 4;
  // Rows are made only when the consumer asks for them, so this function never holds the whole
  // picture.
  image->make_rows = [photo](int first, int count, std::uint8_t* out) { photo->rows(first, count, out); };
  Primitive p;
  p.kind = Primitive::Kind::image;
  p.style.color = 0xFF000000;
  // With picture() translating by y - height + 1, a point at (0, height - 1) makes the PostScript
  // picture cover y 0 to height, its first row at the top.
  p.points = {{0, height - 1}};
  p.image = std::move(image);
  Page page;
  page.primitives.push_back(std::move(p));
  return {page};
}

// PostScript ----------------------------------------------------------------------------------

namespace {

struct File {
  // Opens in binary for writing, truncating any existing file; a failure throws with the path in
  // the message.
  explicit File(const std::string& path) : f(std::fopen(path.c_str(), "wb")) {
    if (!f) throw std::runtime_error(path + ": cannot be written");
  }
  ~File() {
    if (f) std::fclose(f);
  }
  std::FILE* f;
};

// Emits one subpath, the first point with m and the rest with l, the short names the prolog binds
// to moveto and lineto; closed adds closepath.
void path(std::FILE* f, const std::vector<DevicePoint>& points, bool closed) {
  const char* verb = "m";
  for (const DevicePoint& p : points) {
    std::fprintf(f, "%d %d %s ", p.x, p.y, verb);
    verb = "l";
  }
  std::fputs(closed ? "closepath\n" : "\n", f);
}

// The picture's rows as raw RGB, and the program that draws them with the top-left pixel at the
// primitive's point.
void picture(std::FILE* f, const Primitive& p, const std::string& data) {
  const RasterImage& image = *p.image;
  if (image.kind != RasterImage::Kind::rgba) throw std::runtime_error("only RGB pictures are written as PostScript");
  {
    // The data file is closed at the end of this block, before the program line that names it is
    // written.
    File out(data);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(image.row_bytes)), rgb(static_cast<std::size_t>(image.width) * 3);
    for (int y = 0; y < image.height; ++y) {
      // One row at a time through copy_rows, so only one row of the picture is held here.
      image.copy_rows(y, 1, rgba.data());
      for (std::size_t x = 0; x < static_cast<std::size_t>(image.width); ++x)
        std::copy_n(rgba.data() + 4 * x, 3, rgb.data() + 3 * x);
      if (std::fwrite(rgb.data(), 1, rgb.size(), out.f) != rgb.size()) throw std::runtime_error(data + ": cannot be written");
    }
  }
  // Scales the unit square to width by height dots and maps the data with a matrix that flips y,
  // so the first row is drawn at the top; colorimage reads width times height times 3 bytes from
  // the file as one interleaved source.
  std::fprintf(f, "gsave %d %d translate %d %d scale %d %d 8 [%d 0 0 -%d 0 %d] (%s) (r) file false 3 colorimage grestore\n",
               p.points[0].x, p.points[0].y - image.height + 1, image.width, image.height, image.width, image.height,
               image.width, image.height, image.height, data.c_str());
}

}  // namespace

void write_postscript(const std::vector<Page>& pages, int width, int height, double dpi, const std::string& program,
                      const std::string& data_stem) {
  File out(program);
  std::FILE* f = out.f;
  // At 72 points an inch and 720 dpi a dot is 0.1 points, so a page 16800 dots wide is 1680
  // points.
  const double points_per_dot = 72.0 / dpi;
  std::fprintf(f, "%%!PS-Adobe-3.0\n<< /PageSize [%.4f %.4f] >> setpagedevice\n", width * points_per_dot, height * points_per_dot);
  std::fprintf(f, "/m /moveto load def /l /lineto load def\n0 setlinecap 0 setlinejoin\n");
  int pictures = 0;
  for (const Page& page : pages) {
    // Scaling once per page lets every coordinate below be written in dots.
    std::fprintf(f, "gsave %.6f dup scale\n", points_per_dot);
    const ClipRegion* clip = nullptr;
    for (const Primitive& p : page.primitives) {
      // Clip changes are found by pointer, so a run of primitives sharing one ClipRegion gets one
      // clipped gsave; grestore drops the old clip first, as PostScript's clip can only shrink the
      // region.
      if (p.style.clip.get() != clip) {
        if (clip) std::fputs("grestore\n", f);
        clip = p.style.clip.get();
        if (clip) {
          std::fputs("gsave newpath\n", f);
          // All contours go into one path, which clip intersects with the current region; newpath
          // then empties the path for the primitives.
          for (const Contour* c : clip->contours()) path(f, *c, true);
          std::fputs("clip newpath\n", f);
        }
      }
      const std::uint32_t c = p.style.color;
      // Host colours are 0xAARRGGBB; red, green and blue each become 0 to 1, and alpha is not
      // written.
      std::fprintf(f, "%.3f %.3f %.3f setrgbcolor ", (c >> 16 & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c & 0xFF) / 255.0);
      switch (p.kind) {
        // A square 4 dots on a side whose corner is 1 dot left of the point and 2 dots below it.
        case Primitive::Kind::dot: std::fprintf(f, "%d %d 4 4 rectfill\n", p.points[0].x - 1, p.points[0].y - 2); break;
        case Primitive::Kind::polygon:
          path(f, p.points, true);
          std::fputs("fill\n", f);
          break;
        case Primitive::Kind::line:
          // Each segment on its own with square-cut ends, as the host sends them.
          std::fprintf(f, "%g setlinewidth\n", p.line_width);
          // n points give n - 1 strokes, so a line of fewer than two points draws nothing.
          for (std::size_t i = 0; i + 1 < p.points.size(); ++i) {
            path(f, {p.points[i], p.points[i + 1]}, false);
            std::fputs("stroke\n", f);
          }
          break;
        case Primitive::Kind::image:
        // Pictures are numbered from 1 across all pages, so the first data file is data_stem +
        // "1".
        case Primitive::Kind::shared_image: picture(f, p, data_stem + std::to_string(++pictures)); break;
        case Primitive::Kind::clear: break;
      }
    }
    // Closes a clip still open at the end of the page, so the page's gsave is matched before
    // showpage.
    if (clip) std::fputs("grestore\n", f);
    std::fputs("grestore showpage\n", f);
  }
}

}  // namespace bench
