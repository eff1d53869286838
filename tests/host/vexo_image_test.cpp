// The imaging library: layouts, the write context, the row reader, tiles and injected failures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vexo/vexo.h"

namespace {

using Vexo::DataModel;
using Vexo::DataModelAttributes;

std::unique_ptr<Vexo::Image> make_image(int width, int height, DataModelAttributes::BitsPerPixel bits, int count,
                                        std::uint32_t fill = 0) {
  DataModel model(DataModelAttributes::Color, bits, count);
  Vexo::ImagePixel pixel(model.pixelType());
  pixel.setValue(fill);
  return std::unique_ptr<Vexo::Image>(new Vexo::Image({width, height}, model, pixel, DataModel::TileSize256));
}

// The edge of the tiles an image of the layout keeps its pixels in.
int tile_edge_of(DataModelAttributes::BitsPerPixel bits, int count) { return make_image(1, 1, bits, count)->tileEdge(); }

std::vector<std::uint8_t> read_row(const Vexo::Image& image, int row) {
  std::unique_ptr<Vexo::RowReader> reader(image.createRowReader(image.size(), {0, row}, 0));
  Vexo::DataBuffer buffer;
  EXPECT_TRUE(reader->readRow(buffer));
  return {buffer.data(), buffer.data() + reader->rowBytes()};
}

// Each stored depth with the write context's call for it, a value to paint and the bits a value keeps.
struct WriteDepth {
  DataModelAttributes::BitsPerPixel bits;
  int count;
  void (*put)(Vexo::ImageContext&, int, int, std::uint32_t);
  std::uint32_t painted;
  std::uint32_t mask;
};
const WriteDepth write_depths[] = {
    {DataModelAttributes::Bits1, 1, [](Vexo::ImageContext& c, int x, int y, std::uint32_t v) { c.put1(x, y, static_cast<int>(v)); }, 1, 1},
    {DataModelAttributes::Bits8, 8,
     [](Vexo::ImageContext& c, int x, int y, std::uint32_t v) { c.put8(x, y, static_cast<std::uint8_t>(v)); }, 0x5A, 0xFF},
    {DataModelAttributes::Bits32, 32, [](Vexo::ImageContext& c, int x, int y, std::uint32_t v) { c.put32(x, y, v); }, 0x00C0FFEEu,
     0xFFFFFFFFu},
};

// Every pixel of the first tile (edge e) written with the depth's painted value, pixel by pixel.
void paint_first_tile(Vexo::ImageContext& context, const WriteDepth& depth, int e) {
  for (int y = 0; y < e; ++y)
    for (int x = 0; x < e; ++x) depth.put(context, x, y, depth.painted);
}

struct LayoutCase {
  const char* name;
  DataModelAttributes::BitsPerPixel bits;
  int count;
  void (*draw)(Vexo::ImageContext&);
  std::vector<std::uint8_t> row;  // row 1 of a 12-pixel-wide image, packed
};

TEST(VexoImage, WritesAndReadsEveryLayoutInPackedForm) {
  const LayoutCase cases[] = {
      {"1 bit, most significant first", DataModelAttributes::Bits1, 1,
       [](Vexo::ImageContext& c) { c.put1(0, 1, 1); c.put1(9, 1, 1); c.put1(11, 1, 7); },
       {0x80, 0x50}},
      {"8 bits", DataModelAttributes::Bits8, 8,
       [](Vexo::ImageContext& c) { c.put8(0, 1, 0xAB); c.put8(11, 1, 3); },
       {0xAB, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}},
      {"32 bits, little-endian", DataModelAttributes::Bits32, 32,
       [](Vexo::ImageContext& c) { c.put32(1, 1, 0x11223344); },
       {0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = make_image(12, 3, c.bits, c.count);
    ASSERT_TRUE(image->isValid());
    std::unique_ptr<Vexo::ImageContext> context(image->createContext(1, 4));
    ASSERT_TRUE(context);
    c.draw(*context);
    EXPECT_EQ(read_row(*image, 1), c.row);
    EXPECT_EQ(read_row(*image, 0), std::vector<std::uint8_t>(c.row.size(), 0));
  }
}

// A write of another depth than the image's lands, cut to the image's bits, at its own pixel, even
// into the tile its own depth's writes have at hand, and those go on where they should.
TEST(VexoImage, AWriteOfAnotherDepthLandsAtItsPixelCutToTheImagesBits) {
  for (const WriteDepth& image_depth : write_depths) {
    for (const WriteDepth& other : write_depths) {
      if (other.bits == image_depth.bits) continue;
      SCOPED_TRACE(std::to_string(image_depth.count) + "-bit image, " + std::to_string(other.count) + "-bit write");
      auto image = make_image(40, 4, image_depth.bits, image_depth.count);
      std::unique_ptr<Vexo::ImageContext> context(image->createContext(1, 0));
      image_depth.put(*context, 5, 2, image_depth.painted);  // the tile is now at hand
      other.put(*context, 6, 2, other.painted);
      image_depth.put(*context, 7, 2, image_depth.painted);
      other.put(*context, 9, 2, other.painted);
      EXPECT_EQ(image->pixel(5, 2), image_depth.painted);
      EXPECT_EQ(image->pixel(6, 2), other.painted & image_depth.mask);
      EXPECT_EQ(image->pixel(7, 2), image_depth.painted);
      EXPECT_EQ(image->pixel(9, 2), other.painted & image_depth.mask);
      for (int x : {4, 8, 10, 12, 24, 36}) EXPECT_EQ(image->pixel(x, 2), 0u) << x;
    }
  }
}

TEST(VexoImage, PutRowTakesThePackedFormAndDropsWhatLiesOutside) {
  auto bits = make_image(20, 2, DataModelAttributes::Bits1, 1);
  std::unique_ptr<Vexo::ImageContext> context(bits->createContext(1, 4));
  const std::uint8_t pattern[] = {0xF0, 0x0F, 0xFF};
  context->putRow(0, 14, 24, pattern);  // columns 14..19 inside, the rest beyond the right edge
  context->putRow(1, -4, 8, pattern);   // columns -4..3: only 0..3 land
  context->putRow(2, 0, 8, pattern);    // a row below the image
  context->putRow(-1, 0, 8, pattern);
  EXPECT_EQ(read_row(*bits, 0), (std::vector<std::uint8_t>{0x00, 0x03, 0xC0}));
  EXPECT_EQ(read_row(*bits, 1), (std::vector<std::uint8_t>{0x00, 0x00, 0x00}));

  auto words = make_image(3, 1, DataModelAttributes::Bits32, 32);
  std::unique_ptr<Vexo::ImageContext> words_context(words->createContext(1, 4));
  const std::uint8_t pixels[] = {1, 2, 3, 4, 5, 6, 7, 8};
  words_context->putRow(0, 2, 2, pixels);
  EXPECT_EQ(words->pixel(2, 0), 0x04030201u);
  EXPECT_EQ(words->pixel(1, 0), 0u);
}

TEST(VexoImage, SinglePixelsOutsideTheImageAreDroppedWithoutTiles) {
  auto image = make_image(10, 10, DataModelAttributes::Bits8, 8);
  std::unique_ptr<Vexo::ImageContext> context(image->createContext(1, 4));
  const int outside[][2] = {{-1, 0}, {0, -1}, {10, 0}, {0, 10}, {-100000, 5}, {5, 2147483647}};
  for (const auto& p : outside) context->put8(p[0], p[1], 9);
  EXPECT_EQ(image->tileCount(), 0u);
  context->put8(9, 9, 9);
  EXPECT_EQ(image->pixel(9, 9), 9u);
  EXPECT_EQ(image->tileCount(), 1u);
}

TEST(VexoImage, LargePagesHoldOnlyTheTilesThatWereDrawn) {
  // A roll page of 600 x 900 mm at 720 dots per inch in 32 bits a pixel: 1.7 GB if held whole.
  const int width = 17018, height = 25513;
  auto image = make_image(width, height, DataModelAttributes::Bits32, 32);
  ASSERT_TRUE(image->isValid());
  EXPECT_EQ(image->tileCount(), 0u);
  std::unique_ptr<Vexo::ImageContext> context(image->createContext(1, 4));
  for (int x = 0; x < width; ++x) context->put32(x, height / 2, 0xFFFFFF);  // one line across
  // The line costs one row of tiles of at most 16 KiB each: about 4 MiB, not the 17 MiB of 256 x 256 tiles.
  const std::size_t edge = static_cast<std::size_t>(image->tileEdge());
  ASSERT_LE(edge, 256u);
  const std::size_t across = (width + edge - 1) / edge;
  EXPECT_EQ(image->tileCount(), across);
  EXPECT_LE(image->tileBytes(), across * 16384u);
  EXPECT_EQ(image->pixel(width - 1, height / 2), 0xFFFFFFu);
  EXPECT_EQ(image->pixel(width - 1, height - 1), 0u);

  // Reading a blank row makes no tile.
  std::unique_ptr<Vexo::RowReader> reader(image->createRowReader(image->size(), {0, height - 1}, 0));
  Vexo::DataBuffer row;
  ASSERT_TRUE(reader->readRow(row));
  EXPECT_EQ(row.size(), static_cast<std::size_t>(width) * 4);
  EXPECT_EQ(image->tileCount(), across);

  image->clear();
  EXPECT_EQ(image->tileCount(), 0u);
  EXPECT_EQ(image->pixel(0, height / 2), 0u);
}

TEST(VexoImage, ATileOfOneValueHoldsNoPixelsUntilAnotherValueIsWritten) {
  struct DepthCase {
    DataModelAttributes::BitsPerPixel bits;
    int count;
    std::uint32_t painted;
    std::uint32_t other;
  };
  const DepthCase cases[] = {
      {DataModelAttributes::Bits1, 1, 1, 0},
      {DataModelAttributes::Bits8, 8, 0x5A, 0x07},
      {DataModelAttributes::Bits32, 32, 0x00C0FFEEu, 0x00000001u},
  };
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.count);
    // Two tiles across, painted whole: the first pixel by pixel, the second by rows.
    const int e = tile_edge_of(c.bits, c.count);
    ASSERT_GT(e, 8);
    auto image = make_image(2 * e, e, c.bits, c.count);
    std::unique_ptr<Vexo::ImageContext> context(image->createContext(1, 4));
    const std::vector<std::uint8_t> painted_row = [&] {
      auto words = make_image(e, 1, c.bits, c.count, c.painted);
      return read_row(*words, 0);
    }();
    for (int y = 0; y < e; ++y) {
      for (int x = 0; x < e; ++x) context->put32(x, y, c.painted);
      context->putRow(y, e, e, painted_row.data());
    }
    image->keepUniformTilesAsValues();
    EXPECT_EQ(image->tileCount(), 2u);
    EXPECT_EQ(image->tileBytes(), 0u);
    const int x = e + 5;
    context->put32(x, 7, c.painted);  // the same value keeps the tile as a value
    EXPECT_EQ(image->tileBytes(), 0u);

    context->put32(x, 7, c.other);
    EXPECT_EQ(image->pixel(x, 7), c.other);
    EXPECT_EQ(image->pixel(x - 1, 7), c.painted);
    EXPECT_EQ(image->pixel(0, e - 1), c.painted);
    EXPECT_EQ(image->tileBytes(), static_cast<unsigned>(e * e * c.count / 8)) << "only the written tile";
    std::vector<std::uint8_t> expected = painted_row;
    expected.insert(expected.end(), painted_row.begin(), painted_row.end());
    EXPECT_EQ(read_row(*image, 6), expected);
    std::unique_ptr<Vexo::Image> one_pixel = make_image(2 * e, 1, c.bits, c.count, c.painted);
    std::unique_ptr<Vexo::ImageContext> one_context(one_pixel->createContext(1, 4));
    one_context->put32(x, 0, c.other);
    EXPECT_EQ(read_row(*image, 7), read_row(*one_pixel, 0));
  }
}

// A write context keeps the tile of its last write at hand; whatever the image does to its tiles in
// the meantime (a look for tiles of one value, a write through another context, a clear) must show
// in the context's next write.
TEST(VexoImage, AWriteContextFollowsTileChangesMadeBehindIt) {
  for (const WriteDepth& c : write_depths) {
    SCOPED_TRACE(c.count);
    const int e = tile_edge_of(c.bits, c.count);
    auto image = make_image(2 * e, e, c.bits, c.count);
    std::unique_ptr<Vexo::ImageContext> a(image->createContext(1, 4));
    std::unique_ptr<Vexo::ImageContext> b(image->createContext(1, 4));

    // The tile at hand gives up its pixels to a look for tiles of one value.
    paint_first_tile(*a, c, e);
    image->keepUniformTilesAsValues();
    ASSERT_EQ(image->tileBytes(), 0u);
    c.put(*a, 2, 2, 0);
    EXPECT_EQ(image->pixel(2, 2), 0u);
    EXPECT_EQ(image->pixel(3, 3), c.painted);

    // A tile at hand as one value gets its pixels through another context.
    c.put(*a, e + 1, 0, 0);  // the fill value: the tile stays one value
    c.put(*b, e + 1, 0, c.painted);
    c.put(*a, e + 1, 0, 0);
    EXPECT_EQ(image->pixel(e + 1, 0), 0u);

    // The tile at hand is dropped by a clear.
    c.put(*a, 1, 1, c.painted);
    image->clear();
    c.put(*a, 2, 1, c.painted);
    EXPECT_EQ(image->pixel(1, 1), 0u);
    EXPECT_EQ(image->pixel(2, 1), c.painted);
  }
}

// A reader starting anywhere gives each row as the pixels read one by one: over tiles holding
// pixels, tiles of one value (joined into one run with their neighbours of that value) and tiles
// never written.
TEST(VexoImage, RowsReadFromAnyColumnMatchThePixels) {
  const std::pair<DataModelAttributes::BitsPerPixel, int> depths[] = {
      {DataModelAttributes::Bits1, 1}, {DataModelAttributes::Bits8, 8}, {DataModelAttributes::Bits32, 32}};
  for (auto [bits, count] : depths) {
    auto image = make_image(400, 70, bits, count, 0);
    const int e = image->tileEdge();
    std::unique_ptr<Vexo::ImageContext> context(image->createContext(1, 4));
    for (int y = 0; y < e; ++y)
      for (int x = 10; x < 3 * e + 5; ++x) context->put32(x, y, 1);  // whole tiles of 1 between partial ones
    image->keepUniformTilesAsValues();
    context->put32(2 * e + 3, 2, 0);  // one of them holds pixels again
    for (int x0 : {0, 3, 13, e + 1}) {
      SCOPED_TRACE(testing::Message() << count << " bits from column " << x0);
      std::unique_ptr<Vexo::RowReader> reader(image->createRowReader(image->size(), {x0, 0}, 0));
      std::unique_ptr<Vexo::Image> expected = make_image(400 - x0, 1, bits, count, 0);
      Vexo::DataBuffer row;
      for (int y = 0; y < 3; ++y) {
        std::unique_ptr<Vexo::ImageContext> expected_context(expected->createContext(1, 4));
        for (int x = x0; x < 400; ++x) expected_context->put32(x - x0, 0, image->pixel(x, y));
        ASSERT_TRUE(reader->readRow(row));
        EXPECT_EQ(std::vector<std::uint8_t>(row.data(), row.data() + reader->rowBytes()), read_row(*expected, 0));
      }
    }
  }
}

// A reader looks up the tiles of a band of rows once; writes between its rows must still show.
TEST(VexoImage, ARowReaderSeesWritesMadeBetweenItsRows) {
  auto image = make_image(256, 64, DataModelAttributes::Bits8, 8);
  const int e = image->tileEdge();
  ASSERT_TRUE(e >= 16 && e <= 64);
  std::unique_ptr<Vexo::ImageContext> context(image->createContext(1, 4));
  context->put8(1, 0, 3);
  std::unique_ptr<Vexo::RowReader> reader(image->createRowReader(image->size(), {0, 0}, 0));
  Vexo::DataBuffer row;
  ASSERT_TRUE(reader->readRow(row));
  EXPECT_EQ(row.data()[1], 3);
  context->put8(e + 2, 1, 4);  // a new tile in the band
  ASSERT_TRUE(reader->readRow(row));
  EXPECT_EQ(row.data()[e + 2], 4);
  for (int y = 0; y < e; ++y)
    for (int x = 0; x < e; ++x) context->put8(x, y, 9);
  image->keepUniformTilesAsValues();  // the first tile gives up its pixels
  ASSERT_TRUE(reader->readRow(row));
  EXPECT_EQ(row.data()[0], 9);
  EXPECT_EQ(row.data()[e - 1], 9);
  Vexo::ImagePixel seven(image->dataModel().pixelType());
  seven.setValue(7);
  image->setFillPixel(seven);
  image->clear();
  ASSERT_TRUE(reader->readRow(row));
  EXPECT_EQ(row.data()[0], 7);
  EXPECT_EQ(row.data()[e + 2], 7);
}

// A tile that gets its pixels reads as the value it held, whether its slot of tile memory is new
// or was given back by a tile of another value.
TEST(VexoImage, ANewTileReadsAsItsValueInANewOrAReusedSlot) {
  for (const WriteDepth& c : write_depths) {
    SCOPED_TRACE(c.count);
    const int e = tile_edge_of(c.bits, c.count);
    auto image = make_image(3 * e, e, c.bits, c.count);
    std::unique_ptr<Vexo::ImageContext> context(image->createContext(1, 0));
    // The first tile, painted whole, gives its slot back holding the painted value.
    paint_first_tile(*context, c, e);
    image->keepUniformTilesAsValues();
    ASSERT_EQ(image->tileBytes(), 0u);
    // The next two tiles (fill value 0) get a pixel each: one takes the slot given back, the
    // other a slot never used.
    c.put(*context, e + 1, 1, c.painted);
    c.put(*context, 2 * e + 1, 1, c.painted);
    int wrong = 0;
    for (int y = 0; y < e; ++y)
      for (int x = e; x < 3 * e; ++x) wrong += image->pixel(x, y) != ((y == 1 && x % e == 1) ? c.painted : 0u);
    EXPECT_EQ(wrong, 0);
  }
}

// Tile pixels are cut from large blocks and a tile of one value gives its slot back for the next
// tile: over more tiles than a block holds, no tile shares its pixels with another, before and
// after slots are used again and after clear.
TEST(VexoImage, TilesNeverShareTheirPixels) {
  const int width = 2048, height = 2048;  // 1,024 tiles of 64 x 64 pixels, 8 blocks
  auto image = make_image(width, height, DataModelAttributes::Bits32, 32);
  const int edge = image->tileEdge();
  std::unique_ptr<Vexo::ImageContext> context(image->createContext(1, 0));
  // Each pixel of a tile depends on the tile and the pass; a tile of one value where wanted.
  auto value = [&](int x, int y, int pass, bool one_value) {
    const auto tile = static_cast<std::uint32_t>((y / edge) * (width / edge) + x / edge);
    return one_value ? tile * 16 + static_cast<std::uint32_t>(pass) : (tile << 12 | static_cast<std::uint32_t>((y % edge) * edge + x % edge)) ^ static_cast<std::uint32_t>(pass) << 28;
  };
  auto draw = [&](int pass, int one_value_every) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) context->put32(x, y, value(x, y, pass, (x / edge + y / edge) % one_value_every == 0));
  };
  auto expect_pixels = [&](int pass, int one_value_every) {
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        wrong += image->pixel(x, y) != value(x, y, pass, (x / edge + y / edge) % one_value_every == 0);
    EXPECT_EQ(wrong, 0) << "pass " << pass;
  };
  draw(0, 2);  // half the tiles of one value
  image->keepUniformTilesAsValues();
  expect_pixels(0, 2);
  draw(1, 3);  // the tiles of one value get slots back, others give theirs up
  image->keepUniformTilesAsValues();
  expect_pixels(1, 3);
  image->clear();
  draw(2, 5);
  expect_pixels(2, 5);
}

