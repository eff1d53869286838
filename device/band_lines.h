// Band lines for the printer-output module: one page-image row turned into pixels of red, green,
// blue and 0.
#pragma once
#include <cstdint>

// The grey level a colour prints as on a grey page: 30 % red, 59 % green and 11 % blue, truncated
// (255 at most).
constexpr std::uint8_t grey_level(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<std::uint8_t>((30 * red + 59 * green + 11 * blue) / 100);
}

// Converts width pixels of a packed row (24: 4 bytes a pixel, 8: palette indexes into table, 1:
// bits, most significant first, set = black) into the band line. grey turns 24-bit colours grey.
void convert_row_pixels(const std::uint8_t* row, int bits_per_pixel, bool grey, int width,
                        const std::int32_t (*table)[3], std::uint8_t* line);
