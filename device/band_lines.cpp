#include "device/band_lines.h"

#include <bit>
#include <cstring>

#include "device/raster_buffer.h"

namespace {

void put_pixel(std::uint8_t* pixel, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  pixel[0] = red;
  pixel[1] = green;
  pixel[2] = blue;
  pixel[3] = 0;
}

// Pixel x of a page row as the printer takes it, as a little-endian word (red, green, blue in the
// low three bytes): black and white back in place, byte 3 cleared.
std::uint32_t printed_pixel(const std::uint8_t* row, int x) {
  std::uint32_t pixel;
  std::memcpy(&pixel, row + 4 * x, 4);
  return exchange_black_and_white(pixel) & 0x00FFFFFFu;
}

// The page row and the band line never overlap; saying so lets the compiler use whole vectors.
#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target_clones("avx2", "default")]]
#endif
void convert_colour_row(const std::uint8_t* __restrict row, bool grey, int width, std::uint8_t* __restrict line) {
  static_assert(std::endian::native == std::endian::little, "pixels are handled as little-endian words");
  if (!grey) {  // the common case, word by word so that the loop runs on whole vectors
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = printed_pixel(row, x);
      std::memcpy(line + 4 * x, &pixel, 4);
    }
    return;
  }
  for (int x = 0; x < width; ++x) {
    const std::uint32_t pixel = printed_pixel(row, x);
    std::uint8_t red = static_cast<std::uint8_t>(pixel), green = static_cast<std::uint8_t>(pixel >> 8),
                 blue = static_cast<std::uint8_t>(pixel >> 16);
    if (!(red == green && green == blue)) red = green = blue = grey_level(red, green, blue);
    put_pixel(line + 4 * x, red, green, blue);
  }
}

std::uint32_t packed_colour(std::int32_t red, std::int32_t green, std::int32_t blue) {
  return static_cast<std::uint8_t>(red) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(green)) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(blue)) << 16;
}

void convert_palette_row(const std::uint8_t* __restrict row, int width, const std::int32_t (*table)[3],
                         std::uint8_t* __restrict line) {
  std::uint32_t colours[256];  // the table as band-line pixels, so each pixel is one look-up
  for (int i = 0; i < 256; ++i) colours[i] = packed_colour(table[i][0], table[i][1], table[i][2]);
  for (int x = 0; x < width; ++x) std::memcpy(line + 4 * x, &colours[row[x]], 4);
}

void convert_bit_row(const std::uint8_t* __restrict row, int width, std::uint8_t* __restrict line) {
  const std::uint32_t white = 0x00FFFFFFu;  // a set bit is ink (black, 0)
  const int whole_bytes = width / 8;
  for (int b = 0; b < whole_bytes; ++b) {  // eight pixels a byte, without a branch
    const unsigned bits = row[b];
    for (int k = 0; k < 8; ++k) {
      const std::uint32_t pixel = ((bits >> (7 - k)) & 1u) ? 0 : white;
      std::memcpy(line + 4 * (8 * b + k), &pixel, 4);
    }
  }
  for (int x = 8 * whole_bytes; x < width; ++x) {
    const std::uint32_t pixel = ((row[x / 8] >> (7 - x % 8)) & 1u) ? 0 : white;
    std::memcpy(line + 4 * x, &pixel, 4);
  }
}

}  // namespace

void convert_row_pixels(const std::uint8_t* row, int bits_per_pixel, bool grey, int width,
                        const std::int32_t (*table)[3], std::uint8_t* line) {
  switch (bits_per_pixel) {
    case 24: convert_colour_row(row, grey, width, line); break;
    case 8: convert_palette_row(row, width, table, line); break;
    case 1: convert_bit_row(row, width, line); break;
    default: break;
  }
}