// Small blocks of pixels written column by column, as the device draws a dot, at every place
// around a corner where four tiles meet: the writes move between two, three or four tiles, and
// every pixel must land in its own tile, in every layout.
TEST(VexoImage, BlocksAcrossTileCornersLandInTheirTiles) {
  for (const WriteDepth& c : write_depths) {
    SCOPED_TRACE(c.count);
    const int e = tile_edge_of(c.bits, c.count);
    auto image = make_image(2 * e, 2 * e, c.bits, c.count);
    std::unique_ptr<Vexo::ImageContext> context(image->createContext(1, 0));
    std::vector<std::uint32_t> expected(static_cast<std::size_t>(4 * e * e), 0);
    std::uint32_t next = 0x01234567u;
    for (int top = e - 4; top <= e; ++top) {
      for (int left = e - 4; left <= e; ++left) {
        for (int i = 0; i < 4; ++i) {
          for (int j = 0; j < 4; ++j) {
            next = next * 1664525u + 1013904223u;
            const std::uint32_t value = (next >> 7) & c.mask;
            c.put(*context, left + i, top + j, value);
            expected[static_cast<std::size_t>((top + j) * 2 * e + left + i)] = value;
          }
        }
      }
    }
    int wrong = 0;
    for (int y = 0; y < 2 * e; ++y)
      for (int x = 0; x < 2 * e; ++x) wrong += image->pixel(x, y) != expected[static_cast<std::size_t>(y * 2 * e + x)];
    EXPECT_EQ(wrong, 0);
  }
}

