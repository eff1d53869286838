#include "band_rows.h"

#include <algorithm>
#include <cstring>

namespace kplx::decode {

bool same_size(const BandRect& a, const BandRect& b) {
  return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

bool rect_usable(const BandRect& r) {
  return r.left >= 0 && r.top >= 0 && r.right > r.left && r.bottom > r.top;
}

bool read_band_head(Cursor& reader, Band& band) {
  return reader.i32(band.index) && reader.rect(band.source) && reader.rect(band.destination) && reader.i32(band.stride);
}

bool rows_can_be_there(std::uint64_t bytes_left, const BandRect& source) {
  constexpr std::int64_t row_length_bytes = 4, repeat_run_bytes = 2 + 4, crc_bytes = 4;
  const std::int64_t width = source.right - source.left, rows = source.bottom - source.top;
  const std::int64_t runs = (width + stream::run_limit - 1) / stream::run_limit;
  return static_cast<std::int64_t>(bytes_left) >= rows * (row_length_bytes + repeat_run_bytes * runs) + crc_bytes;
}

void reach_of_bands(Source& source, std::uint64_t at, int& width, int& height) {
  BlockHead head;
  for (; read_block_head(source, at, head) && head.tag == stream::band_tag && source.reaches(head.end); at = head.end) {
    Cursor fixed(source, head.payload, head.end);
    Band band;
    if (!read_band_head(fixed, band) || !rect_usable(band.source) || !rect_usable(band.destination) ||
        !rows_can_be_there(fixed.left(), band.source))
      continue;
    width = std::max(width, band.destination.right);
    height = std::max(height, band.destination.bottom);
  }
}

bool RowTaker::take(Cursor& band, std::uint64_t length, int width, int left, int y) {
  column_ = left;
  y_ = y;
  std::span<const std::uint8_t> ahead;  // the runs' bytes from the next one on, as read
  auto next = [&](std::size_t n) -> const std::uint8_t* {
    if (length < n) return nullptr;
    if (ahead.size() < n && !band.look(std::max<std::uint64_t>(n, std::min(length, runs_read_ahead)), ahead)) return nullptr;
    const std::uint8_t* bytes = ahead.data();
    ahead = ahead.subspan(n);
    band.skip(n);
    length -= n;
    return bytes;
  };
  const bool filled = stream::for_each_run_from(next, width, [&](const std::uint8_t* pixels, int count, bool repeat) {
    if (repeat && count >= stream::repeat_shortcut_minimum) return take_repeat(pixels, count);
    gather(pixels, count, repeat);
  });
  put_piece();
  return filled && length == 0;
}

void RowTaker::gather(const std::uint8_t* pixels, int count, bool repeat) {
  while (count > 0) {
    const int n = std::min(count, piece_limit - in_piece_);
    std::uint8_t* target = &piece_[static_cast<std::size_t>(in_piece_) * 4];
    if (repeat) {
      for (int i = 0; i < n; ++i) std::memcpy(target + 4 * i, pixels, 4);
    } else {
      std::memcpy(target, pixels, static_cast<std::size_t>(n) * 4);
      pixels += static_cast<std::size_t>(n) * 4;
    }
    in_piece_ += n;
    count -= n;
    if (in_piece_ == piece_limit) put_piece();
  }
}

void RowTaker::take_repeat(const std::uint8_t* pixel, int count) {
  put_piece();
  crc_ = stream::crc32_of_repeat(crc_, pixel, count);
  maker_.repeat(column_, y_, pixel, count);
  column_ += count;
}

void RowTaker::put_piece() {
  if (in_piece_ == 0) return;
  crc_ = stream::crc32(crc_, {piece_.data(), static_cast<std::size_t>(in_piece_) * 4});
  maker_.pixels(column_, y_, piece_.data(), in_piece_);
  column_ += in_piece_;
  in_piece_ = 0;
}

}  // namespace kplx::decode
