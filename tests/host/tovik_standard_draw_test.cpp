// The standard-action table and the standard routines that draw back through a device's actions.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "tovik/tv_standard_draw.h"

namespace {

using Dots = std::map<std::pair<int, int>, std::uint32_t>;

// A device that records what its actions are asked to draw.
class Recording_Device : public TV_Renderer_Data {
 public:
  struct Rectangle_Call {
    int action;
    TV_DCI_Point a, b;
    int row_bytes;
    std::vector<std::uint8_t> first_row;
    int format;
  };

  Recording_Device() {
    set_standard_actions(false);
    set_standard_action<TV_Action_DCI_Dot>(this, &dot);
  }
  static void dot(Recording_Device* self, const TV_Rendition& rendition, const TV_DCI_Point& p, const std::uint32_t* c) {
    self->dots[{p.x, p.y}] = c ? *c : rendition.color;
    ++self->times[{p.x, p.y}];
  }
  static void rgb(Recording_Device* self, const TV_Rendition&, const TV_DCI_Point& a, const TV_DCI_Point& b, int row_bytes,
                  const std::uint8_t* pixels) {
    self->calls.push_back({97, a, b, row_bytes, {pixels, pixels + row_bytes}, 0});
  }
  static void bitonal(Recording_Device* self, const TV_Rendition&, const TV_DCI_Point& a, const TV_DCI_Point& b,
                      int row_bytes, const std::uint8_t* bits, const TV_Bitonal_Format& format) {
    const int rows = std::abs(a.y - b.y) + 1;
    self->calls.push_back({105, a, b, row_bytes, {bits, bits + row_bytes * rows}, format.format});
  }
  std::set<std::pair<int, int>> points() const {
    std::set<std::pair<int, int>> out;
    for (const auto& [p, c] : dots) out.insert(p);
    return out;
  }

  Dots dots;
  std::map<std::pair<int, int>, int> times;  // how often each dot was drawn
  std::vector<Rectangle_Call> calls;
};

std::set<std::pair<int, int>> lattice_points(int x0, int x1, int y0, int y1, bool (*in)(int, int)) {
  std::set<std::pair<int, int>> out;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (in(x, y)) out.insert({x, y});
  return out;
}

TEST(TovikStandardActions, HostActionsAreInForceUntilSwitchedOff) {
  TV_Renderer_Data renderer;
  const TV_Standard_Action& polytriangle = renderer.standard_action(TV_Action_DCI_Polytriangle);
  EXPECT_EQ(polytriangle.owner, &renderer);
  EXPECT_TRUE(polytriangle.calls(&TD_Standard_Draw_DCI_Polytriangle));
  EXPECT_EQ(polytriangle.zero, 0);
  EXPECT_EQ(polytriangle.enabled, 1);
  EXPECT_TRUE(renderer.standard_action(TV_Action_DCI_Image).calls(&TD_Standard_Draw_DCI_Image));
  EXPECT_TRUE(renderer.standard_action(TV_Action_DCI_Bitonal_Image).calls(&TD_Standard_Draw_DCI_Bitonal_Image));
  EXPECT_FALSE(renderer.standard_action(TV_Action_DCI_Dot).function);

  renderer.set_standard_actions(false);
  for (int n = 0; n < TV_Standard_Action_Count; ++n) {
    EXPECT_EQ(renderer.standard_action(n).enabled, 0);
    EXPECT_FALSE(renderer.standard_action(n).function);
  }
  EXPECT_FALSE(renderer.standard_action(-1).function);
  EXPECT_FALSE(renderer.standard_action(TV_Standard_Action_Count).function);
}

TEST(TovikStandardActions, TypedBindingCallsTheOwnerAsItsOwnClass) {
  Recording_Device device;
  const TV_Standard_Action& entry = device.standard_action(TV_Action_DCI_Dot);
  EXPECT_EQ(entry.owner, &device);
  EXPECT_TRUE(entry.calls(&Recording_Device::dot));
  EXPECT_FALSE(entry.calls(&Recording_Device::rgb));

  const std::uint32_t colour = 0x123456;
  EXPECT_TRUE(device.call_standard_action<TV_Action_DCI_Dot>(TV_Rendition{}, TV_DCI_Point{3, 4, 0}, &colour));
  EXPECT_EQ(device.dots.at({3, 4}), 0x123456u);
  EXPECT_FALSE(device.call_standard_action<TV_Action_RGB32_Image>(TV_Rendition{}, TV_DCI_Point{}, TV_DCI_Point{}, 0,
                                                                  nullptr));

  device.set_standard_action<TV_Action_DCI_Dot>(&device, &Recording_Device::dot, 0);  // bound but disabled
  EXPECT_FALSE(device.call_standard_action<TV_Action_DCI_Dot>(TV_Rendition{}, TV_DCI_Point{5, 5, 0}, &colour));
  EXPECT_EQ(device.dots.count({5, 5}), 0u);
}

// The dots a fill takes by the even-odd rule, found by casting a ray from each dot nudged a hair to
// the right and far less upward: a dot on an edge belongs to the shape on its right (or above an
// edge along x), so shapes that share an edge share none of its dots.
bool nudged_inside(const std::vector<TV_DCI_Point>& polygon, int x, int y) {
  const double px = x + 1e-4, py = y + 1e-7;
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const TV_DCI_Point a = polygon[i], b = polygon[j];
    if ((a.y > py) != (b.y > py) && px < a.x + (py - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y)) inside = !inside;
  }
  return inside;
}