TEST(VexoImage, ClearMakesEveryPixelTheFillPixel) {
  auto image = make_image(4, 4, DataModelAttributes::Bits8, 8, 7);
  std::unique_ptr<Vexo::ImageContext> context(image->createContext(1, 4));
  EXPECT_EQ(image->pixel(3, 3), 7u);
  context->put8(1, 1, 200);
  Vexo::ImagePixel zero(image->dataModel().pixelType());
  zero.setToZero();
  image->setFillPixel(zero);
  image->clear();
  EXPECT_EQ(image->pixel(1, 1), 0u);
  EXPECT_EQ(image->pixel(3, 3), 0u);
}

TEST(VexoImage, RowReaderStartsAtItsOffsetAndRunsOut) {
  auto image = make_image(6, 5, DataModelAttributes::Bits8, 8);
  std::unique_ptr<Vexo::ImageContext> context(image->createContext(1, 4));
  for (int row = 0; row < 5; ++row) context->put8(2, row, static_cast<std::uint8_t>(row + 1));
  std::unique_ptr<Vexo::RowReader> reader(image->createRowReader(image->size(), {2, 3}, 0));
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->size().width, 4);
  EXPECT_EQ(reader->rowsLeft(), 2);
  Vexo::DataBuffer buffer(1);
  ASSERT_TRUE(reader->readRow(buffer));
  EXPECT_EQ(buffer.data()[0], 4);
  ASSERT_TRUE(reader->readRow(buffer));
  EXPECT_EQ(buffer.data()[0], 5);
  EXPECT_EQ(reader->rowsLeft(), 0);
  EXPECT_FALSE(reader->readRow(buffer));
  EXPECT_EQ(image->createRowReader(image->size(), {0, 5}, 0), nullptr);
}

