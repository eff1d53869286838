// The page image of the plot device: one image of the whole page in the imaging library, and the
// write context through which the draw actions put pixels into it.
#pragma once
#include <cstdint>

#include "vexo/vexo.h"

// Pure black and pure white are stored exchanged in the 32-bit page, so that a zeroed page reads
// as white; the draw actions exchange them as they write and the band lines exchange them back.
// Byte 3 stays.
constexpr std::uint32_t exchange_black_and_white(std::uint32_t bytes) {
  // All three bytes 0 or all 255: flipping the three bytes gives the other; written without a
  // branch so that a loop over a row of pixels runs on vectors.
  const std::uint32_t colour = bytes & 0xFFFFFF;
  return colour == 0 || colour == 0xFFFFFF ? bytes ^ 0xFFFFFF : bytes;
}

class Raster_Buffer {
 public:
  Raster_Buffer() = default;
  virtual ~Raster_Buffer();
  Raster_Buffer(const Raster_Buffer&) = delete;
  Raster_Buffer& operator=(const Raster_Buffer&) = delete;

  // A cleared page image of width x height pixels with its write context; the first plane code
  // chooses 1 (code 0), 8 (code 1) or 32 (code 3) bits a pixel, the third is the data type. Any
  // other first code leaves the buffer empty. The caller tests the outcome.
  void create_image(int width, int height, int plane_code_1, int plane_code_2, int plane_code_3);
  // The same with 8 bits a pixel indexing the 256 colours, which only have to live for the call.
  void create_palette_image(int width, int height, const Vexo::RgbColor colours[256]);
  bool is_valid() const;
  // A row reader over the whole page from (column, row) on, or null; the caller deletes it.
  Vexo::RowReader* open_row_reader(int column, int row) const;
  // Frees the write context, then the image. Safe when nothing is held.
  void release();

  Vexo::Size m_size;
  Vexo::DataModel* m_data_model = nullptr;  // only while an image is being made
  Vexo::Image* m_image = nullptr;
  Vexo::ImageContext* m_context = nullptr;

 private:
  void make_image(int width, int height, Vexo::DataModel* layout);
};