std::set<std::pair<int, int>> nudged_inside_points(const std::vector<TV_DCI_Point>& polygon) {
  std::set<std::pair<int, int>> out;
  for (int y = -3; y <= 12; ++y)
    for (int x = -3; x <= 12; ++x)
      if (nudged_inside(polygon, x, y)) out.insert({x, y});
  return out;
}

TEST(TovikStandardDraw, FillTakesTheInsideAndTheDotsOnItsLeftAndBottomEdges) {
  const std::pair<const char*, std::vector<TV_DCI_Point>> cases[] = {
      {"right triangle", {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}},
      {"triangle with its apex up", {{0, 0, 0}, {4, 4, 0}, {8, 0, 0}}},
      {"triangle with its apex down", {{0, 6, 0}, {4, 2, 0}, {8, 6, 0}}},
      {"thin slanted triangle between the dots", {{0, 0, 0}, {10, 1, 0}, {10, 2, 0}}},
      {"diamond", {{5, 0, 0}, {10, 5, 0}, {5, 10, 0}, {0, 5, 0}}},
      {"concave: the notch stays empty", {{0, 0, 0}, {6, 0, 0}, {6, 6, 0}, {3, 2, 0}, {0, 6, 0}}},
      {"self-crossing bow tie", {{0, 0, 0}, {8, 6, 0}, {8, 0, 0}, {0, 6, 0}}},
      {"flat: no inside, no dots", {{0, 0, 0}, {4, 2, 0}, {8, 4, 0}}},
  };
  for (const auto& [name, polygon] : cases) {
    for (bool wide : {true, false}) {
      SCOPED_TRACE(std::string(name) + (wide ? ", rows" : ", columns"));
      Recording_Device device;
      TD_Fill_2DI_Polygon(&device, TV_Rendition{}, static_cast<int>(polygon.size()), polygon.data(), 1, 2, wide, false);
      EXPECT_EQ(device.points(), nudged_inside_points(polygon));
      for (const auto& [point, times] : device.times) EXPECT_EQ(times, 1) << point.first << "," << point.second;
    }
  }
  // Read plainly for the first case: x >= 0, y >= 0, x + y < 4.
  Recording_Device device;
  const TV_DCI_Point triangle[] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
  TD_Fill_2DI_Polygon(&device, TV_Rendition{}, 3, triangle, 1, 2, true, false);
  EXPECT_EQ(device.points(), lattice_points(-2, 6, -2, 6, [](int x, int y) { return x >= 0 && y >= 0 && x + y < 4; }));
}

