#include "image_file.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <system_error>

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

// Checked from the header, before any pixel is kept.
void check_budget(const std::string& path, const RasterImage& image) {
  const std::int64_t bytes = static_cast<std::int64_t>(image.row_bytes) * image.height;
  if (bytes > image_byte_budget)
    throw std::runtime_error(path + ": image of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                             " pixels needs " + std::to_string(bytes >> 20) + " MiB, more than the " +
                             std::to_string(image_byte_budget >> 20) + " MiB a picture may have");
}

[[noreturn]] void png_fault(png_structp png, png_const_charp message) {
  auto* reason = static_cast<std::string*>(png_get_error_ptr(png));
  *reason = message;
  png_longjmp(png, 1);
}
void png_warning_ignored(png_structp, png_const_charp) {}

// One pass through a PNG file with libpng, from its header on.
struct PngPass {
  File file;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string reason;
  bool interlaced = false;
  int next_row = 0;
  PngPass() = default;
  PngPass(const PngPass&) = delete;
  PngPass& operator=(const PngPass&) = delete;
  ~PngPass() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

// The functions below that call libpng hold no C++ object that needs a destructor in their own
// frames, as the library leaves by a long jump on a fault; they return false with pass.reason.

// Reads the header and asks for the rows in the form the image's kind needs.
bool png_start(PngPass& pass, RasterImage& image) {
  pass.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &pass.reason, png_fault, png_warning_ignored);
  if (pass.png) pass.info = png_create_info_struct(pass.png);
  if (!pass.info) return pass.reason = "out of memory", false;
  png_structp png = pass.png;
  png_infop info = pass.info;
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, pass.file.get());
  png_set_user_limits(png, image_side_limit, image_side_limit);
  png_read_info(png, info);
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
  pass.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  if (pass.interlaced) png_set_interlace_handling(png);
  png_read_update_info(png, info);
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  image.row_bytes = static_cast<int>(png_get_rowbytes(png, info));
  return true;
}

// Reads the next count rows of a plain (not interlaced) PNG to out, row_bytes apart; with out
// null, into the one row of scratch, which checks them without keeping them.
bool png_rows(PngPass& pass, int count, std::uint8_t* out, std::size_t row_bytes, std::uint8_t* scratch) {
  png_structp png = pass.png;
  if (setjmp(png_jmpbuf(png))) return false;
  for (int i = 0; i < count; ++i) png_read_row(png, out ? out + i * row_bytes : scratch, nullptr);
  pass.next_row += count;
  return true;
}

