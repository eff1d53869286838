#include "picture_part.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "bit_rows.h"

namespace plothost {

namespace {

// Bytes of a row of width pixels of the picture's kind.
int row_bytes_of(const RasterImage& image, int width) {
  switch (image.kind) {
    case RasterImage::Kind::rgba: return width * 4;
    case RasterImage::Kind::index: return width;
    case RasterImage::Kind::bitonal: return (width + 7) / 8;
  }
  return 0;
}

// Copies width pixels of a row from the column on to out; bitonal rows move to start on a byte.
void copy_columns(const RasterImage& image, const std::uint8_t* row, int column, int width, std::uint8_t* out) {
  if (image.kind == RasterImage::Kind::bitonal) return shift_bit_row(row, image.row_bytes, column, width, out);
  const int pixel_bytes = image.kind == RasterImage::Kind::rgba ? 4 : 1;
  std::memcpy(out, row + static_cast<std::size_t>(column) * pixel_bytes, static_cast<std::size_t>(width) * pixel_bytes);
}

// A transparent pixel (alpha 0) goes to the image actions as white, still of alpha 0: they write
// every pixel of their rectangle, so the page shows paper there.
constexpr std::uint32_t transparent_word = 0x00FFFFFF;

// The picture's RGBA pixels in the host's order, blue, green, red, alpha: bytes 0 and 2 of every
// four change places, a 32-bit word at a time (the loop runs on vectors).
void to_host_order(std::vector<std::uint8_t>& strip) {
  for (std::size_t i = 0; i + 3 < strip.size(); i += 4) {
    std::uint32_t p;
    std::memcpy(&p, strip.data() + i, 4);
    p = (p >> 24) == 0 ? transparent_word : (p & 0xFF00FF00u) | ((p >> 16) & 0xFF) | ((p & 0xFF) << 16);
    std::memcpy(strip.data() + i, &p, 4);
  }
}

// A palette picture's indices (in indices) as the host-order words of their entries' colours (in
// strip).
void entries_to_host_words(const std::vector<std::uint8_t>& indices, const EntryColours& colours,
                           std::vector<std::uint8_t>& strip) {
  std::array<std::uint32_t, 256> words;
  for (std::size_t i = 0; i < words.size(); ++i)
    words[i] = (colours.colour[i] >> 24) == 0 ? transparent_word : colours.colour[i];
  strip.resize(indices.size() * 4);
  for (std::size_t i = 0; i < indices.size(); ++i) std::memcpy(strip.data() + 4 * i, &words[indices[i]], 4);
}

// Copies count rows of the on-page part of a picture, from its row first on, to strip; gives their
// row bytes. A part narrower than the picture takes its whole rows through rows first.
int copy_part_rows(const RasterImage& image, const PagePart& part, int first, int count, std::vector<std::uint8_t>& rows,
                   std::vector<std::uint8_t>& strip) {
  if (part.width == image.width) {
    strip.resize(static_cast<std::size_t>(count) * image.row_bytes);
    image.copy_rows(part.row + first, count, strip.data());
    return image.row_bytes;
  }
  const int row_bytes = row_bytes_of(image, part.width);
  rows.resize(static_cast<std::size_t>(count) * image.row_bytes);
  image.copy_rows(part.row + first, count, rows.data());
  strip.resize(static_cast<std::size_t>(count) * row_bytes);
  for (int k = 0; k < count; ++k)
    copy_columns(image, rows.data() + static_cast<std::size_t>(k) * image.row_bytes, part.column, part.width,
                 strip.data() + static_cast<std::size_t>(k) * row_bytes);
  return row_bytes;
}

}  // namespace

std::optional<PagePart> page_part(const RasterImage& image, DevicePoint top_left, const TV_Drawing_Window& page) {
  const std::int64_t first_column = std::max<std::int64_t>(0, page.x_low - top_left.x);
  const std::int64_t last_column = std::min<std::int64_t>(image.width - 1, page.x_high - top_left.x);
  const std::int64_t first_row = std::max<std::int64_t>(0, top_left.y - page.y_high);
  const std::int64_t last_row = std::min<std::int64_t>(image.height - 1, top_left.y - page.y_low);
  if (first_column > last_column || first_row > last_row) return std::nullopt;
  PagePart part;
  part.column = static_cast<int>(first_column);
  part.row = static_cast<int>(first_row);
  part.width = static_cast<int>(last_column - first_column + 1);
  part.height = static_cast<int>(last_row - first_row + 1);
  part.top_left = {static_cast<std::int32_t>(top_left.x + first_column), static_cast<std::int32_t>(top_left.y - first_row)};
  return part;
}

TV_Shared_Image image_strip(const RasterImage& image, const EntryColours& colours, const PagePart& part, int first, int count,
                            std::vector<std::uint8_t>& rows, std::vector<std::uint8_t>& strip) {
  TV_Shared_Image shared;
  shared.width = part.width;
  shared.height = count;
  shared.row_bytes = copy_part_rows(image, part, first, count, rows, strip);
  switch (image.kind) {
    case RasterImage::Kind::rgba:
      shared.format = TV_Image_RGBA32;
      to_host_order(strip);
      break;
    case RasterImage::Kind::index:
      if (colours.device_indices) {
        shared.format = TV_Image_Index8;
        for (std::uint8_t& entry : strip) entry = colours.index[entry];
        break;
      }
      shared.format = TV_Image_RGBA32;
      shared.row_bytes = part.width * 4;
      rows.swap(strip);  // the indices move to rows, and strip takes their colours
      entries_to_host_words(rows, colours, strip);
      break;
    case RasterImage::Kind::bitonal:
      shared.format = TV_Image_Bitonal;
      shared.bitonal.format = 3;  // most significant bit first, a set bit is black
      break;
  }
  shared.pixels = strip.data();
  return shared;
}

std::uint32_t host_colour(const RasterImage& image, const EntryColours& colours, const std::uint8_t* line, int column) {
  switch (image.kind) {
    case RasterImage::Kind::rgba: {
      const std::uint8_t* p = line + static_cast<std::size_t>(column) * 4;
      return std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
    case RasterImage::Kind::index: return colours.colour[line[column]];
    case RasterImage::Kind::bitonal:
      return (line[column / 8] & (0x80 >> (column % 8))) ? 0xFF000000u : 0xFFFFFFFFu;
  }
  return 0;
}

}  // namespace plothost
