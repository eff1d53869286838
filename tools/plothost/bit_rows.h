// Bitonal rows moved to start at another column: a picture cut at its left edge hands the device
// rows whose first pixel is no longer the first bit of a byte.
#pragma once
#include <cstdint>

namespace plothost {

// Copies width pixels of a bitonal row (one bit a pixel, most significant bit first, row_bytes
// long) from the column on to out, so that the column's pixel is the first bit of out's first byte;
// the bits past the last pixel are clear. out holds (width + 7) / 8 bytes.
void shift_bit_row(const std::uint8_t* row, int row_bytes, int column, int width, std::uint8_t* out);

}  // namespace plothost
