// The page image's rows on their way into band lines, and the module's printer data on their way
// to the output stream and the copy file.
#pragma once
#include <cstdint>

#include "vexo/vexo.h"

// The page image's rows as end_picture reads them: the reader (owned by end_picture) and the
// row buffer, 4 x the row width bytes, so whole 32-bit groups at the end of a 1-bit row stay inside.
struct RowSource {
  Vexo::RowReader* reader = nullptr;
  Vexo::DataBuffer row;
};

// Reads the next row of the source and converts it with the process-wide palette RGB table; false
// when the reader has no row left. row is not read.
bool convert_band_line(RowSource& source, int bits_per_pixel, bool grey, int row, int width, std::uint8_t* line);

// The module's write callback: the bytes go to the current output device's stream and, while the
// first of several copies prints, to the copy file. 1 when taken; a negative length or missing
// bytes are refused (0).
std::int32_t write_print_data(std::uint32_t value, const void* data, std::int32_t length);
