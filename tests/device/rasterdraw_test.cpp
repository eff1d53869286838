// The draw actions: one table per action with the colour system, the input and the stored page
// pixels; the cancel, the current output device and the errors.
#include <cmath>
#include <functional>
#include <limits>

#include "draw_fixture.h"
#include "tovik/tv_standard_draw.h"

namespace {

// Exercises the raster driver's draw actions on small test pages: dots, the over-400-dpi dot
// blocks, polytriangle strips, shared images, index, RGB and bitonal rectangles, the clear, the
// cancel and the errors these actions raise. Each test walks a table of cases and builds a fresh
// page per case through the Draw_Test fixture. It draws with call_standard_action or a
// raster_plotter_* routine, then reads page pixels back with at() and drawn(). Device y runs up
// while page rows run down, so device point (x, y) is read at page row m_height - y. Host calls
// are recorded by TV_Standard_Draw_Control, which a test resets before the action whose calls it
// counts; int_max and int_min probe coordinate overflow.
constexpr int int_max = std::numeric_limits<int>::max();
constexpr int int_min = std::numeric_limits<int>::min();

struct Dot_Case {
  const char* name;
  // 0 palette, 1 RGB, 2 bitonal, as the case names below show.
  int system;
  // Page background; the bitonal cases treat 0 as black and any other value, such as 0x000100,
  // like white.
  long background;
  bool given;            // the colour argument is given; else the rendition's colour and index
  std::uint32_t colour;  // host colour: byte 0 blue, 1 green, 2 red, 3 alpha
  // Expected page pixel at the dot: a palette byte, an RGB word in page form, or 1 for ink and 0
  // for none on a bitonal page.
  std::uint32_t stored;
};

// Traces each form: 0x1234 keeps its low byte 0x34. RGB 0xAA112233 becomes 0xAA332211 with alpha
// kept, while black and white trade places, so 0x7F000000 becomes 0x7FFFFFFF. On a bitonal page
// only black is ink over a nonzero background, and only non-black is ink over a zero one.
TEST_F(Draw_Test, DotsTakeThePixelFormOfTheColourSystem) {
  const Dot_Case cases[] = {
      {"palette: the colour's low byte", 0, 0, true, 0x1234, 0x34},
      {"palette: the rendition's index", 0, 0, false, 0x2A7, 0xA7},
      {"RGB: bytes 0 and 2 exchanged", 1, 0, true, 0xAA112233, 0xAA332211},
      {"RGB: black stored as all 255", 1, 0, false, 0x7F000000, 0x7FFFFFFF},
      {"RGB: white stored as all 0", 1, 0, true, 0x01FFFFFF, 0x01000000},
      {"bitonal on white: black is ink", 2, 0xFFFFFF, true, 0xFF000000, 1},
      {"bitonal on white: any other colour is not", 2, 0x000100, false, 0x000001, 0},
      {"bitonal on black: black is not ink", 2, 0, true, 0x000000, 0},
      {"bitonal on black: any other colour is", 2, 0, false, 0x808080, 1},
  };
  for (const Dot_Case& c : cases) {
    SCOPED_TRACE(c.name);
    RASTER_Driver& device = page(c.system, c.background);
    // Bitonal pages start as the opposite of the expected pixel (1 - 1 = 0, 1 - 0 = 1), so a
    // stored 0 differs from an untouched page.
    if (c.system == 2) fill(device, 1 - c.stored);
    TV_Rendition rendition;
    rendition.color = c.colour;
    // Index and colour share the value, so with no colour argument the palette case reads 0x2A7
    // and keeps 0xA7.
    rendition.color_index = c.colour;
    // Cleared so the check after the draw proves the action itself makes this device current.
    device.set_current_output_device(nullptr);
    device.call_standard_action<TV_Action_DCI_Dot>(rendition, TV_DCI_Point{3, 4, 0}, c.given ? &c.colour : nullptr);
    // Device point (3, 4) lands in page row m_height - 4.
    EXPECT_EQ(at(device, 3, device.m_height - 4), c.stored);
    EXPECT_EQ(current_output_device(), &device);
  }
}

// Page columns run 0..w and rows 0..h, with both ends drawable: (w, h) goes to row 0 and (0, 0) to
// row h. A point at x = -1, y = h + 1 or x = w + 1 is dropped. The clip square from (0, 0) to (4,
// 4) keeps its edge point (4, 4) and drops (5, 4).
TEST_F(Draw_Test, DotsFlipRowsStayOnThePageAndKeepToTheClip) {
  RASTER_Driver& probe = page(0);
  // The case table needs the page size before the loop, so it is read from a first page of the
  // same system.
  const int w = probe.m_width, h = probe.m_height;
  const auto clip = square_clip(0, 0, 4, 4);
  struct Case {
    TV_DCI_Point point;
    bool clipped;
    Pixels stored;
  } cases[] = {
      {{w, h, 0}, false, {{{w, 0}, 5}}},
      {{0, 0, 0}, false, {{{0, h}, 5}}},
      {{-1, 0, 0}, false, {}},
      {{0, h + 1, 0}, false, {}},
      {{w + 1, 3, 0}, false, {}},
      {{4, 4, 0}, true, {{{4, h - 4}, 5}}},
      {{5, 4, 0}, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << (c.clipped ? " clipped" : ""));
    RASTER_Driver& device = page(0);
    TV_Rendition rendition;
    if (c.clipped) rendition.clip_contour = clip.get();
    const std::uint32_t colour = 5;
    // Colour 5 is passed by pointer; an empty Pixels in a case means no pixel may change.
    raster_plotter_draw_dci_dot(&device, rendition, c.point, &colour);
    EXPECT_EQ(drawn(device), c.stored);
  }
}

// Each dot fills a 4 x 4 block whose place the table fixes: (5, 5) covers columns 4..7 and rows
// h-7..h-4. Points at the top, bottom or right edge keep a full block on the page, and a point
// left of it keeps only the columns that fall on it. int_max and int_min must not overflow into
// stray pixels.
TEST_F(Draw_Test, DotsAbove400DpiDrawBlocksOfFourByFour) {
  RASTER_Driver& probe = page(0);
  const int w = probe.m_width, h = probe.m_height;
  // Clip from (-1, -1) to (1.5, 100): of the origin block's columns 0..3 only 0 and 1 lie inside,
  // which the last case expects.
  const auto clip = square_clip(-1, -1, 1.5f, 100);
  struct Case {
    const char* name;
    TV_DCI_Point point;
    bool clipped;
    int first_column, end_column, first_row;  // columns first..end-1, rows first..first+3
  } cases[] = {
      {"at the origin", {0, 0, 0}, false, 0, 4, h - 3},
      {"at the top", {1, h, 0}, false, 0, 4, 0},
      {"at the right edge", {w, 5, 0}, false, w - 3, w + 1, h - 7},
      {"inside", {5, 5, 0}, false, 4, 8, h - 7},
      {"left of the page: only the columns on it", {-2, 5, 0}, false, 0, 2, h - 7},
      {"far left: nothing", {-10, 5, 0}, false, 0, 0, 0},
      {"below the page: held at the bottom", {5, -100, 0}, false, 4, 8, h - 3},
      {"the largest point", {int_max, int_max, 0}, false, w - 3, w + 1, 0},
      {"the smallest point", {int_min, int_min, 0}, false, 0, 0, 0},
      {"each pixel tested against the clip", {0, 0, 0}, true, 0, 2, h - 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RASTER_Driver& device = page(0);
    TV_Rendition rendition;
    if (c.clipped) rendition.clip_contour = clip.get();
    const std::uint32_t colour = 9;
    raster_plotter_draw_over400dpi_dci_dot(&device, rendition, c.point, &colour);
    EXPECT_EQ(SPMP()->reference_count(clip.get()), 1);  // the dot let go of the contour it held
    Pixels expected;
    // Builds the whole block the case names, four rows from first_row down the page.
    for (int column = c.first_column; column < c.end_column; ++column)
      for (int row = c.first_row; row < c.first_row + 4; ++row) expected[{column, row}] = 9;
    EXPECT_EQ(drawn(device), expected);
  }
}

// Edge width is dpi x factor / 10, with the factor taken as 1 when it is 0, negative or not a
// number. So 720 gives 72, and 360 with 0.5 gives 18. 1 with 0.5 gives 0.05, which is raised to 1,
// and 360 x 1e30 is held at int_max. Fill code 64 or a clip hands the strip whole to the host, and
// two points make no triangle.
TEST_F(Draw_Test, PolytrianglesAreFilledWithAnEdgeWidthOfTheResolution) {
  // Triangle 1 is wider than high, triangle 2 higher than wide.
  const TV_DCI_Point strip[] = {{0, 0, 0}, {0, 2, 0}, {3, 0, 0}, {3, 9, 0}};
  // Wide enough to hold the whole strip; its only role is to make a clip present.
  const auto clip = square_clip(-100, -100, 100, 100);
  struct Case {
    const char* name;
    int dpi;
    float factor;
    std::int32_t fill_code;
    bool clipped;
    int count;
    int host_strips;  // strips handed whole to the host
    int edge;         // edge width of the device's own fills; 0: none
  } cases[] = {
      {"720 dpi", 720, 1.0f, 0, false, 4, 0, 72},
      {"360 dpi", 360, 1.0f, 0, false, 4, 0, 36},
      {"100 dpi, factor 0 counts as 1", 100, 0.0f, 0, false, 4, 0, 10},
      {"360 dpi, factor one half", 360, 0.5f, 0, false, 4, 0, 18},
      {"negative factor counts as 1", 360, -2.0f, 0, false, 4, 0, 36},
      {"not a number counts as 1", 360, std::nanf(""), 0, false, 4, 0, 36},
      {"below 1 becomes 1", 1, 0.5f, 0, false, 4, 0, 1},
      {"beyond the integers is held at the largest", 360, 1e30f, 0, false, 4, 0, int_max},
      {"fill code 64 goes to the host", 360, 1.0f, 64, false, 4, 1, 0},
      {"a clip goes to the host", 360, 1.0f, 0, true, 4, 1, 0},
      {"two points draw nothing", 360, 1.0f, 0, false, 2, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RASTER_Driver& device = page(0);
    device.m_dpi = c.dpi;
    TV_Rendition rendition;
    rendition.width_factor = c.factor;
    rendition.fill_code = c.fill_code;
    rendition.color_index = 3;
    if (c.clipped) rendition.clip_contour = clip.get();
    // Clears the recorded host calls so only this action's calls are counted.
    TV_Standard_Draw_Control::reset();
    device.call_standard_action<TV_Action_DCI_Polytriangle>(rendition, c.count, strip);

    const auto& calls = TV_Standard_Draw_Control::calls();
    int strips = 0;
    std::vector<const TV_Standard_Draw_Call*> fills;
    for (const auto& call : calls) {
      if (call.routine == TV_Standard_Draw_Call::Polytriangle) ++strips;
      if (call.routine == TV_Standard_Draw_Call::Fill_Polygon) fills.push_back(&call);
    }
    EXPECT_EQ(strips, c.host_strips);
    if (c.edge == 0) {
      for (const auto* fill : fills) EXPECT_EQ(fill->band_lines, 64);  // only the host's own fills
      continue;
    }
    // Four points make two triangles, each drawn as one three-point fill in strip order, so its
    // first and last points keep the y of strip[i] and strip[i + 2].
    ASSERT_EQ(fills.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(fills[i]->points.size(), 3u);
      EXPECT_EQ(fills[i]->points[0].y, strip[i].y);
      EXPECT_EQ(fills[i]->points[2].y, strip[i + 2].y);
      EXPECT_EQ(fills[i]->step, 1);
      EXPECT_EQ(fills[i]->band_lines, c.edge);
      // Triangle 0 spans 3 across and 2 up, so it is wide; triangle 1 spans 3 across and 9 up, so
      // it is not.
      EXPECT_EQ(fills[i]->wide, i == 0);
      EXPECT_FALSE(fills[i]->outline_only);
    }
    EXPECT_EQ(at(device, 1, device.m_height - 1), 3u);  // the fills draw through the dot
  }
}

// Format 8 draws the source rows itself, with the point naming the top row, so the 20-row picture
// runs from device y 50 down to 31. Other formats pass the point to the host with fractions cut
// toward zero: 10.9 to 10, -0.5 to 0 and 0.2 to 0.
TEST_F(Draw_Test, ImageActionsTakeTheLowestRowForSharedImagesAndThePointOtherwise) {
  // A picture one pixel wide and 20 high; its row r from the top has blue = r + 1.
  TV_Picture_Source source(1, 20, [](int, int row) { return 0xFF000000u | static_cast<std::uint32_t>(row + 1); });
  const std::uint8_t pixels[] = {0x11, 0x22, 0x33, 0xFF};  // one pixel: blue 0x11, green 0x22, red 0x33
  struct Case {
    const char* name;
    bool floating;
    TV_Point position;
    std::int32_t format;
    TV_DCI_Point host_point;  // format other than 8: the point the host routine gets
  } cases[] = {
      {"point, format 8", false, {10, 50, 0}, TV_Image_Source_Served, {}},
      {"floating position, format 8", true, {10.9f, 50.7f, 0.2f}, TV_Image_Source_Served, {}},
      {"point, format 4", false, {10, 50, 0}, TV_Image_RGBA32, {10, 50, 0}},
      {"floating position, format 4", true, {10.9f, -0.5f, 0.2f}, TV_Image_RGBA32, {10, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An RGB page, so a stored blue of 20 reads as 0xFF140000 after bytes 0 and 2 are exchanged.
    RASTER_Driver& device = page(1, 0, 60);
    TV_Shared_Image image;
    image.format = c.format;
    // Format 8 takes its 20 rows from the source; the host format reads the one given pixel.
    image.height = c.format == TV_Image_Source_Served ? 20 : 1;
    image.width = 1;
    image.pixels = pixels;
    image.source = &source.record();
    TV_Standard_Draw_Control::reset();
    device.set_current_output_device(nullptr);
    if (c.floating) {
      device.call_standard_action<TV_Action_Image>(TV_Rendition{}, c.position, image);
    } else {
      // The integer action gets the same position cut to integers, so both paths expect the same
      // pixels.
      const TV_DCI_Point point{static_cast<int>(c.position.x), static_cast<int>(c.position.y), 0};
      device.call_standard_action<TV_Action_DCI_Image>(TV_Rendition{}, point, image);
    }
    EXPECT_EQ(current_output_device(), &device);
    const int h = device.m_height;
    if (c.format == TV_Image_Source_Served) {
      // Corner (10, 31): the picture's bottom row on device y 31, its top row on y 50.
      EXPECT_TRUE(TV_Standard_Draw_Control::calls().empty());
      EXPECT_EQ(at(device, 10, h - 31), 0xFF140000u);  // blue 20: the bottom row
      EXPECT_EQ(at(device, 10, h - 50), 0xFF010000u);  // blue 1: the top row
      EXPECT_EQ(drawn(device).size(), 20u);
    } else {
      ASSERT_EQ(TV_Standard_Draw_Control::calls().size(), 1u);
      const TV_DCI_Point got = TV_Standard_Draw_Control::calls()[0].points.at(0);
      EXPECT_EQ(std::vector<int>({got.x, got.y, got.z}),
                std::vector<int>({c.host_point.x, c.host_point.y, c.host_point.z}));
      // The pixel 0x11, 0x22, 0x33 is host colour 0xFF332211, and so page word 0xFF112233 at the
      // host point.
      EXPECT_EQ(at(device, c.host_point.x, h - c.host_point.y), 0xFF112233u);
    }
  }
  // A shared image without a source draws nothing.
  RASTER_Driver& device = page(1);
  TV_Shared_Image image;
  image.format = TV_Image_Source_Served;
  image.height = 1;
  device.call_standard_action<TV_Action_DCI_Image>(TV_Rendition{}, TV_DCI_Point{1, 1, 0}, image);
  EXPECT_TRUE(drawn(device).empty());
}

// One index case: the change and draw-to-black switches, then per pair an on flag, a compare index
// and a replacement, with -1 meaning none.
struct Index_Case {
  const char* name;
  int change, to_black;
  std::array<int, 3> convert, compare, swap;
  std::vector<std::uint8_t> stored;  // the rectangle's four pixels, row by row
};

// Source row 0 (0, 5) goes to device y 5 and row 1 (9, 7) to y 4; the third byte of each row,
// 0xEE, lies past the width and must not show. Draw to black keeps 0 and stores the low byte of
// 0x1C8, which is 200. Substitution replaces the first compare match and stops, so 5 becomes 50
// and is not matched again. With change set and no switch on, nothing is drawn.
TEST_F(Draw_Test, IndexImagesSubstituteIndexes) {
  // A 2 x 2 rectangle from corner (2, 5) to (3, 4), source rows 3 bytes apart.
  const std::uint8_t indices[] = {0, 5, 0xEE, 9, 7, 0xEE};
  const Index_Case cases[] = {
      {"no substitution", 0, 0, {1, 1, 1}, {5, 9, 7}, {1, 1, 1}, {0, 5, 9, 7}},
      {"draw to black: 0 stays", 1, 1, {1, 0, 0}, {5, -1, -1}, {1, -1, -1}, {0, 200, 200, 200}},
      {"pairs", 1, 0, {1, 0, 0}, {5, 9, -1}, {50, 90, -1}, {0, 50, 90, 7}},
      {"the first matching pair wins and ends the search", 1, 0, {0, 0, 1}, {5, 5, 50}, {50, 60, 70}, {0, 50, 9, 7}},
      {"no pair is -1: index 0xFF is not 255", 1, 0, {1, 1, 1}, {-1, -1, -1}, {1, 1, 1}, {0, 5, 9, 7}},
      {"change set, neither switch: nothing drawn", 1, 0, {0, 0, 0}, {5, 9, 7}, {1, 1, 1}, {44, 44, 44, 44}},
  };
  for (const Index_Case& c : cases) {
    SCOPED_TRACE(c.name);
    RASTER_Driver& device = page(0);
    // Pixels the action does not write keep 44, which lets the last check count exactly the
    // written ones.
    fill(device, 44);
    device.m_change_color = c.change;
    device.m_draw_to_black = c.to_black;
    // Only its low byte, 200, reaches the 8-bit page.
    device.m_black_index = 0x1C8;
    for (int k = 0; k < 3; ++k) {
      device.m_convert_color[k] = c.convert[k];
      device.m_compare_index[k] = c.compare[k];
      device.m_swap_index[k] = c.swap[k];
    }
    device.call_standard_action<TV_Action_Index8_Image>(TV_Rendition{}, TV_DCI_Point{2, 5, 0}, TV_DCI_Point{3, 4, 0}, 3,
                                                        indices);
    const int h = device.m_height;
    const std::vector<std::uint8_t> stored = {
        static_cast<std::uint8_t>(at(device, 2, h - 5)), static_cast<std::uint8_t>(at(device, 3, h - 5)),
        static_cast<std::uint8_t>(at(device, 2, h - 4)), static_cast<std::uint8_t>(at(device, 3, h - 4))};
    EXPECT_EQ(stored, c.stored);
    // The pixels that differ from 44 must be exactly the rectangle's changed ones, so nothing
    // beyond it is written.
    EXPECT_EQ(drawn(device, 44).size(), static_cast<std::size_t>(std::count_if(
                                            c.stored.begin(), c.stored.end(), [](std::uint8_t v) { return v != 44; })));
  }
}

// One RGB case: row bytes, switches, pair flags, and per pair a compare colour and a replacement
// colour.
struct Rgb_Case {
  const char* name;
  int row_bytes;
  int change, to_black;
  std::array<int, 3> convert;
  std::array<std::array<std::uint8_t, 3>, 3> compare, swap;  // red, green, blue
  std::vector<std::uint32_t> stored;                           // the first row, from column 2 on
};

// In page form the four source pixels are 0x44332211, black 0x80FFFFFF, white 0x01000000 and
// 0x40302010, and every case keeps alpha. Row bytes 0 mean the rectangle's width of two pixels, 12
// mean three pixels though the rectangle is two wide, and 3 leave no whole pixel. Pairs match red,
// green, blue, and the first matching pair that is on wins. So ink 0x11, 0x22, 0x33 becomes green
// 0x4400FF00, or blue 0x44FF0000 when only pair 1 is on.
TEST_F(Draw_Test, RgbImagesStoreThePageFormAndSubstituteColours) {
  // One row from corner (2, 0) to (3, 0); source pixels blue, green, red, alpha.
  const std::uint8_t pixels[] = {0x33, 0x22, 0x11, 0x44,  0, 0, 0, 0x80,  255, 255, 255, 0x01,  0x10, 0x20, 0x30, 0x40};
  const std::array<std::uint8_t, 3> none{};
  const std::array<std::uint8_t, 3> ink{0x11, 0x22, 0x33}, green{0, 0xFF, 0}, blue{0, 0, 0xFF}, black{0, 0, 0},
      white{255, 255, 255};
  // A word no case stores, marking the pixels left untouched.
  constexpr std::uint32_t marker = 0x05050505;
  const Rgb_Case cases[] = {
      {"row bytes 0: the rectangle's width", 0, 0, 0, {}, {}, {}, {0x44332211, 0x80FFFFFF, marker}},
      {"row bytes 12: three pixels a row", 12, 0, 0, {}, {}, {}, {0x44332211, 0x80FFFFFF, 0x01000000, marker}},
      {"row bytes 3: no pixel", 3, 0, 0, {}, {}, {}, {marker}},
      {"draw to black: white too", 12, 1, 1, {1, 0, 0}, {ink, none, none}, {green, none, none},
       {0x44FFFFFF, 0x80FFFFFF, 0x01FFFFFF}},
      {"a pair replaces its compare colour", 12, 1, 0, {1, 0, 0}, {ink, none, none}, {green, none, none},
       {0x4400FF00, 0x80FFFFFF, 0x01000000}},
      {"the first matching pair wins and ends the search", 12, 1, 0, {1, 1, 1}, {ink, ink, green},
       {green, blue, white}, {0x4400FF00, 0x80FFFFFF, 0x01000000}},
      {"a pair that is off does not count", 12, 1, 0, {0, 1, 0}, {ink, ink, none}, {green, blue, none},
       {0x44FF0000, 0x80FFFFFF, 0x01000000}},
      {"compare black matches black, replacement black is stored black", 12, 1, 0, {0, 0, 1},
       {none, none, black}, {none, none, black}, {0x44332211, 0x80FFFFFF, 0x01000000}},
      {"compare white matches white", 12, 1, 0, {0, 0, 1}, {none, none, white}, {none, none, blue},
       {0x44332211, 0x80FFFFFF, 0x01FF0000}},
  };
  for (const Rgb_Case& c : cases) {
    SCOPED_TRACE(c.name);
    RASTER_Driver& device = page(1);
    fill(device, marker);
    device.m_change_color = c.change;
    device.m_draw_to_black = c.to_black;
    for (int k = 0; k < 3; ++k) {
      device.m_convert_color[k] = c.convert[k];
      std::copy(c.compare[k].begin(), c.compare[k].end(), device.m_compare_rgb[k]);
      std::copy(c.swap[k].begin(), c.swap[k].end(), device.m_swap_rgb[k]);
    }
    device.call_standard_action<TV_Action_RGB32_Image>(TV_Rendition{}, TV_DCI_Point{2, 0, 0}, TV_DCI_Point{3, 0, 0},
                                                       c.row_bytes, pixels);
    std::vector<std::uint32_t> stored;
    // Row m_height is device y 0, where the one source row goes.
    for (std::size_t i = 0; i < c.stored.size(); ++i) stored.push_back(at(device, 2 + static_cast<int>(i), device.m_height));
    EXPECT_EQ(stored, c.stored);
    // The row above stays untouched, since the rectangle is one row high.
    EXPECT_EQ(at(device, 2, device.m_height - 1), marker);
  }
}

// Bits 0xA0 and 0x50, read from the top bit as 1010 and 0101, fill device rows 1 and 0 across
// columns 0..3. In the renderer's own format, 3 on white and 1 on black, a set bit is stored as 1.
// Format 1 on a white page goes through the host and lands inverted.
TEST_F(Draw_Test, BitonalImagesInTheRenderersFormatGoInWholeRows) {
  const std::uint8_t bits[] = {0xA0, 0x50};
  struct Case {
    const char* name;
    long background;
    int format;
    bool host;
    std::uint32_t row1[4], row0[4];  // page pixels of device rows 1 and 0, columns 0..3
  } cases[] = {
      {"the renderer's format 3", 0xFFFFFF, 3, false, {1, 0, 1, 0}, {0, 1, 0, 1}},
      {"format 1 on a white page goes through the host", 0xFFFFFF, 1, true, {0, 1, 0, 1}, {1, 0, 1, 0}},
      {"the renderer's format 1 on black", 0, 1, false, {1, 0, 1, 0}, {0, 1, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RASTER_Driver& device = page(2, c.background);
    TV_Standard_Draw_Control::reset();
    device.call_standard_action<TV_Action_DCI_Bitonal_Image>(TV_Rendition{}, TV_DCI_Point{0, 1, 0},
                                                             TV_DCI_Point{3, 0, 0}, 1, bits, TV_Bitonal_Format{c.format, 1});
    // The host is called only on the host path.
    EXPECT_EQ(TV_Standard_Draw_Control::calls().empty(), !c.host);
    const int h = device.m_height;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(at(device, i, h - 1), c.row1[i]) << i;
      EXPECT_EQ(at(device, i, h), c.row0[i]) << i;
    }
  }
}

// With the first corner off the page nothing is drawn. With the first corner on the page, its
// pixel is drawn however far the second corner lies, and int_max or int_min there must not
// overflow. The last case expects nothing, as its name says.
TEST_F(Draw_Test, RectanglesTestOnlyTheFirstCornerAndDrawOnlyOnThePage) {
  // 64 x 64 source pixels whose bytes are all 0xFF.
  const std::vector<std::uint8_t> ones(64 * 64 * 4, 0xFF);
  struct Case {
    const char* name;
    int system;
    TV_DCI_Point a, b;
    bool drawn;  // the pixel at the first corner
  } cases[] = {
      {"index, first corner off the page", 0, {-1, 0, 0}, {3, 3, 0}, false},
      {"RGB, first corner above the page", 1, {0, 11, 0}, {3, 3, 0}, false},
      {"index, second corner far off", 0, {2, 5, 0}, {int_max, int_min, 0}, true},
      {"RGB, second corner far off", 1, {2, 5, 0}, {int_max, int_min, 0}, true},
      {"bitonal, second corner far off", 2, {2, 5, 0}, {int_max, int_min, 0}, true},
      {"RGB, second corner far up and left: its 64 columns lie off the page", 1, {2, 5, 0}, {int_min, int_max, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RASTER_Driver& device = page(c.system, 0xFFFFFF);
    // RGB rows hold 64 four-byte pixels; index and bitonal use 8 bytes a row.
    const int row_bytes = c.system == 1 ? 64 * 4 : 8;
    if (c.system == 0) device.call_standard_action<TV_Action_Index8_Image>(TV_Rendition{}, c.a, c.b, row_bytes, ones.data());
    if (c.system == 1) device.call_standard_action<TV_Action_RGB32_Image>(TV_Rendition{}, c.a, c.b, row_bytes, ones.data());
    if (c.system == 2) {
      device.call_standard_action<TV_Action_DCI_Bitonal_Image>(TV_Rendition{}, c.a, c.b, row_bytes, ones.data(),
                                                               TV_Bitonal_Format{3, 1});
    }
    const Pixels pixels = drawn(device);
    EXPECT_EQ(pixels.empty(), !c.drawn);
    // The first corner (2, 5) sits at page row m_height - 5.
    EXPECT_EQ(pixels.count({2, device.m_height - 5}), c.drawn ? 1u : 0u);
  }
}

// With a cancel pending, every action drops the page image and context yet still makes the device
// current. Afterwards, without the cancel, each action, a shared image and a clear all find no
// page.
TEST_F(Draw_Test, ACancelGivesUpThePageAndEveryLaterActionDrawsNothing) {
  const std::uint8_t bytes[64] = {1, 1, 1, 1};
  const std::function<void(RASTER_Driver&)> actions[] = {
      [](RASTER_Driver& d) { const std::uint32_t c = 1; raster_plotter_draw_dci_dot(&d, {}, {1, 1, 0}, &c); },
      [](RASTER_Driver& d) { const std::uint32_t c = 1; raster_plotter_draw_over400dpi_dci_dot(&d, {}, {1, 1, 0}, &c); },
      [](RASTER_Driver& d) {
        const TV_DCI_Point strip[] = {{0, 0, 0}, {0, 2, 0}, {3, 0, 0}};
        raster_plotter_draw_dci_polytriangle(&d, {}, 3, strip);
      },
      [&](RASTER_Driver& d) { raster_plotter_draw_rgb32_image(&d, {}, {0, 0, 0}, {1, 1, 0}, 8, bytes); },
      [&](RASTER_Driver& d) { raster_plotter_draw_index8_image(&d, {}, {0, 0, 0}, {1, 1, 0}, 2, bytes); },
      [&](RASTER_Driver& d) {
        raster_plotter_draw_dci_bitonal_image(&d, {}, {0, 0, 0}, {1, 1, 0}, 1, bytes, d.current_options().bitonal_format());
      },
  };
  for (std::size_t i = 0; i < std::size(actions); ++i) {
    SCOPED_TRACE(i);
    RASTER_Driver& device = page(1);
    // The smart pointer owns the status and the device keeps only the raw pointer, which is
    // cleared again before the status goes at the end of the pass.
    TV_Smart_Pointer<TV_Plot_Status> status(new TV_Plot_Status);
    status->request_cancel();
    device.m_plot_status = status.get();
    device.set_current_output_device(nullptr);
    actions[i](device);
    EXPECT_EQ(device.m_raster_buffer.m_image, nullptr);
    EXPECT_EQ(device.m_raster_buffer.m_context, nullptr);
    EXPECT_EQ(current_output_device(), &device);
    // With the cancel taken back, nothing finds a page to draw into.
    device.m_plot_status = nullptr;
    // Every action runs again, now with no page to draw into.
    for (const auto& action : actions) action(device);
    TV_Picture_Source source(2, 2, [](int, int) { return 0xFFFF0000u; });
    TV_Shared_Image image;
    image.format = TV_Image_Source_Served;
    image.height = 2;
    image.source = &source.record();
    device.call_standard_action<TV_Action_DCI_Image>(TV_Rendition{}, TV_DCI_Point{1, 1, 0}, image);
    // No row was asked of the source, so the image action stopped before reading it.
    EXPECT_TRUE(source.requests().empty());
    // A clear does not bring the page back.
    device.call_standard_action<TV_Action_Clear_Drawing_Buffer>();
    EXPECT_EQ(device.m_raster_buffer.m_image, nullptr);
  }
}

// For each colour system, a clear on a filled page leaves no tiles and makes the device current.
TEST_F(Draw_Test, ClearEmptiesThePageAndMarksTheDevice) {
  for (int system : {0, 1, 2}) {
    RASTER_Driver& device = page(system);
    fill(device, 1);
    device.set_current_output_device(nullptr);
    device.call_standard_action<TV_Action_Clear_Drawing_Buffer>();
    EXPECT_EQ(device.m_raster_buffer.m_image->tileCount(), 0u);
    EXPECT_EQ(current_output_device(), &device);
  }
}

// Each case must raise a severe error carrying class id 102, the routine's name, the given text
// and draw_revision. It must also free all it allocated and write no pixel. System 3 is set only
// after a page of system 1 is built, and fail_allocation 1 fails the action's first host
// allocation.
TEST_F(Draw_Test, ErrorsCarryTheirClassIdWhereWhatAndRevision) {
  const std::uint8_t bytes[16] = {};
  struct Case {
    const char* name;
    int system;           // 3: no colour system of the device
    long fail_allocation; // the nth host allocation from the action on fails
    std::function<void(RASTER_Driver&)> action;
    std::u16string where, what;
  };
  const std::uint32_t colour = 1;
  const Case cases[] = {
      {"dot", 3, 0, [&](RASTER_Driver& d) { raster_plotter_draw_dci_dot(&d, {}, {1, 1, 0}, &colour); },
       u"raster_plotter_draw_dci_dot", colour_system_text},
      {"over-400-dpi dot", 3, 0, [&](RASTER_Driver& d) { raster_plotter_draw_over400dpi_dci_dot(&d, {}, {1, 1, 0}, &colour); },
       u"raster_plotter_draw_over400dpi_dci_dot", colour_system_text},
      {"clear", 3, 0, [](RASTER_Driver& d) { raster_plotter_clear_drawing_buffer(&d); },
       u"raster_plotter_clear_drawing_buffer", colour_system_text},
      {"index image working row", 0, 1,
       [&](RASTER_Driver& d) {
         // Change is set so the index action takes the substitution path that, as the case's name
         // says, needs a working row.
         d.m_change_color = 1;
         raster_plotter_draw_index8_image(&d, {}, {0, 0, 0}, {1, 1, 0}, 2, bytes);
       },
       u"raster_plotter_draw_index8_image", memory_text},
      {"RGB image working row", 1, 1, [&](RASTER_Driver& d) { raster_plotter_draw_rgb32_image(&d, {}, {0, 0, 0}, {1, 1, 0}, 8, bytes); },
       u"raster_plotter_draw_rgb32_image", memory_text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A page needs a real system, so system 3 builds an RGB page and is set only afterwards.
    RASTER_Driver& device = page(c.system == 3 ? 1 : c.system);
    device.m_color_system = c.system;
    const long live = TV_Allocation_Control::live_objects();
    // A value of 0 leaves allocations working.
    if (c.fail_allocation) TV_Allocation_Control::fail_nth(c.fail_allocation);
    expect_host_error<TV_Severe_Error>([&] { c.action(device); }, 102, c.where, c.what, draw_revision);
    // Allocation failures are switched off before the counts are compared.
    TV_Allocation_Control::reset();
    // The live object count matches the start, so the failed action left nothing allocated.
    EXPECT_EQ(TV_Allocation_Control::live_objects(), live);
    EXPECT_TRUE(drawn(device).empty());  // nothing was written before the error
  }
}

}  // namespace