TEST(VexoImage, KeepsItsOwnLayoutAndPaletteColours) {
  std::unique_ptr<Vexo::Image> image;
  {
    std::vector<Vexo::RgbColor> colours(256);
    colours[5] = {10, 20, 30, 0xFF};
    auto model = std::make_unique<Vexo::RgbPaletteModel>(256, colours.data());
    Vexo::ImagePixel zero(model->pixelType());
    zero.setToZero();
    image.reset(new Vexo::Image({8, 8}, *model, zero, DataModel::TileSize256));
    colours[5] = {};
  }
  auto* palette = dynamic_cast<const Vexo::RgbPaletteModel*>(&image->dataModel());
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->colourCount(), 256);
  EXPECT_EQ(palette->colour(5).green, 20);
  EXPECT_EQ(image->bitsPerPixel(), 8);
}

TEST(VexoImage, FailuresCanBeInjected) {
  Vexo::control::fail_next_image();
  EXPECT_EQ(make_image(4, 4, DataModelAttributes::Bits8, 8), nullptr);
  EXPECT_NE(make_image(4, 4, DataModelAttributes::Bits8, 8), nullptr);

  Vexo::control::make_next_image_invalid();
  auto invalid = make_image(4, 4, DataModelAttributes::Bits8, 8);
  EXPECT_FALSE(invalid->isValid());
  EXPECT_EQ(invalid->createContext(1, 4), nullptr);

  auto image = make_image(4, 4, DataModelAttributes::Bits8, 8);
  Vexo::control::fail_next_context();
  EXPECT_EQ(image->createContext(1, 4), nullptr);
  std::unique_ptr<Vexo::ImageContext> context(image->createContext(1, 4));
  EXPECT_NE(context, nullptr);
  EXPECT_EQ(Vexo::control::live_contexts(), 1);
}

TEST(VexoImage, LayoutsThatCannotBeStoredGiveInvalidImages) {
  EXPECT_FALSE(make_image(4, 4, DataModelAttributes::Bits16, 16)->isValid());
  EXPECT_FALSE(make_image(4, 4, DataModelAttributes::Bits8, 32)->isValid());
  EXPECT_FALSE(make_image(0, 4, DataModelAttributes::Bits8, 8)->isValid());
  EXPECT_FALSE(make_image(4, -1, DataModelAttributes::Bits8, 8)->isValid());
}

}  // namespace
