// The shared-image renderer: draws an image whose pixels an image source of the host serves on
// request. The picture is asked for in chunks of rows, top rows first, no chunk larger than
// 512 KiB, in the pixel form that suits the colour system, and every chunk goes straight into the
// page image.
#include <algorithm>
#include <cstring>

#include "device/raster.h"
#include "device/raster_errors.h"
#include "device/rasterdraw.h"
#include "device/rasterdraw_support.h"

namespace {

constexpr const WCHAR* ism_where = u"raster_plotter_draw_dci_ism_image";
constexpr std::int64_t chunk_limit = 0x80000;  // bytes of pixel rows a chunk
constexpr std::uint8_t transparent_key[3] = {42, 78, 87};
constexpr std::uint8_t palette_transparent_index = 254;

// How the rows of a block are put into the page.
enum class Put { Words, Words_Skipping_Transparent, Whole_Bit_Rows, Two_Bit_Values, Bytes, Bytes_Skipping_254 };

struct Mode {
  std::int32_t layout;
  std::uint16_t colour_bits;
  Put put;
};

std::int64_t row_bytes_of(std::int32_t layout, std::int64_t w) {
  if (layout == TV_Image_Layout_Words) return 4 * w;
  if (layout == TV_Image_Layout_Bits) return (w + 31) / 32 * 32 / 8;
  return (w + 3) / 4 * 4;
}

void set_index(TV_Image_Slot& slot, std::uint16_t index) {
  slot.bytes[0] = static_cast<std::uint8_t>(index);
  slot.bytes[1] = static_cast<std::uint8_t>(index >> 8);
}

void set_colour(std::uint8_t* entry, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  entry[0] = red;
  entry[1] = green;
  entry[2] = blue;
}

bool has_clip(const TV_Rendition& rendition) { return rendition.clip_contour != nullptr; }

// The request's layout, slots and palette for the device's colour system.
Mode choose_mode(RASTER_Driver& device, const TV_Rendition& rendition, const TV_Image_Source& source,
                 TV_Image_Request& request, std::uint8_t (&palette)[256][3]) {
  const bool background_white = (device.m_background & 0xFFFFFF) != 0;
  switch (device.m_color_system) {
    case TV_Color_System_RGB:
      return {TV_Image_Layout_Words, 32,
              source.transparent == 1 || has_clip(rendition) ? Put::Words_Skipping_Transparent : Put::Words};
    case TV_Color_System_Bitonal:
      set_colour(palette[0], 255, 255, 255);
      set_colour(palette[1], 0, 0, 0);
      set_index(request.transparent, 0);
      if (background_white && source.transparent == 0 && has_clip(rendition)) {
        set_index(request.background, 0);
        set_index(request.foreground, 1);
        return {TV_Image_Layout_Bits, 1, Put::Whole_Bit_Rows};
      }
      set_colour(palette[2], 255, 255, 255);
      set_colour(palette[3], 255, 255, 255);
      set_index(request.background, background_white ? 2 : 1);
      set_index(request.foreground, background_white ? 1 : 2);
      advance_serial(device.m_serial);
      return {TV_Image_Layout_Bytes, 2, Put::Two_Bit_Values};
    case TV_Color_System_Palette:
      for (int i = 0; i < 256; ++i) {
        set_colour(palette[i], device.m_palette.red(i), device.m_palette.green(i), device.m_palette.blue(i));
      }
      set_index(request.background, 0);
      set_index(request.transparent, palette_transparent_index);
      set_index(request.foreground, static_cast<std::uint8_t>(rendition.color_index));
      advance_serial(device.m_serial);
      return {TV_Image_Layout_Bytes, 8,
              source.transparent == 1 || has_clip(rendition) ? Put::Bytes_Skipping_254 : Put::Bytes};
    default:
      raster_throw_severe(ism_where, MessageId::invalid_color_system, rasterdraw_revision);
  }
}

// The fields every request carries, whatever the colour system.
void fill_request(const RASTER_Driver& device, const TV_Image_Source& source, TV_Image_Request& request,
                  const std::uint8_t (&palette)[256][3]) {
  const std::int32_t area[4] = {source.x0, source.y0, source.x1, source.y1};
  std::copy(std::begin(area), std::end(area), request.area);
  std::copy(std::begin(area), std::end(area), request.area_again);
  request.request_code = source.request_code;
  request.request_flags = static_cast<std::uint16_t>(source.request_flags);
  request.scale = 1.0;
  request.placement = source.placement;
  set_colour(request.background.bytes, static_cast<std::uint8_t>(device.m_background),
             static_cast<std::uint8_t>(device.m_background >> 8), static_cast<std::uint8_t>(device.m_background >> 16));
  set_colour(request.transparent.bytes, transparent_key[0], transparent_key[1], transparent_key[2]);
  set_colour(request.foreground.bytes, static_cast<std::uint8_t>(source.foreground[0]),
             static_cast<std::uint8_t>(source.foreground[1]), static_cast<std::uint8_t>(source.foreground[2]));
  request.serial = device.m_serial;
  request.palette = &palette[0][0];
}

// Writes the rows of the blocks into the page image.
class Chunk_Writer {
 public:
  Chunk_Writer(Vexo::ImageContext& context, Put put, std::int64_t w, std::uint8_t* working_row)
      : context_(context), put_(put), w_(w), working_row_(working_row) {}

