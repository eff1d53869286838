// The page image: layouts by plane code, replacement, release order and the imaging failures the
// page start reports.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "device/raster_buffer.h"

namespace {

// Three plane codes and the bits per pixel their layout must give.
struct Layout_Case {
  int codes[3];
  int bits;
};

TEST(RasterBuffer, MakesAClearedImageOfThePlaneCodesLayout) {
  // {0,0,3} gives 1 bit, {1,1,3} gives 8 and {3,3,3} gives 32. Each new image must be zeroed up to
  // its last pixel and have no tiles.
  const Layout_Case cases[] = {{{0, 0, 3}, 1}, {{1, 1, 3}, 8}, {{3, 3, 3}, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    Raster_Buffer buffer;
    buffer.create_image(9, 4, c.codes[0], c.codes[1], c.codes[2]);
    ASSERT_TRUE(buffer.is_valid());
    ASSERT_NE(buffer.m_context, nullptr);
    EXPECT_EQ(buffer.m_data_model, nullptr);
    EXPECT_EQ(buffer.m_image->bitsPerPixel(), c.bits);
    EXPECT_EQ(buffer.m_image->dataModel().dataType(), Vexo::DataModelAttributes::Color);
    EXPECT_EQ(buffer.m_size.width, 9);
    EXPECT_EQ(buffer.m_size.height, 4);
    EXPECT_EQ(buffer.m_image->pixel(8, 3), 0u);
    EXPECT_EQ(buffer.m_image->tileCount(), 0u);
  }
}

// Creating a second image must free the first one: only one image and one context stay alive, and
// the pixel written earlier reads 0.
TEST(RasterBuffer, CreatingAgainFreesTheOldPageFirst) {
  Raster_Buffer buffer;
  buffer.create_image(10, 10, 1, 1, 3);
  buffer.m_context->put8(2, 2, 77);
  buffer.create_image(10, 10, 1, 1, 3);
  EXPECT_EQ(Vexo::control::live_images(), 1);
  EXPECT_EQ(Vexo::control::live_contexts(), 1);
  EXPECT_EQ(buffer.m_image->pixel(2, 2), 0u);

  buffer.release();
  // A second release must do nothing. After release the buffer is invalid and gives no row reader,
  // but it keeps its size.
  buffer.release();
  EXPECT_FALSE(buffer.is_valid());
  EXPECT_EQ(buffer.open_row_reader(0, 0), nullptr);
  EXPECT_EQ(Vexo::control::live_images(), 0);
  EXPECT_EQ(Vexo::control::live_contexts(), 0);
  EXPECT_EQ(buffer.m_size.width, 10);  // the size stays
}

TEST(RasterBuffer, PaletteImageKeepsItsColoursAfterTheArrayIsGone) {
  Raster_Buffer buffer;
  {
    std::vector<Vexo::RgbColor> colours(256, Vexo::RgbColor{1, 2, 3, 0xFF});
    colours[0] = {200, 100, 50, 0xFF};
    // The colours go out of scope before the checks, so the image must hold its own copy of the
    // palette.
    buffer.create_palette_image(5, 5, colours.data());
  }
  ASSERT_TRUE(buffer.is_valid());
  auto* palette = dynamic_cast<const Vexo::RgbPaletteModel*>(&buffer.m_image->dataModel());
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->colour(0).red, 200);
  EXPECT_EQ(palette->colour(255).blue, 3);
  EXPECT_EQ(buffer.m_data_model, nullptr);
}

TEST(RasterBuffer, RowReaderCoversThePageFromItsStartRow) {
  Raster_Buffer buffer;
  buffer.create_image(6, 5, 3, 3, 3);
  buffer.m_context->put32(5, 2, 0xA1B2C3D4);
  // A reader starting at row 2 of a 5-row page has 3 rows left.
  std::unique_ptr<Vexo::RowReader> reader(buffer.open_row_reader(0, 2));
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->size().width, 6);
  EXPECT_EQ(reader->rowsLeft(), 3);
  Vexo::DataBuffer row(4 * 6);
  ASSERT_TRUE(reader->readRow(row));
  // The 32-bit pixel at x = 5 takes bytes 20 to 23 of the row, low byte first: 0xD4 at byte 20 and
  // 0xA1 at byte 23.
  EXPECT_EQ(row.data()[20], 0xD4);
  EXPECT_EQ(row.data()[23], 0xA1);
}

// Each failure leaves a different state. A failed image leaves nothing. An invalid image leaves an
// image that is not valid. A failed context leaves a valid image with no context.
TEST(RasterBuffer, FailuresLeaveWhatThePageStartTestsFor) {
  Raster_Buffer buffer;
  Vexo::control::fail_next_image();
  buffer.create_image(4, 4, 3, 3, 3);
  EXPECT_EQ(buffer.m_image, nullptr);
  EXPECT_EQ(buffer.m_context, nullptr);
  EXPECT_EQ(buffer.m_data_model, nullptr);

  Vexo::control::make_next_image_invalid();
  buffer.create_image(4, 4, 3, 3, 3);
  ASSERT_NE(buffer.m_image, nullptr);
  EXPECT_FALSE(buffer.is_valid());

  Vexo::control::fail_next_context();
  buffer.create_image(4, 4, 3, 3, 3);
  EXPECT_TRUE(buffer.is_valid());
  EXPECT_EQ(buffer.m_context, nullptr);

  // Plane code 2 has no layout, so no image is made and the previous image is freed as well.
  buffer.create_image(4, 4, 2, 2, 3);  // no layout for this plane code
  EXPECT_EQ(buffer.m_image, nullptr);
  EXPECT_EQ(Vexo::control::live_images(), 0);
}

}  // namespace
