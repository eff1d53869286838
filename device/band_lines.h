// Band lines for the printer-output module: one page-image row turned into pixels of red, green,
// blue and 0.
#pragma once
#include <cstdint>

#include "vexo/vexo.h"

// The page image's rows as end_picture reads them: the reader (owned by end_picture) and the
// row buffer, 4 x the row width bytes, so whole 32-bit groups at the end of a 1-bit row stay inside.
struct RowSource {
  Vexo::RowReader* reader = nullptr;
  Vexo::DataBuffer row;
};

// Undoes the page image's exchange of pure black and pure white.
void swap_black_white(std::uint8_t& first, std::uint8_t& second, std::uint8_t& third);

// Converts width pixels of a packed row (24: 4 bytes a pixel, 8: palette indexes into table, 1:
// bits, most significant first, set = black) into the band line. grey turns 24-bit colours grey.
void convert_row_pixels(const std::uint8_t* row, int bits_per_pixel, bool grey, int width,
                        const std::int32_t (*table)[3], std::uint8_t* line);

// Reads the next row of the source and converts it with the process-wide palette RGB table; false
// when the reader has no row left. row is not read.
bool convert_band_line(RowSource& source, int bits_per_pixel, bool grey, int row, int width, std::uint8_t* line);

// The module's write callback: the bytes go to the current output device's stream and, while the
// first of several copies prints, to the copy file. 1 when taken; a negative length or missing
// bytes are refused (0).
std::int32_t write_print_data(std::uint32_t value, const void* data, std::int32_t length);