  void put_row(std::int64_t page_row, std::int64_t first_column, const std::uint8_t* row) const {
    if (page_row < 0 || page_row > std::numeric_limits<int>::max()) return;  // above or below every page
    const auto r = static_cast<int>(page_row);
    switch (put_) {
      case Put::Words:
      case Put::Words_Skipping_Transparent:
        return put_words(r, first_column, row);
      case Put::Whole_Bit_Rows:
        if (first_column >= std::numeric_limits<int>::min() && first_column <= std::numeric_limits<int>::max()) {
          context_.putRow(r, static_cast<int>(first_column), static_cast<int>(w_), row);
        }
        return;
      case Put::Two_Bit_Values:
        return put_each(first_column, [&](int column, std::int64_t c) {
          if (row[c] == 1) context_.put1(column, r, 1);
          if (row[c] == 2 || row[c] == 3) context_.put1(column, r, 0);
        });
      case Put::Bytes:
      case Put::Bytes_Skipping_254:
        return put_each(first_column, [&](int column, std::int64_t c) {
          if (put_ == Put::Bytes || row[c] != palette_transparent_index) context_.put8(column, r, row[c]);
        });
    }
  }

 private:
  // Calls put(column, c) for the source columns c whose page column is a whole int; the write
  // context drops the ones outside the page.
  template <typename Put_One>
  void put_each(std::int64_t first_column, Put_One put) const {
    const std::int64_t low = std::max<std::int64_t>(0, std::numeric_limits<int>::min() - first_column);
    const std::int64_t high = std::min<std::int64_t>(w_, std::numeric_limits<int>::max() - first_column + 1);
    for (std::int64_t c = low; c < high; ++c) put(static_cast<int>(first_column + c), c);
  }

  // The row is copied at the picture's width, black and white exchanged in every pixel.
  void put_words(int r, std::int64_t first_column, const std::uint8_t* row) const {
    std::memcpy(working_row_, row, static_cast<std::size_t>(4 * w_));
    put_each(first_column, [&](int column, std::int64_t c) {
      std::uint8_t* p = working_row_ + 4 * c;
      const std::uint32_t pixel = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
      if (put_ == Put::Words_Skipping_Transparent &&
          (p[3] == 0 || (p[0] == transparent_key[0] && p[1] == transparent_key[1] && p[2] == transparent_key[2]))) {
        return;
      }
      context_.put32(column, r, exchange_black_and_white(pixel));
    });
  }

