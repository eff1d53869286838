/*
 * Converts packed 0x00RRGGBB pixels into an 8-bit, non-interlaced RGB PNG through libpng, writing
 * one row at a time. After checking the size and opening the file, it sets a setjmp point so a
 * libpng error jumps back to one cleanup path that frees libpng's structures and reports the
 * failure.
 */
#include "pngwrite/png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace pngwrite {

bool write_png(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels,
               std::string* error) {
  // Stores the reason only when error is non-null; the result is always false.
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Sizes are widened before multiplying so the product cannot overflow int; a 3x2 picture needs
  // exactly 6 pixels.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return fail("the picture's size does not match its pixels");
  // Closes the file on every return, including the error path.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return fail("cannot open " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return fail("cannot start the PNG writer");
  }
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return fail("writing " + path + " failed");
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
      // Drops the top byte: 0x00123456 gives bytes 0x12, 0x34, 0x56.
      row[3 * static_cast<std::size_t>(x)] = static_cast<png_byte>(p >> 16);
      row[3 * static_cast<std::size_t>(x) + 1] = static_cast<png_byte>(p >> 8);
      row[3 * static_cast<std::size_t>(x) + 2] = static_cast<png_byte>(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace pngwrite
