#include "image_file.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace plothost {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void check_size(const std::string& path, long width, long height) {
  if (width < 1 || height < 1 || width > image_side_limit || height > image_side_limit)
    throw std::runtime_error(path + ": image size " + std::to_string(width) + " x " + std::to_string(height) +
                             " is not supported");
}

[[noreturn]] void png_fault(png_structp png, png_const_charp message) {
  auto* reason = static_cast<std::string*>(png_get_error_ptr(png));
  *reason = message;
  png_longjmp(png, 1);
}
void png_warning_ignored(png_structp, png_const_charp) {}

// Reads the PNG in the form its colour type asks for. Kept apart from the C++ objects that need
// destructors, as the library leaves by a long jump on a fault.
bool read_png_rows(std::FILE* file, RasterImage& image, std::vector<png_bytep>& rows, std::string& reason) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reason, png_fault, png_warning_ignored);
  if (!png) return reason = "out of memory", false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (reason.empty()) reason = "out of memory";
    return false;
  }
  png_init_io(png, file);
  png_set_user_limits(png, image_side_limit, image_side_limit);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  int color_type = png_get_color_type(png, info);
  int depth = png_get_bit_depth(png, info);
  if (color_type == PNG_COLOR_TYPE_PALETTE) {
    image.kind = RasterImage::Kind::index;
    png_set_packing(png);
  } else if (color_type == PNG_COLOR_TYPE_GRAY && depth == 1 && !png_get_valid(png, info, PNG_INFO_tRNS)) {
    image.kind = RasterImage::Kind::bitonal;
    png_set_invert_mono(png);  // PNG: 0 is black; here a set bit is black
  } else {
    image.kind = RasterImage::Kind::rgba;
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.row_bytes = static_cast<int>(png_get_rowbytes(png, info));
  image.pixels.assign(static_cast<std::size_t>(image.row_bytes) * height, 0);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = image.pixels.data() + static_cast<std::size_t>(y) * image.row_bytes;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

std::string lower_extension(const std::string& path) {
  std::size_t dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// The next number of a PBM header or P1 body, skipping blanks and comments.
long pbm_number(std::istream& in, const std::string& path, bool single_digit) {
  int c;
  while ((c = in.get()) != EOF) {
    if (c == '#') {
      while ((c = in.get()) != EOF && c != '\n') {}
    } else if (!std::isspace(c)) {
      break;
    }
  }
  if (c == EOF || !std::isdigit(c)) throw std::runtime_error(path + ": PBM data cut short or not a number");
  long value = c - '0';
  if (single_digit) return value;
  while (std::isdigit(in.peek())) {
    value = value * 10 + (in.get() - '0');
    if (value > image_side_limit) break;
  }
  return value;
}

}  // namespace

void RasterImage::copy_rows(int first_row, int count, std::uint8_t* out) const {
  if (count <= 0) return;
  if (make_rows) {
    make_rows(first_row, count, out);
    return;
  }
  std::memcpy(out, pixels.data() + static_cast<std::size_t>(first_row) * row_bytes, static_cast<std::size_t>(count) * row_bytes);
}

int strip_rows(const RasterImage& image) {
  constexpr std::size_t strip_bytes = std::size_t{256} << 10;
  return static_cast<int>(std::max<std::size_t>(1, strip_bytes / std::max(image.row_bytes, 1)));
}

RowStrip::RowStrip(const RasterImage& image) : image_(image), rows_(strip_rows(image)) {}

const std::uint8_t* RowStrip::row(int row) {
  if (!image_.make_rows)
    return image_.pixels.data() + static_cast<std::size_t>(row) * image_.row_bytes;
  if (row < first_ || row >= first_ + count_) {
    first_ = row - row % rows_;
    count_ = std::min(rows_, image_.height - first_);
    strip_.resize(static_cast<std::size_t>(count_) * image_.row_bytes);
    image_.copy_rows(first_, count_, strip_.data());
  }
  return strip_.data() + static_cast<std::size_t>(row - first_) * image_.row_bytes;
}

RasterImage read_png(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) throw std::runtime_error(path + ": cannot be read");
  unsigned char signature[8] = {};
  if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0)
    throw std::runtime_error(path + ": not a PNG file");
  std::rewind(file.get());
  RasterImage image;
  std::string reason;
  std::vector<png_bytep> rows;
  if (!read_png_rows(file.get(), image, rows, reason)) throw std::runtime_error(path + ": " + reason);
  check_size(path, image.width, image.height);
  return image;
}

RasterImage read_pbm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  char magic[2] = {};
  in.read(magic, 2);
  if (!in || magic[0] != 'P' || (magic[1] != '1' && magic[1] != '4')) throw std::runtime_error(path + ": not a PBM file");
  long width = pbm_number(in, path, false);
  long height = pbm_number(in, path, false);
  check_size(path, width, height);
  RasterImage image;
  image.kind = RasterImage::Kind::bitonal;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.row_bytes = static_cast<int>((width + 7) / 8);
  image.pixels.assign(static_cast<std::size_t>(image.row_bytes) * height, 0);
  if (magic[1] == '4') {
    in.get();  // the single blank after the header
    in.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
    if (in.gcount() != static_cast<std::streamsize>(image.pixels.size())) throw std::runtime_error(path + ": PBM data cut short");
    return image;
  }
  for (long y = 0; y < height; ++y) {
    for (long x = 0; x < width; ++x) {
      long bit = pbm_number(in, path, true);
      if (bit > 1) throw std::runtime_error(path + ": PBM pixel other than 0 or 1");
      if (bit) image.pixels[static_cast<std::size_t>(y * image.row_bytes + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  return image;
}

RasterImage read_image(const std::string& path) {
  std::string ext = lower_extension(path);
  if (ext == ".png") return read_png(path);
  if (ext == ".pbm") return read_pbm(path);
  throw std::runtime_error(path + ": not a .png or .pbm file");
}

void write_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), width * 4, nullptr))
    throw std::runtime_error(path + ": cannot be written (" + image.message + ")");
}

}  // namespace plothost
