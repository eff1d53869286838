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

struct Fill_Case {
  const char* name;
  std::vector<TV_DCI_Point> points;
  bool outline_only;
  int step;
  bool (*expected)(int, int);
  int x0, x1, y0, y1;  // where to look for expected points
};

TEST(TovikStandardDraw, FillSetsTheWholePointsInsideAndOnTheEdges) {
  const Fill_Case cases[] = {
      {"right triangle", {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, false, 1,
       [](int x, int y) { return x >= 0 && y >= 0 && x + y <= 4; }, -2, 6, -2, 6},
      {"outline only", {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, true, 1,
       [](int x, int y) { return (x == 0 && y >= 0 && y <= 4) || (y == 0 && x >= 0 && x <= 4) || (x >= 0 && y >= 0 && x + y == 4); },
       -2, 6, -2, 6},
      {"every second scan line", {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}}, false, 2,
       [](int x, int y) { return x >= 0 && x <= 3 && (y == 0 || y == 2); }, -2, 5, -2, 5},
      {"thin slanted triangle between the dots", {{0, 0, 0}, {10, 1, 0}, {10, 2, 0}}, false, 1,
       [](int x, int y) { return (x == 0 && y == 0) || (y == 1 && x >= 5 && x <= 10) || (x == 10 && y == 2); }, -1, 11,
       -1, 3},
      {"concave: the notch stays empty", {{0, 0, 0}, {6, 0, 0}, {6, 6, 0}, {3, 2, 0}, {0, 6, 0}}, false, 1,
       [](int x, int y) {
         if (x < 0 || x > 6 || y < 0 || y > 6) return false;
         // left and right edges of the notch: from (0,6) to (3,2) and from (3,2) to (6,6)
         return 4 * std::abs(x - 3) >= 3 * (y - 2) ;
       },
       -1, 7, -1, 7},
  };
  for (const auto& c : cases) {
    for (bool wide : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (wide ? ", rows" : ", columns"));
      Recording_Device device;
      TD_Fill_2DI_Polygon(&device, TV_Rendition{}, static_cast<int>(c.points.size()), c.points.data(), c.step, 2, wide,
                          c.outline_only);
      auto expected = lattice_points(c.x0, c.x1, c.y0, c.y1, c.expected);
      if (c.step == 2 && !wide) expected = lattice_points(c.x0, c.x1, c.y0, c.y1, [](int x, int y) {
        return y >= 0 && y <= 3 && (x == 0 || x == 2);
      });
      EXPECT_EQ(device.points(), expected);
    }
  }
}

TEST(TovikStandardDraw, FillIsExactFarFromTheOrigin) {
  Recording_Device device;
  const int far = 2147483000;
  const TV_DCI_Point points[] = {{far, -far, 0}, {far + 600, -far, 0}, {far, -far + 3, 0}};
  TD_Fill_2DI_Polygon(&device, TV_Rendition{}, 3, points, 1, 64, true, false);
  // rows 0..3 above -far hold 601, 401, 201 and 1 points
  EXPECT_EQ(device.dots.size(), 601u + 401u + 201u + 1u);
  EXPECT_EQ(device.dots.count({far + 200, -far + 2}), 1u);
  EXPECT_EQ(device.dots.count({far + 201, -far + 2}), 0u);
}

TEST(TovikStandardDraw, PolytriangleFillsEachTriangleOfTheStrip) {
  Recording_Device device;
  const TV_DCI_Point two[] = {{0, 0, 0}, {5, 5, 0}};
  TD_Standard_Draw_DCI_Polytriangle(&device, TV_Rendition{}, 2, two);
  EXPECT_TRUE(device.dots.empty());

  // Five points: triangles (0,1,2), (1,2,3), (2,3,4) cover the rectangle 0..6 x 0..2.
  const TV_DCI_Point strip[] = {{0, 0, 0}, {0, 2, 0}, {3, 0, 0}, {3, 2, 0}, {6, 0, 0}};
  TV_Rendition rendition;
  rendition.color = 0xABCDEF;
  TD_Standard_Draw_DCI_Polytriangle(&device, rendition, 5, strip);
  auto expected = lattice_points(0, 6, 0, 2, [](int x, int y) { return !(x > 3 && y > 2 - (x - 3) * 2 / 3.0); });
  EXPECT_EQ(device.points(), expected);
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