// Reads every row (all passes of an interlaced PNG), then the chunks after them.
bool png_whole(PngPass& pass, png_bytepp rows) {
  png_structp png = pass.png;
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

bool png_end(PngPass& pass) {
  png_structp png = pass.png;
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_end(png, nullptr);
  return true;
}

// Opens the file and reads its header; the budget is checked before anything else is read.
std::unique_ptr<PngPass> open_png(const std::string& path, RasterImage& image) {
  auto pass = std::make_unique<PngPass>();
  pass->file.reset(std::fopen(path.c_str(), "rb"));
  if (!pass->file) throw std::runtime_error(path + ": cannot be read");
  unsigned char signature[8] = {};
  if (std::fread(signature, 1, 8, pass->file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0)
    throw std::runtime_error(path + ": not a PNG file");
  std::rewind(pass->file.get());
  if (!png_start(*pass, image)) throw std::runtime_error(path + ": " + pass->reason);
  check_size(path, image.width, image.height);
  check_budget(path, image);
  return pass;
}

void read_whole(const std::string& path, PngPass& pass, RasterImage& image) {
  image.pixels.assign(static_cast<std::size_t>(image.row_bytes) * image.height, 0);
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) rows[y] = image.pixels.data() + static_cast<std::size_t>(y) * image.row_bytes;
  if (!png_whole(pass, rows.data())) throw std::runtime_error(path + ": " + pass.reason);
}

// Serves a plain PNG's rows as they are asked for: it reads on from the last row served, and
// starts the file over for a row above it. Only libpng's state and one row are held. A file that
// no longer reads as it did when it was checked leaves the rest of its rows blank, said once.
class PngRowReader {
 public:
  PngRowReader(std::string path, const RasterImage& image)
      : path_(std::move(path)), image_(image), scratch_(static_cast<std::size_t>(image.row_bytes)) {}

  void read(int first, int count, std::uint8_t* out) {
    const std::size_t row_bytes = static_cast<std::size_t>(image_.row_bytes);
    std::memset(out, 0, row_bytes * static_cast<std::size_t>(count));
    if (failed_) return;
    try {
      if (!pass_ || pass_->next_row > first) restart();
      if (!png_rows(*pass_, first - pass_->next_row, nullptr, row_bytes, scratch_.data()) ||
          !png_rows(*pass_, count, out, row_bytes, scratch_.data()))
        throw std::runtime_error(path_ + ": " + pass_->reason);
      if (pass_->next_row == image_.height) pass_.reset();  // no file held open once read through
    } catch (const std::runtime_error& e) {
      failed_ = true;
      pass_.reset();
      std::fprintf(stderr, "plothost: %s; its rows from %d on are left blank\n", e.what(), first);
    }
  }

 private:
  void restart() {
    RasterImage again;
    pass_ = open_png(path_, again);
    if (again.kind != image_.kind || again.width != image_.width || again.height != image_.height ||
        again.row_bytes != image_.row_bytes)
      throw std::runtime_error(path_ + ": the file changed after it was read");
  }

  std::string path_;
  RasterImage image_;  // the kind and size it was checked with
  std::unique_ptr<PngPass> pass_;
  std::vector<std::uint8_t> scratch_;
  bool failed_ = false;
};

// Writes an 8-bit RGBA PNG a row at a time, with an optional comment.
bool png_write_rows(std::FILE* file, int width, int height, const PngRowMaker& make_row, const char* comment,
                    std::uint8_t* row, std::string& reason) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &reason, png_fault, png_warning_ignored);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    const int error = errno;  // a failed write's reason
    png_destroy_write_struct(&png, info ? &info : nullptr);
    errno = error;
    if (reason.empty()) reason = "out of memory";
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_text text{};
  if (comment) {
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = const_cast<char*>("Comment");
    text.text = const_cast<char*>(comment);
    png_set_text(png, info, &text, 1);
  }
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    make_row(y, row);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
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
  RasterImage image;
  std::unique_ptr<PngPass> pass = open_png(path, image);
  read_whole(path, *pass, image);
  return image;
}

RasterImage read_png_rows_on_demand(const std::string& path) {
  RasterImage image;
  std::unique_ptr<PngPass> pass = open_png(path, image);
  if (pass->interlaced) {  // its rows come in passes over the whole picture
    read_whole(path, *pass, image);
    return image;
  }
  // Every row is read once now, so that a damaged file is found before the plot.
  std::vector<std::uint8_t> scratch(static_cast<std::size_t>(image.row_bytes));
  if (!png_rows(*pass, image.height, nullptr, scratch.size(), scratch.data()) || !png_end(*pass))
    throw std::runtime_error(path + ": " + pass->reason);
  // The plot runs in a folder of its own: the file is found again by its absolute path.
  auto reader = std::make_shared<PngRowReader>(std::filesystem::absolute(path).string(), image);
  image.make_rows = [reader](int first, int count, std::uint8_t* out) { reader->read(first, count, out); };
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
  check_budget(path, image);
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
  if (ext == ".png") return read_png_rows_on_demand(path);
  if (ext == ".pbm") return read_pbm(path);
  throw std::runtime_error(path + ": not a .png or .pbm file");
}

void write_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  write_png_rows(path, width, height, [&](int y, std::uint8_t* row) {
    std::memcpy(row, rgba.data() + static_cast<std::size_t>(y) * width * 4, static_cast<std::size_t>(width) * 4);
  });
}

void write_png_rows(const std::string& path, int width, int height, const PngRowMaker& make_row,
                    const std::string& comment) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) throw std::system_error(errno, std::generic_category(), "cannot write " + path);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
  std::string reason;
  errno = 0;
  if (!png_write_rows(file.get(), width, height, make_row, comment.empty() ? nullptr : comment.c_str(), row.data(), reason) ||
      std::fflush(file.get()) != 0) {
    // A write the system refused (a full disk, a file-size limit) is said with the system's reason.
    if (errno != 0) throw std::system_error(errno, std::generic_category(), "cannot write " + path);
    throw std::runtime_error(path + ": cannot be written (" + (reason.empty() ? "write error" : reason) + ")");
  }
}

}  // namespace plothost
