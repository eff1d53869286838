#include "device/band_lines.h"

namespace {

std::uint8_t grey_of(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const int value = (30 * red + 59 * green + 11 * blue) / 100;
  return static_cast<std::uint8_t>(value > 255 ? 255 : value);
}

void put_pixel(std::uint8_t* pixel, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  pixel[0] = red;
  pixel[1] = green;
  pixel[2] = blue;
  pixel[3] = 0;
}

void convert_colour_row(const std::uint8_t* row, bool grey, int width, std::uint8_t* line) {
  for (int x = 0; x < width; ++x) {
    std::uint8_t red = row[4 * x], green = row[4 * x + 1], blue = row[4 * x + 2];
    swap_black_white(red, green, blue);
    if (grey && !(red == green && green == blue)) red = green = blue = grey_of(red, green, blue);
    put_pixel(line + 4 * x, red, green, blue);
  }
}

void convert_palette_row(const std::uint8_t* row, int width, const std::int32_t (*table)[3], std::uint8_t* line) {
  for (int x = 0; x < width; ++x) {
    const std::int32_t* entry = table[row[x]];
    put_pixel(line + 4 * x, static_cast<std::uint8_t>(entry[0]), static_cast<std::uint8_t>(entry[1]),
              static_cast<std::uint8_t>(entry[2]));
  }
}

void convert_bit_row(const std::uint8_t* row, int width, std::uint8_t* line) {
  for (int x = 0; x < width; ++x) {
    const bool ink = (row[x / 8] >> (7 - x % 8)) & 1;
    const std::uint8_t value = ink ? 0 : 255;
    put_pixel(line + 4 * x, value, value, value);
  }
}

}  // namespace

void swap_black_white(std::uint8_t& first, std::uint8_t& second, std::uint8_t& third) {
  if (first == 255 && second == 255 && third == 255)
    first = second = third = 0;
  else if (first == 0 && second == 0 && third == 0)
    first = second = third = 255;
}

void convert_row_pixels(const std::uint8_t* row, int bits_per_pixel, bool grey, int width,
                        const std::int32_t (*table)[3], std::uint8_t* line) {
  switch (bits_per_pixel) {
    case 24: convert_colour_row(row, grey, width, line); break;
    case 8: convert_palette_row(row, width, table, line); break;
    case 1: convert_bit_row(row, width, line); break;
    default: break;
  }
}
