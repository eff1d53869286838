// Page-image rows turned into band lines of red, green, blue and 0.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "device/band_lines.h"

namespace {

using Pixel = std::array<int, 4>;

// Runs convert_row_pixels on one row and splits its output into four-byte pixels; table is passed
// straight through and stays null in the direct-colour cases.
std::vector<Pixel> convert(const std::vector<std::uint8_t>& row, int bits, bool grey, int width,
                           const std::int32_t (*table)[3] = nullptr) {
  // Pre-filling with 0xAA makes a byte the conversion did not write show up in the comparison,
  // instead of passing as zero.
  std::vector<std::uint8_t> line(4 * width, 0xAA);
  convert_row_pixels(row.data(), bits, grey, width, table, line.data());
  std::vector<Pixel> pixels;
  for (int x = 0; x < width; ++x) pixels.push_back({line[4 * x], line[4 * x + 1], line[4 * x + 2], line[4 * x + 3]});
  return pixels;
}

// Joins part onto itself times over, so with times 13 the five-pixel row becomes 65 pixels.
template <typename T>
std::vector<T> repeated(const std::vector<T>& part, int times) {
  std::vector<T> whole;
  for (int k = 0; k < times; ++k) whole.insert(whole.end(), part.begin(), part.end());
  return whole;
}

// Five pixels alone, and repeated often enough that the conversion runs on whole vectors before it
// finishes the tail.
TEST(BandLines, ColourPixelsExchangeBlackAndWhiteBackAndTurnGrey) {
  const std::vector<std::uint8_t> row = {0, 0, 0, 9, 255, 255, 255, 9, 10, 20, 30, 9, 200, 200, 200, 9, 255, 255, 254, 7};
  const std::vector<Pixel> colour = {{255, 255, 255, 0}, {0, 0, 0, 0}, {10, 20, 30, 0}, {200, 200, 200, 0}, {255, 255, 254, 0}};
  // In grey, 10, 20, 30 becomes 18 and 255, 255, 254 becomes 254, while pure black and pure white
  // are still exchanged; each input pixel's fourth byte is dropped and every output pixel ends in
  // 0.
  const std::vector<Pixel> grey = {{255, 255, 255, 0}, {0, 0, 0, 0}, {18, 18, 18, 0}, {200, 200, 200, 0}, {254, 254, 254, 0}};
  for (int times : {1, 13}) {
    EXPECT_EQ(convert(repeated(row, times), 24, false, 5 * times), repeated(colour, times)) << times;
    EXPECT_EQ(convert(repeated(row, times), 24, true, 5 * times), repeated(grey, times)) << times;
  }
}

TEST(BandLines, PalettePixelsTakeTheTableEntryLowBytes) {
  std::int32_t table[256][3] = {};
  table[5][0] = 12;
  table[5][1] = 34;
  table[5][2] = 56;
  // 0x1FF does not fit in a byte: only its low byte survives, as 255, while the all-zero entry for
  // index 0 gives black.
  table[255][0] = 0x1FF;
  EXPECT_EQ(convert({5, 0, 255}, 8, true, 3, table),
            (std::vector<Pixel>{{12, 34, 56, 0}, {0, 0, 0, 0}, {255, 0, 0, 0}}));
}

TEST(BandLines, BitsAreBlackWhenSetMostSignificantFirst) {
  // At one bit per pixel, 0x80 sets only pixel 0 and 0x01 only pixel 15 of the 16 pixels asked
  // for; the two 0xFF bytes lie past them.
  const auto pixels = convert({0x80, 0x01, 0xFF, 0xFF}, 1, false, 16);
  for (int x = 0; x < 16; ++x) {
    const int v = (x == 0 || x == 15) ? 0 : 255;
    EXPECT_EQ(pixels[x], (Pixel{v, v, v, 0})) << x;
  }
}

}  // namespace
