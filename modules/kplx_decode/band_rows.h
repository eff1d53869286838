// The band blocks: a band's fixed part (its head), whether its bytes can hold its rows, how far a
// page's bands reach, and its rows taken from their runs into the picture and the CRC-32.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "blocks.h"
#include "kplx/decode.h"
#include "picture_maker.h"

namespace kplx::decode {

// A band's fixed part: its number, rectangles and stride; false when the payload is too short.
bool read_band_head(Cursor& reader, Band& band);

// Whether a band's rectangles can be taken: each starts at or after (0, 0) and is not empty, and both
// have the same size.
bool rects_usable(const Band& band);

// What a band's fixed part and the bytes left after it show wrong before a row is read, for a band
// whose rectangles are usable: a stride other than 4 x width, fewer bytes than its rows need at the
// least or more than they can take at the most. Empty when nothing is. So a band's rows are read,
// and a picture made for them, only when its bytes can be its rows.
std::string band_size_fault(const Band& band, std::uint64_t bytes_left);

// How far the bands of a page reach: the band blocks from `at` on, up to the first other block or
// the first band whose rectangles are unusable, whose head shows a fault (band_size_fault) or
// whose bytes the stream does not hold; the bands are checked when they are decoded. Only their
// fixed parts are read, each before the source is asked for the band's end, so a band's length is
// looked at before its bytes are.
void reach_of_bands(Source& source, std::uint64_t at, int& width, int& height);

// Takes a band's rows into its page's picture and its CRC-32 without a row of the band's width:
// pixels gather in a short piece (as they are, or a short repeat written out) that goes to both
// when it is full or the row ends; a long repeat goes to both at once, the CRC in a few steps and
// the picture as one colour over its columns. Work and memory follow the runs and the picture.
class RowTaker {
 public:
  // maker: the picture the rows go into; null when no picture is made, only the CRC-32.
  explicit RowTaker(PictureMaker* maker) : maker_(maker) {}

  // One row of the band, width pixels, for page row y from column left on, from its runs: the next
  // length bytes of the band. False when the runs do not fill it exactly. The runs are read ahead a
  // piece of up to runs_read_ahead bytes at a time, and again from a run that the piece cuts.
  bool take(Cursor& band, std::uint64_t length, int width, int left, int y);

  std::uint32_t crc() const { return crc_; }

 private:
  static constexpr int piece_limit = 4096;                    // pixels
  static constexpr std::uint64_t runs_read_ahead = 1 << 16;  // bytes

  void gather(const std::uint8_t* pixels, int count, bool repeat);
  void take_repeat(const std::uint8_t* pixel, int count);
  void put_piece();

  PictureMaker* maker_;
  std::array<std::uint8_t, piece_limit * 4> piece_;
  int in_piece_ = 0;
  std::uint32_t crc_ = 0;
  int column_ = 0;
  int y_ = 0;
};

}  // namespace kplx::decode
