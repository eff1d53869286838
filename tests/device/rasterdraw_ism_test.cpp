// The shared-image renderer: the chunks it asks for, the request it fills in each mode, the rows it
// puts, the transparency rules, the serial, the failures of the image source and its own errors.
#include "draw_fixture.h"

namespace {

// Host colours: byte 0 blue, 1 green, 2 red, 3 alpha. The page holds red, green, blue, alpha.
constexpr std::uint32_t red = 0xFFFF0000u, black = 0xFF000000u, white = 0xFFFFFFFFu;

using Source = TV_Picture_Source;

// Fixture whose draw passes the source's record to the shared-image renderer, with a default
// rendition unless one is given; asked_rows lists the first and last row of each request, area[1]
// and area[3], in the order made.
class Ism_Test : public Draw_Test {
 protected:
  static void draw(RASTER_Driver& device, Source& source, TV_DCI_Point corner, const TV_Rendition& rendition = {}) {
    raster_plotter_draw_dci_ism_image(&device, rendition, corner, &source.record());
  }
  // The rows each request asked for, in order.
  static std::vector<std::pair<int, int>> asked_rows(const Source& source) {
    std::vector<std::pair<int, int>> rows;
    for (const auto& r : source.requests()) rows.emplace_back(r.request.area[1], r.request.area[3]);
    return rows;
  }
};

// Pixel function that serves red for every position.
std::uint32_t all_red(int, int) { return red; }

// The cases fit a chunk budget of 524288 bytes: 131 rows of 4000 bytes make 524000, and 132 would
// exceed it. Rows are padded to four bytes, and the 8- and 2-bit modes both take a byte a pixel,
// so 10 wide is 12 bytes and 43690 rows fill a chunk (524280), leaving row 0 for a second. At 1
// bit, 10 wide pads to 4 bytes, so 131072 rows make exactly 524288; 33 wide pads to 8.
TEST_F(Ism_Test, AsksForChunksTopRowsFirstAndHandsEveryBlockBack) {
  struct Case {
    const char* name;
    int color_system;
    long background;
    int width, height;
    std::vector<std::pair<int, int>> rows;  // asked for, relative to the source's y0
  };
  // Chunks go from the top rows down: the first holds the highest rows, 169 to 299, and the last
  // reaches row 0 with the remainder, 38 rows here.
  const Case cases[] = {
      {"32 bits, 4000 bytes a row: 131 rows a chunk", 1, 0, 1000, 300, {{169, 299}, {38, 168}, {0, 37}}},
      {"32 bits, one chunk", 1, 0, 1000, 100, {{0, 99}}},
      {"8 bits, 10 wide: 12 bytes a row", 0, 0, 10, 43691, {{1, 43690}, {0, 0}}},
      {"2 bits, 10 wide: 12 bytes a row", 2, 0, 10, 43691, {{1, 43690}, {0, 0}}},
      {"1 bit, 10 wide: 4 bytes a row", 2, 0xFFFFFF, 10, 131073, {{1, 131072}, {0, 0}}},
      {"1 bit, 33 wide: 8 bytes a row", 2, 0xFFFFFF, 33, 65537, {{1, 65536}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RASTER_Driver& device = page(c.color_system, c.background);
    Source source(c.width, c.height, all_red);
    // The origin moves every area: x runs from -7 to -7 + width - 1 and the rows are offset by 50.
    source.set_origin(-7, 50);
    TV_Smart_Pointer<TV_Contour_Set_Data> clip(new TV_Contour_Set_Data);
    clip->add_contour({{-1e6f, -1e6f, 0}, {1e6f, -1e6f, 0}, {1e6f, 1e6f, 0}});
    TV_Rendition rendition;
    if (c.background) rendition.clip_contour = clip.get();  // the 1-bit request needs a clip
    draw(device, source, {0, 0, 0}, rendition);

    std::vector<std::pair<int, int>> expected;
    for (auto [y0, y1] : c.rows) expected.emplace_back(50 + y0, 50 + y1);
    EXPECT_EQ(asked_rows(source), expected);
    ASSERT_EQ(source.requests().size(), c.rows.size());
    for (std::size_t k = 0; k < c.rows.size(); ++k) {
      const TV_Image_Request& r = source.requests()[k].request;
      // chunk_number counts from 1 to chunk_count, area_again repeats area, chunk_reply stays
      // zeroed, and busy is 1 while the source serves the request.
      EXPECT_EQ(r.chunk_count, c.rows.size());
      EXPECT_EQ(r.chunk_number, k + 1);
      EXPECT_EQ(r.area[0], -7);
      EXPECT_EQ(r.area[2], -7 + c.width - 1);
      EXPECT_EQ(std::vector<int>(r.area, r.area + 4), std::vector<int>(r.area_again, r.area_again + 4));
      EXPECT_EQ(std::vector<int>(r.chunk_reply, r.chunk_reply + 3), std::vector<int>(3, 0));
      EXPECT_EQ(source.requests()[k].busy, 1);
    }
    // Every get is followed by the release of its block, with the busy flag cleared.
    ASSERT_EQ(source.events().size(), 2 * c.rows.size());
    // Gets and releases alternate, each release returns the block just got with busy already 0,
    // and no block stays outstanding.
    for (std::size_t k = 0; k < c.rows.size(); ++k) {
      EXPECT_EQ(source.events()[2 * k].kind, Source::Event::Get);
      EXPECT_EQ(source.events()[2 * k + 1].kind, Source::Event::Release);
      EXPECT_EQ(source.events()[2 * k + 1].block, source.events()[2 * k].block);
      EXPECT_EQ(source.events()[2 * k + 1].busy, 0);
    }
    EXPECT_EQ(source.outstanding_blocks(), 0);
    EXPECT_EQ(source.record().busy, 0);
    EXPECT_TRUE(source.faults().empty());
  }
}

// Layout and depth by mode: RGB is layout 3 at 32 bits, clipped or not; bitonal on white with a
// clip and no transparency is layout 0 at 1 bit; any other bitonal is layout 1 at 2 bits; palette
// is layout 1 at 8 bits. The 2- and 8-bit modes advance the serial twice, the others once.
TEST_F(Ism_Test, FillsTheRequestOfEachMode) {
  struct Case {
    const char* name;
    int color_system;
    long background;
    bool clip;
    std::uint8_t transparent_flag;
    std::int32_t layout;
    std::uint16_t bits;
    std::array<std::uint8_t, 3> background_slot, transparent_slot, foreground_slot;  // first three bytes
    std::vector<std::uint8_t> palette;  // the first entries
    int serial_steps;
  };
  // m_background 0x00332211 gives the default background slot 0x11, 0x22, 0x33; the source's
  // foreground 0x145, 0x66, 0x77 gives 0x45, 0x66, 0x77.
  const Case cases[] = {
      {"RGB", 1, 0x332211, false, 0, 3, 32, {0x11, 0x22, 0x33}, {42, 78, 87}, {0x45, 0x66, 0x77}, {}, 1},
      {"RGB, clipped", 1, 0x332211, true, 0, 3, 32, {0x11, 0x22, 0x33}, {42, 78, 87}, {0x45, 0x66, 0x77}, {}, 1},
      {"bitonal, white, clipped: 1 bit", 2, 0x332211, true, 0, 0, 1, {0, 0, 0x33}, {0, 0, 87}, {1, 0, 0x77},
       {255, 255, 255, 0, 0, 0}, 1},
      {"bitonal, white, transparent: 2 bits", 2, 0x332211, true, 1, 1, 2, {2, 0, 0x33}, {0, 0, 87}, {1, 0, 0x77},
       {255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255}, 2},
      {"bitonal, white: 2 bits", 2, 0x332211, false, 0, 1, 2, {2, 0, 0x33}, {0, 0, 87}, {1, 0, 0x77},
       {255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255}, 2},
      {"bitonal, black, clipped: 2 bits", 2, 0, true, 0, 1, 2, {1, 0, 0}, {0, 0, 87}, {2, 0, 0x77},
       {255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255}, 2},
      {"palette", 0, 0x332211, false, 0, 1, 8, {0, 0, 0x33}, {254, 0, 87}, {0xA7, 0, 0x77}, {}, 2},
  };
  // In the bitonal and palette modes the first byte of a slot is an index: on white the background
  // is 2 and the foreground 1, on black the reverse. The palette foreground takes 0xA7, the low
  // byte of color_index 0x3A7, and its transparent slot 254. Bitonal tables list white then black,
  // and the 2-bit one adds two more whites.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RASTER_Driver& device = page(c.color_system, c.background);
    // The serial starts at 40, so the request shows the first step, 41.
    device.m_serial = 40;
    Source source(2, 2, all_red);
    TV_Image_Source& record = source.record();
    record.request_code = 0x1234;
    record.request_flags = 0x56789ABC;
    record.foreground[0] = 0x145;
    record.foreground[1] = 0x66;
    record.foreground[2] = 0x77;
    record.transparent = c.transparent_flag;
    record.placement.origin[0] = 2.5;
    record.placement.row[2] = -4.0;
    TV_Smart_Pointer<TV_Contour_Set_Data> clip(new TV_Contour_Set_Data);
    clip->add_contour({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
    TV_Rendition rendition;
    rendition.color_index = 0x3A7;
    if (c.clip) rendition.clip_contour = clip.get();
    draw(device, source, {0, 0, 0}, rendition);

    ASSERT_EQ(source.requests().size(), 1u);
    const auto& recorded = source.requests()[0];
    const TV_Image_Request& r = recorded.request;
    EXPECT_EQ(r.layout, c.layout);
    EXPECT_EQ(r.colour_bits, c.bits);
    EXPECT_EQ(r.request_code, 0x1234);
    // Only the low 16 bits of the source's flags pass, so 0x56789ABC becomes 0x9ABC.
    EXPECT_EQ(r.request_flags, 0x9ABC);
    EXPECT_EQ(r.word_28, 0);
    EXPECT_EQ(r.half_44, 0);
    EXPECT_EQ(r.scale, 1.0);
    EXPECT_EQ(r.placement.origin[0], 2.5);
    EXPECT_EQ(r.placement.row[2], -4.0);
    EXPECT_EQ(r.byte_98, 0);
    EXPECT_EQ(std::vector<int>(r.words_9c, r.words_9c + 3), std::vector<int>(3, 0));
    EXPECT_EQ(r.serial, 41);
    EXPECT_EQ(device.m_serial, 40 + c.serial_steps);
    const auto slot = [](const TV_Image_Slot& s) { return std::array<std::uint8_t, 3>{s.bytes[0], s.bytes[1], s.bytes[2]}; };
    EXPECT_EQ(slot(r.background), c.background_slot);
    EXPECT_EQ(slot(r.transparent), c.transparent_slot);
    EXPECT_EQ(slot(r.foreground), c.foreground_slot);
    ASSERT_NE(r.palette, nullptr);
    // The palette mode hands over the device palette as red, green, blue triples, with entry i at
    // byte 3 × i.
    if (c.color_system == 0) {
      for (int i : {0, 17, 255}) {
        const TV_Palette_Entry e = device.m_palette.entry(i);
        EXPECT_EQ(std::vector<std::uint8_t>(recorded.palette.begin() + 3 * i, recorded.palette.begin() + 3 * i + 3),
                  (std::vector<std::uint8_t>{e.red, e.green, e.blue}));
      }
    } else if (!c.palette.empty()) {
      EXPECT_EQ(recorded.palette, c.palette);
    }
    // One contour is reported only when a clip is given.
    EXPECT_EQ(r.clip_contours, c.clip ? 1 : 0);
    EXPECT_TRUE(source.faults().empty());
  }
}

TEST_F(Ism_Test, PutsBlockRowsFromTheImagesTopRowDown) {
  // A 3 x 2 picture with its lower-left corner at device (4, 2): top row black, white, red; bottom
  // row red, black, white. The top row lands on page row m_height - (2 + 1).
  const auto picture = [](int column, int row) {
    static constexpr std::uint32_t colours[2][3] = {{black, white, red}, {red, black, white}};
    return colours[row][column];
  };
  struct Case {
    const char* name;
    int color_system;
    long background;
    bool clip;
    std::uint32_t top[3], bottom[3];
  };
  const Case cases[] = {
      {"RGB: red, green, blue, alpha, black and white exchanged", 1, 0, false,
       {0xFFFFFFFFu, 0xFF000000u, 0xFF0000FFu}, {0xFF0000FFu, 0xFFFFFFFFu, 0xFF000000u}},
      {"bitonal on white, 2 bits: black and red are ink", 2, 0xFFFFFF, false, {1, 0, 1}, {1, 1, 0}},
      {"bitonal on white, clipped, 1 bit in whole rows", 2, 0xFFFFFF, true, {1, 0, 1}, {1, 1, 0}},
      {"bitonal on black, 2 bits: the nearest entry is the ink", 2, 0, false, {1, 0, 1}, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RASTER_Driver& device = page(c.color_system, c.background);
    Source source(3, 2, picture);
    source.place_at({4, 2, 0});
    TV_Smart_Pointer<TV_Contour_Set_Data> clip(new TV_Contour_Set_Data);
    clip->add_contour({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}});
    TV_Rendition rendition;
    if (c.clip) rendition.clip_contour = clip.get();
    draw(device, source, {4, 2, 0}, rendition);
    // Page rows run down from m_height: device y lands on row m_height - y, so the picture's top
    // row at device y 3 lands on m_height - 3 and the bottom row on the row below.
    const int top = device.m_height - 3;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(at(device, 4 + i, top), c.top[i]) << i;
      EXPECT_EQ(at(device, 4 + i, top + 1), c.bottom[i]) << i;
    }
    // Drawing makes this device the current output device.
    EXPECT_EQ(current_output_device(), &device);
  }

  // The palette system gets the nearest palette entries.
  RASTER_Driver& device = page(0);
  Source source(3, 2, picture);
  draw(device, source, {4, 2, 0});
  const int top = device.m_height - 3;
  const auto index_of = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (int i = 0; i < 256; ++i)
      if (device.m_palette.entry(i).red == r && device.m_palette.entry(i).green == g && device.m_palette.entry(i).blue == b) return i;
    return -1;
  };
  // Red must exist in the palette for the nearest match to be exact; both red pixels take its
  // index.
  ASSERT_GE(index_of(255, 0, 0), 0);
  EXPECT_EQ(at(device, 6, top), static_cast<std::uint32_t>(index_of(255, 0, 0)));
  EXPECT_EQ(at(device, 4, top + 1), static_cast<std::uint32_t>(index_of(255, 0, 0)));
}

TEST_F(Ism_Test, SkipsTransparentPixelsOnlyWhenTheImageIsTransparentOrClipped) {
  // Pixel 0 has the transparent key as served (red 42, green 78, blue 87), pixel 1 alpha 0, pixel 2
  // is red. The page is filled with a marker first.
  const auto picture = [](int column, int) -> std::uint32_t {
    static constexpr std::uint32_t colours[3] = {0xFF2A4E57u, 0x000000FFu, red};
    return colours[column];
  };
  constexpr std::uint32_t marker32 = 0x01020304u, marker8 = 77, drawn = 0xFFFFFFFFu;  // drawn: not the marker
  struct Case {
    const char* name;
    int color_system;
    bool clip;
    std::uint8_t flag;
    std::uint32_t stored[3];
  };
  // Pixels are skipped only with flag 1 or a clip; flag 2 counts as opaque. In RGB both the
  // key-coloured pixel and the alpha-0 pixel are then skipped, while in palette mode only the
  // alpha-0 pixel, index 254 when drawn, is skipped and the key-coloured one is still drawn.
  const Case cases[] = {
      {"RGB, opaque image: every pixel", 1, false, 0, {0xFF574E2Au, 0x00574E2Au, 0xFF0000FFu}},
      {"RGB, transparent image", 1, false, 1, {marker32, marker32, 0xFF0000FFu}},
      {"RGB, clipped", 1, true, 0, {marker32, marker32, 0xFF0000FFu}},
      {"RGB, flag 2 is not transparent", 1, false, 2, {0xFF574E2Au, 0x00574E2Au, 0xFF0000FFu}},
      {"palette, opaque image: index 254 too", 0, false, 0, {drawn, 254, drawn}},
      {"palette, transparent image: 254 is left alone", 0, false, 1, {drawn, marker8, drawn}},
      {"palette, clipped", 0, true, 0, {drawn, marker8, drawn}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RASTER_Driver& device = page(c.color_system);
    // Row m_height is where device y 0 lands, so the markers sit under the picture's only row.
    const int row = device.m_height;
    for (int i = 0; i < 3; ++i) {
      if (c.color_system == 1) device.m_raster_buffer.m_context->put32(i, row, marker32);
      if (c.color_system == 0) device.m_raster_buffer.m_context->put8(i, row, marker8);
    }
    Source source(3, 1, picture);
    source.record().transparent = c.flag;
    TV_Smart_Pointer<TV_Contour_Set_Data> clip(new TV_Contour_Set_Data);
    clip->add_contour({{-10, -10, 0}, {100, -10, 0}, {100, 100, 0}, {-10, 100, 0}});
    TV_Rendition rendition;
    if (c.clip) rendition.clip_contour = clip.get();
    draw(device, source, {0, 0, 0}, rendition);
    for (int i = 0; i < 3; ++i) {
      // For drawn pixels only a change from the marker is checked, not which index was chosen.
      if (c.stored[i] == drawn) {
        EXPECT_NE(at(device, i, row), marker8) << i;
      } else {
        EXPECT_EQ(at(device, i, row), c.stored[i]) << i;
      }
    }
  }
}

TEST_F(Ism_Test, TwoBitValuesPutInkPaperOrNothing) {
  // Served values: 1 ink, 2 and 3 paper, 0 (outside the clip) leaves the pixel.
  RASTER_Driver& device = page(2, 0xFFFFFF);
  const int row = device.m_height;
  // The pixels start as 0, 1, 0, 1, so paper over ink and a pixel left alone can both be seen.
  for (int i = 0; i < 4; ++i) device.m_raster_buffer.m_context->put1(i, row, i % 2);
  Source source(4, 1, [](int column, int) { return column % 2 ? white : black; });
  source.record().transparent = 1;  // 2 bits even with a clip
  TV_Smart_Pointer<TV_Contour_Set_Data> clip(new TV_Contour_Set_Data);
  clip->add_contour({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});  // device x -1..1
  TV_Rendition rendition;
  rendition.clip_contour = clip.get();
  draw(device, source, {0, 0, 0}, rendition);
  ASSERT_EQ(source.requests().at(0).request.colour_bits, 2);
  EXPECT_EQ(at(device, 0, row), 1u);  // black: ink
  EXPECT_EQ(at(device, 1, row), 0u);  // white: paper over ink
  EXPECT_EQ(at(device, 2, row), 0u);  // outside: left as it was
  EXPECT_EQ(at(device, 3, row), 1u);
}

// Clip points round halves upward and drop z: 2.5 gives 3, -2.5 gives -2, -0.5 gives 0, 3.49 gives
// 3 and 1.51 gives 2, and the 9 in z is lost.
TEST_F(Ism_Test, EntersTheClipContourAsRoundedPoints) {
  RASTER_Driver& device = page(1);
  Source source(1, 1, all_red);
  TV_Smart_Pointer<TV_Contour_Set_Data> clip(new TV_Contour_Set_Data);
  clip->add_contour({{2.5f, -2.5f, 9}, {-0.5f, 3.49f, 0}, {7.0f, 1.51f, 0}});
  clip->add_contour({{0, 0, 0}, {1, 0, 0}});
  TV_Rendition rendition;
  rendition.clip_contour = clip.get();
  const long live = TV_Allocation_Control::live_objects();
  draw(device, source, {0, 0, 0}, rendition);
  const auto& recorded = source.requests().at(0);
  ASSERT_NE(recorded.clip, nullptr);
  EXPECT_EQ(recorded.clip->points, (std::vector<std::int32_t>{3, -2, 0, 3, 7, 2, 0, 0, 1, 0}));
  EXPECT_EQ(recorded.request.clip_contours, 2);
  EXPECT_EQ(recorded.clip->contour_points, (std::vector<std::int32_t>{3, 2}));
  // The per-contour point counts in the request equal the clip's own counts.
  EXPECT_EQ(recorded.request.clip_contour_points, clip->contour_point_counts());
  EXPECT_EQ(TV_Allocation_Control::live_objects(), live);  // clip list and working row given back
}

// Each step adds one to the serial, wraps at the 32-bit limit and skips 0: -1 steps to 1. Palette
// mode steps twice, so -2 puts -1 in the request and ends at 1, and -1 puts 1 there and ends at 2;
// the maximum wraps to the minimum.
TEST_F(Ism_Test, TheSerialNeverBecomesZero) {
  struct Case {
    int color_system;
    std::int32_t before;
    std::int32_t in_request, after;
  };
  const Case cases[] = {
      {1, -1, 1, 1},
      {0, -2, -1, 1},
      {0, -1, 1, 2},
      {1, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(),
       std::numeric_limits<std::int32_t>::min()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    RASTER_Driver& device = page(c.color_system);
    device.m_serial = c.before;
    Source source(1, 1, all_red);
    draw(device, source, {0, 0, 0});
    EXPECT_EQ(source.requests().at(0).request.serial, c.in_request);
    EXPECT_EQ(device.m_serial, c.after);
  }
}

TEST_F(Ism_Test, SurvivesEveryFailureOfTheSource) {
  // 1000 x 300 at 32 bits: three chunks (source rows 169..299, 38..168, 0..37). With the corner at
  // device y -165, source row 169 (first chunk) lands on device y 4, row 168 (second) on y 3.
  struct Case {
    const char* name;
    std::function<void(Source&)> arrange;
    std::size_t requests, releases;
    bool first_drawn, second_drawn;
  };
  // A failed get ends the drawing, with no release for the block that never came; a block with a
  // bad status is released but not drawn; without a get function nothing is asked for; without a
  // release function every chunk is still drawn. Padded or bottom-up rows are read where they are
  // served.
  const Case cases[] = {
      {"no block at the second get", [](Source& s) { s.fail_get(2); }, 2, 1, true, false},
      {"status 1 on the second block", [](Source& s) { s.fail_status(2, 3, 0); }, 2, 2, true, false},
      {"status 2 on the first block", [](Source& s) { s.fail_status(1, 0, 1); }, 1, 1, false, false},
      {"no get function", [](Source& s) { s.record().get = nullptr; }, 0, 0, false, false},
      {"no release function", [](Source& s) { s.record().release = nullptr; }, 3, 0, true, true},
      {"rows padded apart", [](Source& s) { s.pad_rows(1000); }, 3, 3, true, true},
      {"rows stored upward", [](Source& s) { s.serve_bottom_up(true); }, 3, 3, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RASTER_Driver& device = page(1);
    Source source(1000, 300, [](int column, int row) { return 0xFF000000u | static_cast<std::uint32_t>(row) << 8 | column; });
    c.arrange(source);
    draw(device, source, {0, -165, 0});
    EXPECT_EQ(source.requests().size(), c.requests);
    std::size_t releases = 0;
    for (const auto& e : source.events()) releases += e.kind == Source::Event::Release;
    EXPECT_EQ(releases, c.releases);
    // busy is back to 0 after every outcome, and the source records no faults.
    EXPECT_EQ(source.record().busy, 0);
    EXPECT_TRUE(source.faults().empty());
    // Picture row 299 - 169 = 130 (first chunk) and 131 (second), green byte = row, red = column.
    EXPECT_EQ(at(device, 7, device.m_height - 4), c.first_drawn ? 0xFF078200u : 0u);
    EXPECT_EQ(at(device, 7, device.m_height - 3), c.second_drawn ? 0xFF078300u : 0u);
  }
}

TEST_F(Ism_Test, ACancelBeforeAChunkEndsTheDrawingAndKeepsThePage) {
  for (const int cancel_at : {1, 2}) {
    SCOPED_TRACE(cancel_at);
    RASTER_Driver& device = page(1);
    TV_Smart_Pointer<TV_Plot_Status> status(new TV_Plot_Status);
    // cancel_at_query(n) cancels at the nth status query, made before each chunk: 1 stops before
    // any request, and 2 stops after the first chunk, whose lowest row, device y 4, is red.
    status->cancel_at_query(cancel_at);
    device.m_plot_status = status.get();
    Source source(1000, 300, all_red);
    draw(device, source, {0, -165, 0});
    device.m_plot_status = nullptr;
    EXPECT_EQ(source.requests().size(), static_cast<std::size_t>(cancel_at - 1));
    // The page image survives the cancel.
    EXPECT_NE(device.m_raster_buffer.m_image, nullptr);
    EXPECT_EQ(at(device, 0, device.m_height - 4), cancel_at == 1 ? 0u : 0xFF0000FFu);
    EXPECT_EQ(at(device, 0, device.m_height - 3), 0u);
    EXPECT_EQ(source.record().busy, 0);
  }
}

// Rows padded to four bytes must fit one chunk: 131073 pixels of 32 bits need 524292 bytes, and
// 524289 pixels of 8 bits pad to 524292, both over 524288, while zero columns or rows leave
// nothing to ask for. Nothing is asked for and the page gets no tiles.
TEST_F(Ism_Test, DrawsNothingForPicturesWithoutPixelsOrWithRowsWiderThanAChunk) {
  struct Case {
    const char* name;
    int color_system;
    int width, height;
    int x1_shift;  // moves the source's right edge
  };
  const Case cases[] = {
      {"no columns", 1, 3, 3, -3},
      {"no rows", 1, 3, 0, 0},
      {"32 bits, 131073 wide", 1, 131073, 1, 0},
      {"8 bits, 524289 wide", 0, 524289, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RASTER_Driver& device = page(c.color_system);
    Source source(c.width, c.height, all_red);
    // With a shift of -3 on a picture 3 wide, the right edge falls before the left, leaving no
    // columns.
    source.record().x1 += c.x1_shift;
    draw(device, source, {0, 0, 0});
    EXPECT_TRUE(source.requests().empty());
    EXPECT_EQ(device.m_raster_buffer.m_image->tileCount(), 0u);
  }
  // 131072 pixels of 32 bits are exactly one chunk a row.
  RASTER_Driver& device = page(1);
  Source source(131072, 2, all_red);
  draw(device, source, {0, 0, 0});
  // At exactly 524288 bytes a row still fits, so each of the two rows gets its own request.
  EXPECT_EQ(source.requests().size(), 2u);
}

TEST_F(Ism_Test, AfterACancelReleasedThePageNothingIsAskedFor) {
  RASTER_Driver& device = page(1);
  // With the page buffer released, the renderer asks for nothing, and a null source record is also
  // accepted.
  device.m_raster_buffer.release();
  Source source(2, 2, all_red);
  draw(device, source, {0, 0, 0});
  EXPECT_TRUE(source.requests().empty());
  raster_plotter_draw_dci_ism_image(&device, TV_Rendition{}, {0, 0, 0}, nullptr);
}

TEST_F(Ism_Test, ErrorsCarryTheirClassIdWhereWhatAndRevision) {
  struct Case {
    const char* name;
    int color_system;
    bool clip;
    long fail_allocation;  // 0: none
    bool severe;
    int id;
    std::u16string what;
  };
  // Colour system 3 is set after the page is made, so only the renderer sees it. With a clip the
  // first allocation is the clip list and the second the working row; without one the first is the
  // working row. Every error still leaves the serial one step on, 5 to 6, with no request made,
  // busy 0 and the live object count unchanged.
  const Case cases[] = {
      {"colour system 3", 3, false, 0, true, 102, u"Invalid color system or palette depth"},
      {"clip list", 1, true, 1, false, 100, memory_text},
      {"working row without clip", 1, false, 1, false, 100, memory_text},
      {"working row after the clip list", 1, true, 2, false, 100, memory_text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RASTER_Driver& device = page(c.color_system == 3 ? 1 : c.color_system);
    device.m_color_system = c.color_system;
    device.m_serial = 5;
    Source source(2, 2, all_red);
    TV_Smart_Pointer<TV_Contour_Set_Data> clip(new TV_Contour_Set_Data);
    clip->add_contour({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
    TV_Rendition rendition;
    if (c.clip) rendition.clip_contour = clip.get();
    const long live = TV_Allocation_Control::live_objects();
    if (c.fail_allocation) TV_Allocation_Control::fail_nth(c.fail_allocation);
    const auto step = [&] { draw(device, source, {0, 0, 0}, rendition); };
    if (c.severe) {
      expect_host_error<TV_Severe_Error>(step, c.id, u"raster_plotter_draw_dci_ism_image", c.what, draw_revision);
    } else {
      expect_host_error<TV_Error>(step, c.id, u"raster_plotter_draw_dci_ism_image", c.what, draw_revision);
    }
    TV_Allocation_Control::reset();
    EXPECT_EQ(device.m_serial, 6);
    EXPECT_TRUE(source.requests().empty());
    EXPECT_EQ(source.record().busy, 0);
    EXPECT_EQ(TV_Allocation_Control::live_objects(), live);
  }
}

}  // namespace
