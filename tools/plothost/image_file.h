// Pictures the host program reads (PNG and PBM) for the images of a page, and writes (PNG) for
// the pages it decodes. libpng is used here only, never by the driver.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plothost {

// An image as the host hands it to a device. Rows run from the top down, row_bytes apart. A
// picture made by the program, or read from a PNG file for a page, makes its rows when they are
// asked for, so that a page-sized picture never has to be held whole; others keep all pixels.
struct RasterImage {
  enum class Kind {
    rgba,     // four bytes a pixel: red, green, blue, alpha
    index,    // one byte a pixel: an entry of the picture's palette
    bitonal,  // one bit a pixel, most significant bit first, a set bit is a black pixel
  };
  Kind kind = Kind::rgba;
  int width = 0;
  int height = 0;
  int row_bytes = 0;
  // Whether some pixel is transparent: alpha 0 in an RGBA picture, an index of
  // transparent_indices in an index picture. Found when the picture is read.
  bool has_transparent = false;
  // The indices whose palette entry is transparent (alpha 0 in the file's palette transparency).
  std::bitset<256> transparent_indices;
  // An index picture's palette: the colour of each entry as 0xRRGGBB; black for an entry the file
  // does not give.
  std::array<std::uint32_t, 256> palette{};
  std::vector<std::uint8_t> pixels;  // every row; empty when the rows are made on demand
  // Writes count rows from first_row on, row_bytes apart, to out (used when pixels is empty).
  std::function<void(int first_row, int count, std::uint8_t* out)> make_rows;
  // Set by make_rows when rows could not be made after all (the picture's file cut short, replaced
  // or gone while the plot runs): the picture's name and the reason. Those rows and the ones after
  // them are blank; a plot that drew the picture has failed. Null or empty while all were made.
  std::shared_ptr<std::string> row_fault;
  // The file the picture was read from, as the page file's folder and its name make it; empty for a
  // picture made by the program.
  std::string file;

  // Copies count rows from first_row on to out, row_bytes apart, whichever way they are kept.
  void copy_rows(int first_row, int count, std::uint8_t* out) const;
};

// Reads a picture's rows a strip at a time, keeping only the strip of the last row asked for.
class RowStrip {
 public:
  explicit RowStrip(const RasterImage& image);
  const std::uint8_t* row(int row);

 private:
  const RasterImage& image_;
  int rows_ = 0;
  int first_ = 0;
  int count_ = 0;
  std::vector<std::uint8_t> strip_;
};

// Rows in a strip of about 256 KiB (at least one).
int strip_rows(const RasterImage& image);

// Reads a PNG file whole: a palette PNG gives an index image with its palette and the palette's
// transparency, a one-bit grey PNG a bitonal image,
// any other PNG an RGBA image (16-bit samples cut to their high byte, a single transparent colour
// made alpha 0). Throws std::runtime_error with the reason.
RasterImage read_png(const std::string& path);
// The same picture, checked through once, whose rows are read from the file again as they are
// asked for (an interlaced PNG, whose rows come in passes, is held whole). Rows that can no longer
// be read so (the file is no longer the one that was checked, or no longer reads) are blank, and
// the picture's row_fault says why.
RasterImage read_png_rows_on_demand(const std::string& path);
// Reads a PBM file (P1 text or P4 binary) as a bitonal image.
RasterImage read_pbm(const std::string& path);
// For a page's image, by the file's extension (.png rows on demand, .pbm); throws for any other.
RasterImage read_image(const std::string& path);

// Writes RGBA pixels (row after row, 4 bytes each) as a PNG file; throws as write_png_rows.
void write_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);
// Fills row y of a picture being written: 4 x width bytes of red, green, blue and alpha.
using PngRowMaker = std::function<void(int y, std::uint8_t* rgba)>;
// Writes a PNG file a row at a time, so the picture need not be held in the file's form; a
// comment, when given, goes into the file as its "Comment" text. Throws std::system_error with the
// system's reason when the file cannot be made or written, else std::runtime_error.
void write_png_rows(const std::string& path, int width, int height, const PngRowMaker& make_row,
                    const std::string& comment = {});
// The same, to a file open for writing, from its start (fd stays open); name is the file's name in
// messages.
void write_png_rows(int fd, const std::string& name, int width, int height, const PngRowMaker& make_row,
                    const std::string& comment = {});

// Whether the pixel (column) of a row is transparent.
bool is_transparent(const RasterImage& image, const std::uint8_t* row, int column);

// Largest width or height accepted from a file.
inline constexpr int image_side_limit = 1 << 15;
// The most bytes a picture from a file may have as it is read (row bytes x height; 4 bytes
// a pixel for an RGB picture): 2 GiB, room for a photograph of a large-format page at 720 dpi.
// Checked from the file's header before any pixel is read.
inline constexpr std::int64_t image_byte_budget = std::int64_t{1} << 31;

}  // namespace plothost
