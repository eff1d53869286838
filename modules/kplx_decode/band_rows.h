// The band blocks: a band's fixed part (its head), whether its bytes can hold its rows, how far a
// page's bands reach, and its rows taken from their runs into the picture and the CRC-32.
#pragma once
#include <array>
#include <cstdint>

#include "blocks.h"
#include "kplx/decode.h"
#include "picture_maker.h"

namespace kplx::decode {

bool same_size(const BandRect& a, const BandRect& b);
bool rect_usable(const BandRect& r);

// A band's fixed part: its number, rectangles and stride; false when the payload is too short.
bool read_band_head(Cursor& reader, Band& band);

// Whether the bytes left after a band's fixed part can hold its rows: each row its length and, for
// each run_limit pixels, at least one repeat run (a control word and a pixel), then the CRC-32. So
// a band makes a picture, and work, only for rows that are there.
bool rows_can_be_there(std::uint64_t bytes_left, const BandRect& source);

// How far the bands of a page reach: the band blocks from `at` on, up to the first other block.
// Only their fixed parts are read, and bands that cannot hold their rows are left out; the bands are
// checked when they are decoded.
void reach_of_bands(Source& source, std::uint64_t at, int& width, int& height);

// Takes a band's rows into its page's picture and its CRC-32 without a row of the band's width:
// pixels gather in a short piece (as they are, or a short repeat written out) that goes to both
// when it is full or the row ends; a long repeat goes to both at once, the CRC in a few steps and
// the picture as one colour over its columns. Work and memory follow the runs and the picture.
class RowTaker {
 public:
  explicit RowTaker(PictureMaker& maker) : maker_(maker) {}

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

  PictureMaker& maker_;
  std::array<std::uint8_t, piece_limit * 4> piece_;
  int in_piece_ = 0;
  std::uint32_t crc_ = 0;
  int column_ = 0;
  int y_ = 0;
};

}  // namespace kplx::decode
