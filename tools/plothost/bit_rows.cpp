/*
 * Moves a bitonal row's pixels left so the given column starts out's first byte, clearing every
 * bit past width.
 */
#include "bit_rows.h"

namespace plothost {

void shift_bit_row(const std::uint8_t* row, int row_bytes, int column, int width, std::uint8_t* out) {
  const int shift = column % 8;
  const std::uint8_t* in = row + column / 8;
  const int in_bytes = row_bytes - column / 8;
  const int out_bytes = (width + 7) / 8;
  for (int i = 0; i < out_bytes; ++i) {
    const unsigned next = i + 1 < in_bytes ? in[i + 1] : 0;
    // For column 3, out[i] takes pixels 3 to 10 counted from in[i].
    out[i] = static_cast<std::uint8_t>(((unsigned{in[i]} << 8 | next) << shift) >> 8);
  }
  if (width % 8) out[out_bytes - 1] &= static_cast<std::uint8_t>(0xFF00 >> (width % 8));
}

}  // namespace plothost