TEST(TovikStandardDraw, ShapesThatShareAnEdgeDrawEachDotOnce) {
  using Shapes = std::vector<std::vector<TV_DCI_Point>>;
  const std::pair<const char*, Shapes> cases[] = {
      {"square cut along its diagonal", {{{0, 0, 0}, {7, 0, 0}, {7, 7, 0}}, {{0, 0, 0}, {7, 7, 0}, {0, 7, 0}}}},
      {"slanted shared edge", {{{0, 0, 0}, {5, 0, 0}, {3, 9, 0}, {0, 9, 0}}, {{5, 0, 0}, {10, 0, 0}, {10, 9, 0}, {3, 9, 0}}}},
      {"fan around a middle point",
       {{{5, 5, 0}, {0, 0, 0}, {10, 0, 0}}, {{5, 5, 0}, {10, 0, 0}, {10, 10, 0}}, {{5, 5, 0}, {10, 10, 0}, {0, 10, 0}},
        {{5, 5, 0}, {0, 10, 0}, {0, 0, 0}}}},
      {"strip of a line's segment", {{{0, 2, 0}, {0, 3, 0}, {11, 6, 0}}, {{0, 3, 0}, {11, 6, 0}, {11, 7, 0}}}},
  };
  for (const auto& [name, shapes] : cases) {
    for (bool wide : {true, false}) {
      SCOPED_TRACE(std::string(name) + (wide ? ", rows" : ", columns"));
      Recording_Device device;
      std::set<std::pair<int, int>> union_points;
      for (const auto& shape : shapes) {
        TD_Fill_2DI_Polygon(&device, TV_Rendition{}, static_cast<int>(shape.size()), shape.data(), 1, 64, wide, false);
        const auto points = nudged_inside_points(shape);
        union_points.insert(points.begin(), points.end());
      }
      EXPECT_EQ(device.points(), union_points);  // no gap along the shared edges
      for (const auto& [point, times] : device.times) EXPECT_EQ(times, 1) << point.first << "," << point.second;
    }
  }
}