  Vexo::ImageContext& context_;
  Put put_;
  std::int64_t w_;
  std::uint8_t* working_row_;
};

// The clip contour's points as whole device points, x then y, halves rounded up.
void enter_clip(const TV_Contour_Set_Data& clip, TV_Image_Request& request, const Working_Memory<std::int32_t>& list) {
  const TV_Point* points = clip.points();
  for (int i = 0; i < clip.point_count(); ++i) {
    list[2 * static_cast<std::size_t>(i)] = whole_coordinate(points[i].x, true);
    list[2 * static_cast<std::size_t>(i) + 1] = whole_coordinate(points[i].y, true);
  }
  request.clip_points = list.get();
  request.clip_contours = clip.contour_count();
  request.clip_contour_points = clip.contour_point_counts();
}

// Asks for one chunk and puts its rows; false when the drawing ends here.
bool draw_chunk(RASTER_Driver& device, TV_Image_Source& source, TV_Image_Request& request, const Chunk_Writer& writer,
                std::int64_t m, std::int64_t v, std::int64_t px, std::int64_t py) {
  if (drawing_cancelled(device)) return false;
  source.busy = 1;
  TV_Image_Block* block = source.get ? source.get(&request, source.user, &source.cookie) : nullptr;
  ++request.chunk_number;
  const bool drawable = block && block->rows && block->status[0] == 0 && block->status[1] == 0;
  if (drawable) {
    for (std::int64_t i = 0; i < m; ++i) {
      writer.put_row(device.m_height - (py + v - 1 - i), px, block->rows + static_cast<std::ptrdiff_t>(i) * block->row_distance);
    }
  }
  // The flag says a get is outstanding; it is cleared whatever came back.
  source.busy = 0;
  if (block && source.release) source.release(block, source.user, source.cookie);
  return drawable;
}

}  // namespace

void raster_plotter_draw_dci_ism_image(RASTER_Driver* device, const TV_Rendition& rendition, const TV_DCI_Point& corner,
                                       TV_Image_Source* source) {
  const std::int64_t px = static_cast<std::int64_t>(corner.x) + device->m_margin_x;
  const std::int64_t py = static_cast<std::int64_t>(corner.y) + device->m_margin_y;
  become_output_device(*device);
  advance_serial(device->m_serial);
  if (!source) return;

  TV_Image_Request request;
  std::uint8_t palette[256][3] = {};
  fill_request(*device, *source, request, palette);
  const Mode mode = choose_mode(*device, rendition, *source, request, palette);
  request.layout = mode.layout;
  request.colour_bits = mode.colour_bits;

  // A picture without columns or rows, or with rows wider than a chunk, is not drawn.
  const std::int64_t w = static_cast<std::int64_t>(source->x1) - source->x0 + 1;
  const std::int64_t h = static_cast<std::int64_t>(source->y1) - source->y0 + 1;
  const std::int64_t row_bytes = row_bytes_of(mode.layout, w);
  if (w <= 0 || h <= 0 || row_bytes > chunk_limit) return;
  const std::int64_t rows_a_chunk = std::min(chunk_limit / row_bytes, h);

  std::size_t clip_entries = 0;
  if (rendition.clip_contour) clip_entries = std::max<std::size_t>(1, 2 * static_cast<std::size_t>(rendition.clip_contour->point_count()));
  const Working_Memory<std::int32_t> clip_list = working_memory<std::int32_t>(clip_entries);
  if (rendition.clip_contour) {
    if (!clip_list) raster_out_of_memory(ism_where, rasterdraw_revision);
    enter_clip(*rendition.clip_contour, request, clip_list);
  }
  request.chunk_count = static_cast<std::uint16_t>((h + rows_a_chunk - 1) / rows_a_chunk);
  request.chunk_number = 1;

  const bool words = mode.layout == TV_Image_Layout_Words;
  const Working_Memory<std::uint8_t> working_row = working_memory<std::uint8_t>(words ? static_cast<std::size_t>(4 * w + 4) : 0);
  if (words && !working_row) raster_out_of_memory(ism_where, rasterdraw_revision);

  // After a cancel has given up the page image there is nothing to draw into.
  Vexo::ImageContext* context = device->m_raster_buffer.m_context;
  if (!context) return;
  const Chunk_Writer writer(*context, mode.put, w, working_row.get());
  for (std::int64_t v = h; v > 0;) {
    const std::int64_t m = std::min(rows_a_chunk, v);
    request.area[1] = request.area_again[1] = static_cast<std::int32_t>(source->y0 + v - m);
    request.area[3] = request.area_again[3] = static_cast<std::int32_t>(source->y0 + v - 1);
    std::fill(std::begin(request.chunk_reply), std::end(request.chunk_reply), 0);
    if (!draw_chunk(*device, *source, request, writer, m, v, px, py)) return;
    v -= m;
  }
}
