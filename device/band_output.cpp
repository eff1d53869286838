// The module's printer data on their way to the output stream and the copy file, and the band
// lines read from the page image.
#include "device/band_output.h"

#include "device/band_lines.h"
#include "device/copy_file.h"
#include "device/raster.h"
#include "plotcfg/plotter_io.h"

bool convert_band_line(RowSource& source, int bits_per_pixel, bool grey, int, int width, std::uint8_t* line) {
  if (!source.reader || source.reader->rowsLeft() < 1) return false;
  if (!source.reader->readRow(source.row)) return false;
  // Never read past the row: a 24-bit pixel takes 4 bytes, an 8-bit one 1 byte, a 1-bit one 1 bit.
  const std::size_t bytes = source.row.size();
  const std::size_t fits = bits_per_pixel == 24 ? bytes / 4 : bits_per_pixel == 8 ? bytes : bytes * 8;
  if (width < 0) width = 0;
  if (static_cast<std::size_t>(width) > fits) width = static_cast<int>(fits);
  convert_row_pixels(source.row.data(), bits_per_pixel, grey, width, palette_rgb_table, line);
  return true;
}

int RASTER_Driver::write_output(const void* data, int length) {
  if (m_write_failed) return 0;
  const int written = m_plotter_io->write(data, length);
  if (written == length) return 0;
  // The host hears of the failed write once; the rest of the page is dropped.
  if (m_plot_status) m_plot_status->query(2);
  m_write_failed = true;
  return 1;
}

std::int32_t write_print_data(std::uint32_t, const void* data, std::int32_t length) {
  if (length < 0 || (length > 0 && !data)) return 0;  // refused: nothing can be taken from it
  if (RASTER_Driver* device = current_output_device()) device->write_output(data, length);
  if (copy_file.is_open()) copy_file.record(data, length);
  return 1;
}