TEST(TovikStandardDraw, OutlineAndStepTakeTheirScanLinesOnly) {
  struct Case {
    const char* name;
    std::vector<TV_DCI_Point> points;
    bool outline_only;
    bool wide;
    bool (*expected)(int, int);
  };
  const Case cases[] = {
      {"outline only", {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, true, true,
       [](int x, int y) { return (x == 0 && y >= 0 && y <= 4) || (y == 0 && x >= 0 && x <= 4) || (x >= 0 && y >= 0 && x + y == 4); }},
      {"every second row", {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}}, false, true,
       [](int x, int y) { return x >= 0 && x < 3 && (y == 0 || y == 2); }},
      {"every second column", {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}}, false, false,
       [](int x, int y) { return y >= 0 && y < 3 && (x == 0 || x == 2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recording_Device device;
    TD_Fill_2DI_Polygon(&device, TV_Rendition{}, static_cast<int>(c.points.size()), c.points.data(), c.outline_only ? 1 : 2,
                        2, c.wide, c.outline_only);
    EXPECT_EQ(device.points(), lattice_points(-2, 6, -2, 6, c.expected));
  }
}

TEST(TovikStandardDraw, FillIsExactFarFromTheOrigin) {
  Recording_Device device;
  const int far = 2147483000;
  const TV_DCI_Point points[] = {{far, -far, 0}, {far + 600, -far, 0}, {far, -far + 3, 0}};
  TD_Fill_2DI_Polygon(&device, TV_Rendition{}, 3, points, 1, 64, true, false);
  // rows 0..2 above -far hold 600, 400 and 200 points; row 3 is the apex, on the top edge
  EXPECT_EQ(device.dots.size(), 600u + 400u + 200u);
  EXPECT_EQ(device.dots.count({far + 199, -far + 2}), 1u);
  EXPECT_EQ(device.dots.count({far + 200, -far + 2}), 0u);
}

// The largest step an int can ask for, on edges as long and as flat as 32-bit coordinates allow:
// only the scan lines of the step are taken, and stepping past the last one stays in range.
TEST(TovikStandardDraw, TheLargestStepTakesOnlyItsLinesOnTheWidestEdges) {
  const int most = 2147483647;
  struct Case {
    const char* name;
    std::vector<TV_DCI_Point> polygon;
    std::size_t row_dots, column_dots;  // on row 0 (scanning rows), on column 0 (scanning columns)
  };
  const Case cases[] = {
      // Row 0 across the window, column 0 up the window.
      {"triangle over the 32-bit range", {{-most, -most, 0}, {most, -most, 0}, {0, most, 0}}, 11, 6},
      // Its lowest row, 0, across the window; column 0 holds the one point below the edge, at 0.
      {"edge across the range in one line", {{-most, 0, 0}, {most, 0, 0}, {most, 1, 0}}, 11, 1},
  };
  for (const Case& c : cases) {
    for (bool wide : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (wide ? ", rows" : ", columns"));
      Recording_Device device;
      device.current_options().set_window_origin({-4, 0});
      device.current_options().set_window_size({10, 5});
      TD_Fill_2DI_Polygon(&device, TV_Rendition{}, 3, c.polygon.data(), most, 64, wide, false);
      // The one line of the step in the window is the one at 0: row 0, or column 0.
      for (const auto& [p, colour] : device.dots) EXPECT_EQ(wide ? p.second : p.first, 0) << p.first << "," << p.second;
      EXPECT_EQ(device.dots.size(), wide ? c.row_dots : c.column_dots);
    }
  }
}

// Shapes reaching to the ends of the coordinate range are cut to the current options' window, both
// ends included, before the fill walks: only the window's dots reach the dot action.
TEST(TovikStandardDraw, FillKeepsToTheWindowOfTheCurrentOptions) {
  const int huge = 16777216, most = 2147483647;
  const std::pair<const char*, std::vector<TV_DCI_Point>> cases[] = {
      {"triangle over the coordinate range", {{-huge, -huge, 0}, {huge, -huge, 0}, {0, huge, 0}}},
      {"triangle over the 32-bit range", {{-most, -most, 0}, {most, -most, 0}, {0, most, 0}}},
      {"thin sliver across the window", {{-huge, 0, 0}, {huge, 3, 0}, {huge, 4, 0}}},
  };
  for (const auto& [name, polygon] : cases) {
    for (bool outline : {false, true}) {
      for (bool wide : {true, false}) {
        SCOPED_TRACE(std::string(name) + (wide ? ", rows" : ", columns") + (outline ? ", outline" : ""));
        Recording_Device device;
        device.current_options().set_window_origin({-4, 2});
        device.current_options().set_window_size({10, 5});
        TD_Fill_2DI_Polygon(&device, TV_Rendition{}, 3, polygon.data(), 1, 64, wide, outline);
        for (const auto& [p, c] : device.dots) {
          EXPECT_TRUE(p.first >= -4 && p.first <= 6 && p.second >= 2 && p.second <= 7) << p.first << "," << p.second;
        }
        if (!outline && polygon[0].y < 0) {
          EXPECT_EQ(device.dots.size(), 11u * 6u);  // the whole window
        }
      }
    }
  }
}

// The host's cancel check is asked between scan lines: once it says yes, the fill hands out no
// more than the rest of the line it is on.
TEST(TovikStandardDraw, FillStopsOnceTheHostHasSeenACancel) {
  for (bool outline : {false, true}) {
    SCOPED_TRACE(outline ? "outline" : "inside");
    Recording_Device device;
    device.set_cancel_check([&device] { return device.dots.size() >= 150; });
    const TV_DCI_Point square[] = {{0, 0, 0}, {0, 1000, 0}, {1000, 1000, 0}, {1000, 0, 0}};
    TD_Fill_2DI_Polygon(&device, TV_Rendition{}, 4, square, 1, 64, true, outline);
    EXPECT_GE(device.dots.size(), outline ? 1u : 150u);
    EXPECT_LE(device.dots.size(), outline ? 1001u : 1000u + 150u);
  }
}

TEST(TovikStandardDraw, PolytriangleFillsEachTriangleOfTheStrip) {
  Recording_Device device;
  const TV_DCI_Point two[] = {{0, 0, 0}, {5, 5, 0}};
  TD_Standard_Draw_DCI_Polytriangle(&device, TV_Rendition{}, 2, two);
  EXPECT_TRUE(device.dots.empty());

  // Five points: triangles (0,1,2), (1,2,3), (2,3,4) tile the shape (0,0) (6,0) (3,2) (0,2).
  const TV_DCI_Point strip[] = {{0, 0, 0}, {0, 2, 0}, {3, 0, 0}, {3, 2, 0}, {6, 0, 0}};
  TV_Rendition rendition;
  rendition.color = 0xABCDEF;
  TD_Standard_Draw_DCI_Polytriangle(&device, rendition, 5, strip);
  EXPECT_EQ(device.points(), nudged_inside_points({{0, 0, 0}, {6, 0, 0}, {3, 2, 0}, {0, 2, 0}}));
  for (const auto& [point, times] : device.times) EXPECT_EQ(times, 1) << point.first << "," << point.second;
  EXPECT_EQ(device.dots.at({1, 1}), 0xABCDEFu);

  // The host records each routine's call: the strips, then each triangle's fill of step 1 in bands
  // of 64 lines, rows scanned when the triangle is wider than high.
  const auto& calls = TV_Standard_Draw_Control::calls();
  ASSERT_EQ(calls.size(), 1u + 1u + 3u);
  EXPECT_EQ(calls[1].routine, TV_Standard_Draw_Call::Polytriangle);
  EXPECT_EQ(calls[1].points.size(), 5u);
  const bool wide[] = {true, true, true};
  for (int i = 0; i < 3; ++i) {
    const TV_Standard_Draw_Call& fill = calls[2 + i];
    EXPECT_EQ(fill.routine, TV_Standard_Draw_Call::Fill_Polygon);
    ASSERT_EQ(fill.points.size(), 3u);
    EXPECT_EQ(fill.points[0].x, strip[i].x);
    EXPECT_EQ(fill.points[2].y, strip[i + 2].y);
    EXPECT_EQ(fill.step, 1);
    EXPECT_EQ(fill.band_lines, 64);
    EXPECT_EQ(fill.wide, wide[i]);
    EXPECT_FALSE(fill.outline_only);
  }
}

// A host plotting keeps no record of the calls: a polygon can make millions of them.
TEST(TovikStandardDraw, CallsAreKeptOnlyWhileRecordingIsOn) {
  Recording_Device device;
  const TV_DCI_Point triangle[] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
  TV_Standard_Draw_Control::record_calls(false);
  TD_Standard_Draw_DCI_Polytriangle(&device, TV_Rendition{}, 3, triangle);
  EXPECT_FALSE(device.dots.empty());
  EXPECT_TRUE(TV_Standard_Draw_Control::calls().empty());
  TV_Standard_Draw_Control::record_calls(true);
  TD_Standard_Draw_DCI_Polytriangle(&device, TV_Rendition{}, 3, triangle);
  EXPECT_EQ(TV_Standard_Draw_Control::calls().size(), 2u);  // the strip and its triangle's fill
}

TEST(TovikStandardDraw, ImagesGoToTheImageActionOfTheirFormatOrDotByDot) {
  const std::uint8_t rgba[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,   // top row
                               0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};  // bottom row
  TV_Shared_Image image;
  image.width = 2;
  image.height = 2;
  image.format = TV_Image_RGBA32;
  image.pixels = rgba;

  Recording_Device dots_only;
  TD_Standard_Draw_DCI_Image(&dots_only, TV_Rendition{}, TV_DCI_Point{10, 50, 0}, image);
  EXPECT_EQ(dots_only.dots, (Dots{{{10, 50}, 0x44332211}, {{11, 50}, 0x88776655}, {{10, 49}, 0x04030201},
                                  {{11, 49}, 0x08070605}}));

  Recording_Device with_action;
  with_action.set_standard_action<TV_Action_RGB32_Image>(&with_action, &Recording_Device::rgb);
  TD_Standard_Draw_DCI_Image(&with_action, TV_Rendition{}, TV_DCI_Point{10, 50, 0}, image);
  ASSERT_EQ(with_action.calls.size(), 1u);
  EXPECT_EQ(with_action.calls[0].a.y, 50);
  EXPECT_EQ(with_action.calls[0].b.x, 11);
  EXPECT_EQ(with_action.calls[0].b.y, 49);
  EXPECT_EQ(with_action.calls[0].row_bytes, 8);
  EXPECT_TRUE(with_action.dots.empty());

  // A palette device gets the nearest palette entry of each colour.
  Recording_Device palette_device;
  palette_device.current_options().set_color_system(TV_Color_System_Palette);
  TV_Palette palette;
  palette.set_entry(9, 0x10, 0x20, 0x30);
  palette.set_entry(200, 0xFF, 0xFF, 0xFF);
  palette_device.device_options().set_palette(palette);
  image.height = 1;
  TD_Standard_Draw_DCI_Image(&palette_device, TV_Rendition{}, TV_DCI_Point{0, 0, 0}, image);
  EXPECT_EQ(palette_device.dots.at({0, 0}), 9u);
}

struct Bitonal_Case {
  int source_format;
  std::uint8_t source_bits;  // four pixels: black, not black, black, black
  int target_format;
  std::uint8_t target_bits;
};

TEST(TovikStandardDraw, BitonalImagesAreConvertedIntoTheRenderersFormat) {
  const Bitonal_Case cases[] = {
      {1, 0x40, 3, 0xB0}, {2, 0x02, 3, 0xB0}, {3, 0xB0, 1, 0x40},
      {4, 0x0D, 1, 0x40}, {1, 0x40, 1, 0x40}, {3, 0xB0, 4, 0x0D},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source_format << " to " << c.target_format);
    Recording_Device device;
    device.set_standard_action<TV_Action_DCI_Bitonal_Image>(&device, &Recording_Device::bitonal);
    device.current_options().set_bitonal_format({c.target_format, 1});
    const std::uint8_t bits[] = {c.source_bits};
    TD_Standard_Draw_DCI_Bitonal_Image(&device, TV_Rendition{}, TV_DCI_Point{5, 7, 0}, TV_DCI_Point{8, 7, 0}, 1, bits,
                                       {c.source_format, 1});
    ASSERT_EQ(device.calls.size(), 1u);
    EXPECT_EQ(device.calls[0].format, c.target_format);
    EXPECT_EQ(device.calls[0].first_row, std::vector<std::uint8_t>{c.target_bits});
    EXPECT_EQ(device.calls[0].a.x, 5);
    EXPECT_EQ(device.calls[0].b.x, 8);
  }
}

