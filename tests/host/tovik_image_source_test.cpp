// The image-source stand-in: the pixels it serves in each layout, the rows of a chunk, the clip,
// its records and the failures it can be told to produce.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tovik/tv_image_source.h"
#include "tovik/tv_rendition.h"

namespace {

// Host colours: byte 0 blue, 1 green, 2 red, 3 alpha.
constexpr std::uint32_t black = 0xFF000000u, white = 0xFFFFFFFFu, red = 0xFFFF0000u, teal = 0xFF106080u;

// A 3 x 2 picture: top row black, white, red; bottom row teal, red, white.
std::uint32_t small_picture(int column, int row) {
  static constexpr std::uint32_t colours[2][3] = {{black, white, red}, {teal, red, white}};
  return colours[row][column];
}

TV_Image_Slot index_slot(std::uint16_t index) { return {{static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(index >> 8), 0, 0}}; }

struct Request_Builder {
  TV_Image_Request request;
  Request_Builder(const TV_Image_Source& source, int y0, int y1, std::int32_t layout, std::uint16_t bits) {
    request.area[0] = source.x0;
    request.area[1] = y0;
    request.area[2] = source.x1;
    request.area[3] = y1;
    request.layout = layout;
    request.colour_bits = bits;
    request.placement = source.placement;
    request.transparent = {{42, 78, 87, 0}};
  }
};

// Asks for rows y0..y1 and hands back a copy of the rows (top row first, at the picture's width in
// bytes) with the block's row distance.
struct Served {
  std::vector<std::vector<std::uint8_t>> rows;
  std::int32_t row_distance = 0;
};
Served ask(TV_Picture_Source& source, TV_Image_Request& request, std::size_t row_bytes) {
  TV_Image_Source& record = source.record();
  TV_Image_Block* block = record.get(&request, record.user, &record.cookie);
  Served served;
  if (!block) return served;
  served.row_distance = block->row_distance;
  for (int i = 0; i <= request.area[3] - request.area[1]; ++i) {
    const std::uint8_t* row = block->rows + static_cast<std::ptrdiff_t>(i) * block->row_distance;
    served.rows.emplace_back(row, row + row_bytes);
  }
  record.release(block, record.user, record.cookie);
  return served;
}

const std::uint8_t white_black_palette[] = {255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255};

TEST(TovikImageSource, ServesEveryLayout) {
  // A palette of 256 whose entries 0..3 are black, white, red and a colour near teal (the rest grey).
  std::array<std::uint8_t, 768> palette{};
  palette.fill(128);
  const std::uint8_t first[] = {0, 0, 0, 255, 255, 255, 255, 0, 0, 20, 100, 120};
  std::copy(std::begin(first), std::end(first), palette.begin());

  struct Case {
    const char* name;
    std::int32_t layout;
    std::uint16_t bits;
    const std::uint8_t* palette;
    TV_Image_Slot background, transparent, foreground;
    std::size_t row_bytes;
    std::int32_t row_distance;
    std::vector<std::vector<std::uint8_t>> rows;
  };
  const Case cases[] = {
      {"words: red, green, blue, alpha", TV_Image_Layout_Words, 32, nullptr, {}, {{42, 78, 87, 0}}, {}, 12, 12,
       {{0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 255}, {0x10, 0x60, 0x80, 255, 255, 0, 0, 255, 255, 255, 255, 255}}},
      {"bytes: nearest entry", TV_Image_Layout_Bytes, 8, palette.data(), index_slot(0), index_slot(254), index_slot(7), 3, 4,
       {{0, 1, 2}, {3, 2, 1}}},
      {"two bits: the transparent index is no colour", TV_Image_Layout_Bytes, 2, white_black_palette, index_slot(2),
       index_slot(0), index_slot(1), 3, 4, {{1, 2, 1}, {1, 1, 2}}},
      {"two bits on black: the same nearest entries", TV_Image_Layout_Bytes, 2, white_black_palette, index_slot(1),
       index_slot(0), index_slot(2), 3, 4, {{1, 2, 1}, {1, 1, 2}}},
      {"one bit, most significant first", TV_Image_Layout_Bits, 1, white_black_palette, index_slot(0), index_slot(0),
       index_slot(1), 1, 4, {{0b1010'0000}, {0b1100'0000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TV_Picture_Source source(3, 2, small_picture);
    Request_Builder ask_for(source.record(), 0, 1, c.layout, c.bits);
    ask_for.request.palette = c.palette;
    ask_for.request.background = c.background;
    ask_for.request.transparent = c.transparent;
    ask_for.request.foreground = c.foreground;
    const Served served = ask(source, ask_for.request, c.row_bytes);
    EXPECT_EQ(served.row_distance, c.row_distance);
    // Source rows count upward: row 0 of the block is source row 1, the picture's top row.
    EXPECT_EQ(served.rows, c.rows);
    EXPECT_TRUE(source.faults().empty());
  }
}

TEST(TovikImageSource, ServesTheRowsOfAChunkTopRowFirstInEitherStorage) {
  // Picture of one column and ten rows; row r from the top has red = r. Source rows 100..109.
  for (const bool bottom_up : {false, true}) {
    SCOPED_TRACE(bottom_up ? "bottom up" : "top down");
    TV_Picture_Source source(1, 10, [](int, int row) { return 0xFF000000u | static_cast<std::uint32_t>(row); });  // blue = row
    source.set_origin(5, 100);
    source.serve_bottom_up(bottom_up);
    source.pad_rows(8);
    Request_Builder ask_for(source.record(), 102, 104, TV_Image_Layout_Words, 32);
    const Served served = ask(source, ask_for.request, 4);
    EXPECT_EQ(served.row_distance, bottom_up ? -12 : 12);
    // Source row 104 is picture row 5 from the top, 102 is row 7.
    const std::vector<std::vector<std::uint8_t>> rows = {{0, 0, 5, 255}, {0, 0, 6, 255}, {0, 0, 7, 255}};
    EXPECT_EQ(served.rows, rows);
    EXPECT_EQ(ask_for.request.chunk_reply[0], 3);
  }
}

// A clip list of upright teeth `apart` wide and as far apart from x `left` on, sides from y -1,000
// to 1,000, joined below.
struct Comb_List {
  std::vector<std::int32_t> points, contour_points;
  TV_Contour_Set_Data contours;  // the same contour, for the answers expected
  Comb_List(int left, int teeth, int apart) {
    for (int k = 0; k < teeth; ++k) {
      const int a = left + 2 * apart * k, b = a + apart;
      points.insert(points.end(), {a, -1000, a, 1000, b, 1000, b, -1000});
    }
    points.insert(points.end(), {points[points.size() - 2], -1005, left, -1005});
    contour_points = {static_cast<std::int32_t>(points.size() / 2)};
    std::vector<TV_Point> contour;
    for (std::size_t i = 0; i < points.size(); i += 2) {
      contour.push_back({static_cast<float>(points[i]), static_cast<float>(points[i + 1]), 0});
    }
    contours.add_contour(contour);
  }
  void enter(TV_Image_Request& request) const {
    request.clip_points = points.data();
    request.clip_contours = 1;
    request.clip_contour_points = contour_points.data();
  }
  bool inside(int x, int y) const { return contours.point_inside(static_cast<float>(x), static_cast<float>(y), 0); }
};

// A picture asked for a row at a time under a clip of 20,000 long sides, 14 of them over its
// columns: the clip is made once for all the blocks and each row of the picture costs the sides
// over it once, also when it is asked again. Every pixel follows its own request's clip list, also
// when the next request carries another.
TEST(TovikImageSource, AClipCostsEachRowOfThePictureOnceHoweverManyBlocksAskIt) {
  constexpr int width = 40, height = 30, left = 100, bottom = 200;
  TV_Picture_Source source(width, height, [](int, int) { return red; });
  source.place_at({left, bottom, 0});
  const Comb_List long_sided(-60000, 10000, 3), small(110, 2, 5);
  const auto serve_rows = [&](const Comb_List& clip) {
    for (int y = 0; y < height; ++y) {
      Request_Builder ask_for(source.record(), y, y, TV_Image_Layout_Words, 32);
      clip.enter(ask_for.request);
      const std::vector<std::uint8_t> row = ask(source, ask_for.request, 4 * width).rows.at(0);
      for (int x = 0; x < width; ++x) {
        ASSERT_EQ(row[4 * x + 3] != 0, clip.inside(left + x, bottom + y)) << x << "," << y;
      }
    }
  };
  serve_rows(long_sided);
  const long long after_first = source.clip_edges_gathered();
  EXPECT_LE(after_first, height * 20);
  serve_rows(long_sided);
  EXPECT_EQ(source.clip_edges_gathered(), after_first);
  EXPECT_EQ(source.clip_sets_made(), 1);
  serve_rows(small);
  EXPECT_EQ(source.clip_sets_made(), 2);
  EXPECT_TRUE(source.faults().empty());
  // The requests' record keeps one copy of each list however many requests carry it.
  const auto& recorded = source.requests();
  ASSERT_EQ(recorded.size(), 3u * height);
  for (std::size_t i = 1; i < recorded.size(); ++i) {
    ASSERT_NE(recorded[i].clip, nullptr);
    EXPECT_EQ(recorded[i].clip == recorded[i - 1].clip, i != 2 * height) << i;
  }
}

TEST(TovikImageSource, MarksPixelsOutsideTheClipAndClearPixelsTransparent) {
  // Picture 4 x 1 placed at device (10, 20); the clip square covers device x 11..12.
  TV_Picture_Source source(4, 1, [](int column, int) { return column == 3 ? 0x00FFFFFFu : red; });
  source.place_at({10, 20, 0});
  const std::int32_t clip_points[] = {11, 19, 12, 19, 12, 21, 11, 21};
  const std::int32_t contour_points[] = {4};
  for (const std::int32_t layout : {TV_Image_Layout_Words, TV_Image_Layout_Bytes}) {
    Request_Builder ask_for(source.record(), 0, 0, layout, layout == TV_Image_Layout_Words ? 32 : 8);
    std::array<std::uint8_t, 768> palette{};
    palette[3] = 255;  // entry 1 is red
    ask_for.request.palette = palette.data();
    ask_for.request.transparent = layout == TV_Image_Layout_Words ? TV_Image_Slot{{42, 78, 87, 9}} : index_slot(254);
    ask_for.request.clip_points = clip_points;
    ask_for.request.clip_contours = 1;
    ask_for.request.clip_contour_points = contour_points;
    if (layout == TV_Image_Layout_Words) {
      const std::vector<std::uint8_t> row = {42, 78, 87, 0, 255, 0, 0, 255, 255, 0, 0, 255, 42, 78, 87, 0};
      EXPECT_EQ(ask(source, ask_for.request, 16).rows.at(0), row);
    } else {
      EXPECT_EQ(ask(source, ask_for.request, 4).rows.at(0), (std::vector<std::uint8_t>{254, 1, 1, 254}));
    }
  }
  ASSERT_EQ(source.requests().size(), 2u);
  ASSERT_NE(source.requests()[0].clip, nullptr);
  EXPECT_EQ(source.requests()[0].clip->points, std::vector<std::int32_t>(std::begin(clip_points), std::end(clip_points)));
  EXPECT_EQ(source.requests()[0].clip->contour_points, std::vector<std::int32_t>{4});
  EXPECT_TRUE(source.faults().empty());
}

TEST(TovikImageSource, RecordsRequestsGetsAndReleasesWithCookieAndBusyFlag) {
  TV_Picture_Source source(3, 2, small_picture);
  TV_Image_Source& record = source.record();
  Request_Builder ask_for(record, 0, 0, TV_Image_Layout_Bytes, 2);
  ask_for.request.palette = white_black_palette;
  ask_for.request.chunk_number = 1;

  record.busy = 1;
  TV_Image_Block* first = record.get(&ask_for.request, record.user, &record.cookie);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(record.cookie, 1);
  EXPECT_EQ(source.outstanding_blocks(), 1);
  record.busy = 0;
  record.release(first, record.user, record.cookie);
  EXPECT_EQ(source.outstanding_blocks(), 0);

  ASSERT_EQ(source.requests().size(), 1u);
  EXPECT_EQ(source.requests()[0].request.chunk_number, 1);
  EXPECT_EQ(source.requests()[0].busy, 1);
  EXPECT_EQ(source.requests()[0].palette, std::vector<std::uint8_t>(std::begin(white_black_palette), std::end(white_black_palette)));
  ASSERT_EQ(source.events().size(), 2u);
  EXPECT_EQ(source.events()[0].kind, TV_Picture_Source::Event::Get);
  EXPECT_EQ(source.events()[1].kind, TV_Picture_Source::Event::Release);
  EXPECT_EQ(source.events()[1].block, 1);
  EXPECT_EQ(source.events()[1].busy, 0);
  EXPECT_TRUE(source.faults().empty());

  // A second release of the same block, and a release with another cookie, are faults.
  record.release(first, record.user, record.cookie);
  TV_Image_Block* second = record.get(&ask_for.request, record.user, &record.cookie);
  record.release(second, record.user, 7);
  EXPECT_EQ(source.faults(),
            (std::vector<std::string>{"release of a block that is not out", "release of block 2 with cookie 7"}));
}

TEST(TovikImageSource, RefusesRequestsItCannotServe) {
  struct Case {
    const char* name;
    int y0, y1, x1;
    std::int32_t layout;
    std::uint16_t bits;
    bool palette;
    const char* fault;
  };
  const Case cases[] = {
      {"rows above the picture", 1, 2, 2, TV_Image_Layout_Words, 32, false, "rows outside the picture: x 0..2, y 1..2"},
      {"columns beyond it", 0, 1, 3, TV_Image_Layout_Words, 32, false, "rows outside the picture: x 0..3, y 0..1"},
      {"rows upside down", 1, 0, 2, TV_Image_Layout_Words, 32, false, "rows outside the picture: x 0..2, y 1..0"},
      {"bytes of 32 bits", 0, 1, 2, TV_Image_Layout_Bytes, 32, true, "unknown layout 1 with 32 bits"},
      {"bits without a palette", 0, 1, 2, TV_Image_Layout_Bits, 1, false, "an index layout without a palette"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TV_Picture_Source source(3, 2, small_picture);
    Request_Builder ask_for(source.record(), c.y0, c.y1, c.layout, c.bits);
    ask_for.request.area[2] = c.x1;
    if (c.palette) ask_for.request.palette = white_black_palette;
    TV_Image_Source& record = source.record();
    EXPECT_EQ(record.get(&ask_for.request, record.user, &record.cookie), nullptr);
    EXPECT_EQ(source.faults(), std::vector<std::string>{c.fault});
    EXPECT_EQ(source.requests().size(), 1u);
  }
}

TEST(TovikImageSource, FailsTheGetsItIsToldTo) {
  TV_Picture_Source source(3, 2, small_picture);
  TV_Image_Source& record = source.record();
  source.fail_get(2);
  source.fail_status(3, 0, 5);
  int hooked = 0;
  source.on_get([&](const TV_Image_Request& request) { hooked += request.chunk_number; });
  Request_Builder ask_for(record, 0, 1, TV_Image_Layout_Words, 32);

  std::vector<TV_Image_Block*> blocks;
  for (std::uint16_t n = 1; n <= 3; ++n) {
    ask_for.request.chunk_number = n;
    blocks.push_back(record.get(&ask_for.request, record.user, &record.cookie));
  }
  ASSERT_NE(blocks[0], nullptr);
  EXPECT_EQ(blocks[0]->status[0] | blocks[0]->status[1], 0);
  EXPECT_EQ(blocks[1], nullptr);
  ASSERT_NE(blocks[2], nullptr);
  EXPECT_EQ(blocks[2]->status[0], 0);
  EXPECT_EQ(blocks[2]->status[1], 5);
  EXPECT_EQ(hooked, 1 + 2 + 3);
  EXPECT_EQ(source.outstanding_blocks(), 2);
  EXPECT_TRUE(source.faults().empty());
}

}  // namespace
