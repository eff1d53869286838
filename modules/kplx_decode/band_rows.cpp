#include "band_rows.h"

#include <algorithm>
#include <cstring>

namespace kplx::decode {

namespace {

constexpr std::uint64_t row_length_bytes = 4, crc_bytes = 4;
// A band's fixed part: its number, two rectangles and its stride.
constexpr std::uint64_t band_head_bytes = 4 + 16 + 16 + 4;

bool rect_usable(const BandRect& r) { return r.left >= 0 && r.top >= 0 && r.right > r.left && r.bottom > r.top; }

bool same_size(const BandRect& a, const BandRect& b) {
  return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

// Whether the bytes left after a band's fixed part can hold its rows: each row its length and, for
// each run_limit pixels, at least one repeat run (a control word and a pixel), then the CRC-32.
bool rows_can_be_there(std::uint64_t bytes_left, std::uint64_t width, std::uint64_t rows) {
  constexpr std::uint64_t repeat_run_bytes = 2 + 4;
  const std::uint64_t runs = (width + stream::run_limit - 1) / stream::run_limit;
  return bytes_left >= rows * (row_length_bytes + repeat_run_bytes * runs) + crc_bytes;
}

// The most bytes a row of width pixels takes: its length and its runs at their longest.
std::uint64_t row_bytes_at_most(std::uint64_t width) {
  return row_length_bytes + stream::row_runs_limit(static_cast<int>(width));
}

// Whether the bytes left after a band's fixed part are no more than its rows can take, that is at
// most row_bytes_at_most a row, then the CRC-32 (divided, since the product may pass 64 bits).
bool rows_can_take(std::uint64_t bytes_left, std::uint64_t width, std::uint64_t rows) {
  const std::uint64_t row_bytes = bytes_left - std::min(bytes_left, crc_bytes);
  return (row_bytes + rows - 1) / rows <= row_bytes_at_most(width);
}

}  // namespace

bool read_band_head(Cursor& reader, Band& band) {
  return reader.i32(band.index) && reader.rect(band.source) && reader.rect(band.destination) && reader.i32(band.stride);
}

bool rects_usable(const Band& band) {
  return rect_usable(band.source) && rect_usable(band.destination) && same_size(band.source, band.destination);
}

std::string band_size_fault(const Band& band, std::uint64_t bytes_left) {
  const auto width = static_cast<std::uint64_t>(band.source.right - band.source.left);
  const auto rows = static_cast<std::uint64_t>(band.source.bottom - band.source.top);
  if (static_cast<std::int64_t>(width) * 4 != band.stride) return "a band whose stride is not 4 x width";
  if (!rows_can_be_there(bytes_left, width, rows)) return "a band row cut short";
  if (!rows_can_take(bytes_left, width, rows))
    return "a band of " + std::to_string(band_head_bytes + bytes_left) + " bytes, more than the " +
           std::to_string(band_head_bytes + rows * row_bytes_at_most(width) + crc_bytes) + " its rows can take";
  return {};
}

void reach_of_bands(Source& source, std::uint64_t at, int& width, int& height) {
  for (BlockHead head; read_block_head(source, at, head) && head.tag == stream::band_tag; at = head.end) {
    Cursor fixed(source, head.payload, head.end);
    Band band;
    if (!read_band_head(fixed, band) || !rects_usable(band) || !band_size_fault(band, fixed.left()).empty() ||
        !source.reaches(head.end))
      return;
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
  if (maker_) maker_->repeat(column_, y_, pixel, count);
  column_ += count;
}

void RowTaker::put_piece() {
  if (in_piece_ == 0) return;
  crc_ = stream::crc32(crc_, {piece_.data(), static_cast<std::size_t>(in_piece_) * 4});
  if (maker_) maker_->pixels(column_, y_, piece_.data(), in_piece_);
  column_ += in_piece_;
  in_piece_ = 0;
}

}  // namespace kplx::decode