TEST(TovikStandardDraw, BitonalImagesWithoutABitonalActionAreDrawnDotByDot) {
  Recording_Device device;  // bitonal action not in force
  device.current_options().set_bitonal_format({1, 1});
  const std::uint8_t bits[] = {0x80, 0x00};  // two rows of two pixels, format 1: only the first is not black
  TD_Standard_Draw_DCI_Bitonal_Image(&device, TV_Rendition{}, TV_DCI_Point{0, 1, 0}, TV_DCI_Point{1, 0, 0}, 1, bits,
                                     {1, 1});
  EXPECT_EQ(device.dots, (Dots{{{0, 1}, 0xFFFFFF}, {{1, 1}, 0}, {{0, 0}, 0}, {{1, 0}, 0}}));

  // The host's own routine bound as the bitonal action does not call itself.
  TV_Renderer_Data host;
  host.current_options().set_bitonal_format({3, 1});
  TD_Standard_Draw_DCI_Bitonal_Image(&host, TV_Rendition{}, TV_DCI_Point{0, 0, 0}, TV_DCI_Point{1, 0, 0}, 1, bits,
                                     {1, 1});

  // An unknown format draws nothing.
  Recording_Device unknown;
  TD_Standard_Draw_DCI_Bitonal_Image(&unknown, TV_Rendition{}, TV_DCI_Point{0, 0, 0}, TV_DCI_Point{1, 0, 0}, 1, bits,
                                     {7, 1});
  EXPECT_TRUE(unknown.dots.empty());
}

}  // namespace
