#include "image_file.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "file_identity.h"
#include "resolved_path.h"
#include "text_input.h"

namespace plothost {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A picture's file, opened as every input is (a regular file only), as a stdio stream.
File picture_stream(const std::string& path) {
  InputFile in(path, InputKind::regular_file);
  File file(::fdopen(in.fd(), "rb"));
  if (!file) throw in.unreadable();
  in.release();
  return file;
}

void check_size(const std::string& path, long width, long height) {
  if (width < 1 || height < 1 || width > image_side_limit || height > image_side_limit)
    throw std::runtime_error(path + ": image size " + std::to_string(width) + " x " + std::to_string(height) +
                             " is not supported; a side is 1 to " + std::to_string(image_side_limit));
}

// Checked from the header, before any pixel is kept.
void check_budget(const std::string& path, const RasterImage& image) {
  const std::int64_t bytes = static_cast<std::int64_t>(image.row_bytes) * image.height;
  if (bytes > image_byte_budget)
    throw std::runtime_error(path + ": image of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                             " pixels needs " + std::to_string(bytes >> 20) + " MiB, more than the " +
                             std::to_string(image_byte_budget >> 20) + " MiB a picture may have");
}

// Chunks besides the picture's own are read through libpng's limits: at most this many bytes for
// one it keeps (a colour profile, also once inflated), at most this many of them.
constexpr png_alloc_size_t kept_chunk_limit = png_alloc_size_t{8} << 20;
constexpr png_uint_32 kept_chunk_count = 1000;
// Chunks whose content the program never uses: passed over unread, whatever their size (libpng
// would otherwise take as much memory as one declares before it finds the file too short).
constexpr png_byte unused_chunks[] = "tEXt\0zTXt\0iTXt\0sPLT\0eXIf\0pCAL\0sCAL";
constexpr int unused_chunk_count = sizeof unused_chunks / 5;

std::uint32_t big_endian(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// The name of a chunk type for a message: its four letters, or its bytes in hex when they are not.
std::string chunk_name(const unsigned char* type) {
  if (std::all_of(type, type + 4, [](unsigned char c) { return std::isalpha(c) != 0; }))
    return std::string(type, type + 4) + " chunk";
  char hex[16];
  std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", type[0], type[1], type[2], type[3]);
  return std::string("chunk of type 0x") + hex;
}

// Walks the chunks after the signature up to IEND: each must lie within the file, so a chunk that
// declares more bytes than the file holds is refused before anything is read or allocated for it.
void check_chunks(std::FILE* file, const std::string& path) {
  const long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
  if (size < 0) throw unreadable(path, errno);
  long at = 8;
  unsigned char header[8];
  while (std::fseek(file, at, SEEK_SET) == 0 && std::fread(header, 1, 8, file) == 8) {
    const std::uint32_t length = big_endian(header);
    const long left = size - at - 8;
    if (length > 0x7FFFFFFFu || static_cast<long>(length) + 4 > left)
      throw std::runtime_error(path + ": its " + chunk_name(header + 4) + " at byte " + std::to_string(at) +
                               " declares " + std::to_string(length) + " bytes, more than the " +
                               std::to_string(std::max(left - 4, 0L)) + " left in the file");
    if (std::memcmp(header + 4, "IEND", 4) == 0) break;
    at += 8 + static_cast<long>(length) + 4;
  }
  std::rewind(file);
}

// The picture's size, from the header chunk that follows the signature, is checked before libpng
// reads it (which would refuse a side beyond the limit only as "invalid" data).
void check_png_size(std::FILE* file, const std::string& path) {
  unsigned char header[16];
  if (std::fseek(file, 8, SEEK_SET) != 0 || std::fread(header, 1, 16, file) != 16) return;  // libpng says what is missing
  if (std::memcmp(header + 4, "IHDR", 4) == 0 && big_endian(header) >= 8)
    check_size(path, big_endian(header + 8), big_endian(header + 12));
}

// A palette PNG's palette, and the indices whose entry the file's transparency makes alpha 0.
void note_palette(png_structp png, png_infop info, RasterImage& image) {
  png_colorp entries = nullptr;
  int entry_count = 0;
  if (png_get_PLTE(png, info, &entries, &entry_count) && entries) {
    for (int i = 0; i < std::min(entry_count, 256); ++i)
      image.palette[static_cast<std::size_t>(i)] =
          std::uint32_t{entries[i].red} << 16 | std::uint32_t{entries[i].green} << 8 | entries[i].blue;
  }
  png_bytep alpha = nullptr;
  int count = 0;
  if (!png_get_tRNS(png, info, &alpha, &count, nullptr) || !alpha) return;
  for (int i = 0; i < std::min(count, 256); ++i) image.transparent_indices[static_cast<std::size_t>(i)] = alpha[i] == 0;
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
  png_set_chunk_malloc_max(png, kept_chunk_limit);
  png_set_chunk_cache_max(png, kept_chunk_count);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, unused_chunks, unused_chunk_count);
  png_read_info(png, info);
  int color_type = png_get_color_type(png, info);
  int depth = png_get_bit_depth(png, info);
  if (color_type == PNG_COLOR_TYPE_PALETTE) {
    image.kind = RasterImage::Kind::index;
    png_set_packing(png);
    note_palette(png, info, image);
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
  pass->file = picture_stream(path);
  unsigned char signature[8] = {};
  if (std::fread(signature, 1, 8, pass->file.get()) != 8) {
    if (std::ferror(pass->file.get())) throw unreadable(path, errno);
    throw std::runtime_error(path + ": not a PNG file");
  }
  if (png_sig_cmp(signature, 0, 8) != 0) throw std::runtime_error(path + ": not a PNG file");
  check_png_size(pass->file.get(), path);
  check_chunks(pass->file.get(), path);
  if (!png_start(*pass, image)) throw std::runtime_error(path + ": " + pass->reason);
  check_size(path, image.width, image.height);
  check_budget(path, image);
  return pass;
}

// Notes whether the row holds a transparent pixel.
void note_transparency(RasterImage& image, const std::uint8_t* row) {
  if (image.kind == RasterImage::Kind::bitonal) return;
  for (int x = 0; x < image.width && !image.has_transparent; ++x) image.has_transparent = is_transparent(image, row, x);
}

void read_whole(const std::string& path, PngPass& pass, RasterImage& image) {
  image.pixels.assign(static_cast<std::size_t>(image.row_bytes) * image.height, 0);
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) rows[y] = image.pixels.data() + static_cast<std::size_t>(y) * image.row_bytes;
  if (!png_whole(pass, rows.data())) throw std::runtime_error(path + ": " + pass.reason);
  for (int y = 0; y < image.height && !image.has_transparent; ++y) note_transparency(image, rows[y]);
}

// The file as the stream's descriptor has it now.
FileIdentity state_of(std::FILE* file) {
  struct stat info {};
  if (::fstat(::fileno(file), &info) != 0) return {};
  return file_identity(info);
}

// Serves a plain PNG's rows as they are asked for: it reads on from the last row served, and
// starts the file over for a row above it. Only libpng's state and one row are held. A file that
// is no longer the one checked (another file by that name, or the same file rewritten: another size
// or times), or no longer reads, leaves its rows blank from there on, and the fault is kept for the
// plot.
class PngRowReader {
 public:
  PngRowReader(std::string name, std::string path, const RasterImage& image, FileIdentity checked)
      : name_(std::move(name)),
        path_(std::move(path)),
        image_(image),
        checked_(checked),
        scratch_(static_cast<std::size_t>(image.row_bytes)),
        fault_(image.row_fault) {}

  void read(int first, int count, std::uint8_t* out) {
    const std::size_t row_bytes = static_cast<std::size_t>(image_.row_bytes);
    std::memset(out, 0, row_bytes * static_cast<std::size_t>(count));
    if (!fault_->empty()) return;
    try {
      if (!pass_ || pass_->next_row > first) restart();
      if (!png_rows(*pass_, first - pass_->next_row, nullptr, row_bytes, scratch_.data()) ||
          !png_rows(*pass_, count, out, row_bytes, scratch_.data()))
        throw std::runtime_error(name_ + ": " + pass_->reason);
      if (pass_->next_row == image_.height) pass_.reset();  // no file held open once read through
    } catch (const std::runtime_error& e) {
      pass_.reset();
      std::memset(out, 0, row_bytes * static_cast<std::size_t>(count));
      *fault_ = e.what();
    }
  }

 private:
  void restart() {
    RasterImage again;
    pass_ = open_png(path_, again);
    if (state_of(pass_->file.get()) != checked_ || again.kind != image_.kind || again.width != image_.width ||
        again.height != image_.height || again.row_bytes != image_.row_bytes)
      throw std::runtime_error(name_ + ": the file changed after it was read");
  }

  std::string name_;  // as the page file's reader named it, for messages
  std::string path_;  // as the system meant it when the page file was read: the plot runs in a folder of its own
  RasterImage image_;  // the kind and size it was checked with
  FileIdentity checked_;
  std::unique_ptr<PngPass> pass_;
  std::vector<std::uint8_t> scratch_;
  std::shared_ptr<std::string> fault_;
};

// The file a PNG is written to, with the system's reason for the first write or flush that failed
// (0 while none did), so that a failure is put down to the system only when a write failed.
struct PngOutput {
  std::FILE* file = nullptr;
  int write_error = 0;
};

// Keeps the reason of a failed write or flush; a failure that sets no errno counts as an I/O error.
bool note_write(PngOutput& output, bool done) {
  if (!done && output.write_error == 0) output.write_error = errno != 0 ? errno : EIO;
  return done;
}

void png_write_bytes(png_structp png, png_bytep data, png_size_t size) {
  auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
  errno = 0;
  if (!note_write(*output, std::fwrite(data, 1, size, output->file) == size)) png_error(png, "write error");
}

bool flush_output(PngOutput& output) {
  errno = 0;
  return note_write(output, std::fflush(output.file) == 0);
}

void png_flush_bytes(png_structp png) {
  if (!flush_output(*static_cast<PngOutput*>(png_get_io_ptr(png)))) png_error(png, "write error");
}

// Writes an 8-bit RGBA PNG a row at a time, with an optional comment.
bool png_write_rows(PngOutput& output, int width, int height, const PngRowMaker& make_row, const char* comment,
                    std::uint8_t* row, std::string& reason) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &reason, png_fault, png_warning_ignored);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (reason.empty()) reason = "out of memory";
    return false;
  }
  png_set_write_fn(png, &output, png_write_bytes, png_flush_bytes);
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

// Skips blanks and comments of a PBM file; the next character, or EOF.
int pbm_next(std::FILE* in) {
  int c;
  while ((c = std::getc(in)) != EOF) {
    if (c == '#') {
      while ((c = std::getc(in)) != EOF && c != '\n') {}
    } else if (!std::isspace(c)) {
      break;
    }
  }
  return c;
}

// A pixel of a P1 body: a single digit 0 or 1.
bool pbm_bit(std::FILE* in, const std::string& path) {
  const int c = pbm_next(in);
  if (c == EOF || !std::isdigit(c)) throw std::runtime_error(path + ": PBM data cut short or not a number");
  if (c > '1') throw std::runtime_error(path + ": PBM pixel other than 0 or 1");
  return c == '1';
}

// A side of a PBM header, 1 to image_side_limit. Its digits are all read, so a number too long for
// any side is refused as it is written, not read as a part of it.
long pbm_side(std::FILE* in, const std::string& path, const char* what) {
  int c = pbm_next(in);
  if (c == EOF || !std::isdigit(c)) throw std::runtime_error(path + ": PBM " + what + " cut short or not a number");
  std::string digits(1, static_cast<char>(c));
  while (std::isdigit(c = std::getc(in))) digits += static_cast<char>(c);
  std::ungetc(c, in);
  const std::string number = digits.substr(std::min(digits.find_first_not_of('0'), digits.size() - 1));
  if (number.size() > 9) {
    constexpr std::size_t shown = 24;
    const std::string written =
        number.size() > shown ? number.substr(0, shown) + "... (" + std::to_string(number.size()) + " digits)" : number;
    throw std::runtime_error(path + ": PBM " + what + " " + written + " is too long a number; a side is 1 to " +
                             std::to_string(image_side_limit));
  }
  return std::stol(number);
}

}  // namespace

bool is_transparent(const RasterImage& image, const std::uint8_t* row, int column) {
  switch (image.kind) {
    case RasterImage::Kind::rgba: return row[static_cast<std::size_t>(column) * 4 + 3] == 0;
    case RasterImage::Kind::index: return image.transparent_indices[row[column]];
    case RasterImage::Kind::bitonal: return false;
  }
  return false;
}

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
  // Every row is read once now, so that a damaged file is found before the plot, and whether it
  // has transparent pixels is known.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(image.row_bytes));
  for (int y = 0; y < image.height; ++y) {
    if (!png_rows(*pass, 1, row.data(), row.size(), nullptr)) throw std::runtime_error(path + ": " + pass->reason);
    note_transparency(image, row.data());
  }
  if (!png_end(*pass)) throw std::runtime_error(path + ": " + pass->reason);
  image.row_fault = std::make_shared<std::string>();
  auto reader =
      std::make_shared<PngRowReader>(path, resolved_path(path), image, state_of(pass->file.get()));
  image.make_rows = [reader](int first, int count, std::uint8_t* out) { reader->read(first, count, out); };
  return image;
}

RasterImage read_pbm(const std::string& path) {
  const File file = picture_stream(path);
  std::FILE* in = file.get();
  char magic[2] = {};
  if (std::fread(magic, 1, 2, in) != 2 || magic[0] != 'P' || (magic[1] != '1' && magic[1] != '4')) {
    if (std::ferror(in)) throw unreadable(path, errno);
    throw std::runtime_error(path + ": not a PBM file");
  }
  long width = pbm_side(in, path, "width");
  long height = pbm_side(in, path, "height");
  check_size(path, width, height);
  RasterImage image;
  image.kind = RasterImage::Kind::bitonal;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.row_bytes = static_cast<int>((width + 7) / 8);
  check_budget(path, image);
  image.pixels.assign(static_cast<std::size_t>(image.row_bytes) * height, 0);
  if (magic[1] == '4') {
    std::getc(in);  // the single blank after the header
    if (std::fread(image.pixels.data(), 1, image.pixels.size(), in) != image.pixels.size()) {
      if (std::ferror(in)) throw unreadable(path, errno);
      throw std::runtime_error(path + ": PBM data cut short");
    }
    return image;
  }
  for (long y = 0; y < height; ++y) {
    for (long x = 0; x < width; ++x) {
      if (pbm_bit(in, path)) image.pixels[static_cast<std::size_t>(y * image.row_bytes + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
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

namespace {

void write_png_stream(File file, const std::string& path, int width, int height, const PngRowMaker& make_row,
                      const std::string& comment) {
  if (!file) throw std::system_error(errno, std::generic_category(), "cannot write " + path);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
  std::string reason;
  PngOutput output{file.get()};
  const bool written =
      png_write_rows(output, width, height, make_row, comment.empty() ? nullptr : comment.c_str(), row.data(), reason) &&
      flush_output(output);
  // A write the system refused (a full disk, a file-size limit) is said with the system's reason.
  if (output.write_error != 0) throw std::system_error(output.write_error, std::generic_category(), "cannot write " + path);
  if (!written) throw std::runtime_error(path + ": cannot be written (" + reason + ")");
}

}  // namespace

void write_png_rows(const std::string& path, int width, int height, const PngRowMaker& make_row,
                    const std::string& comment) {
  write_png_stream(File(std::fopen(path.c_str(), "wb")), path, width, height, make_row, comment);
}

void write_png_rows(int fd, const std::string& name, int width, int height, const PngRowMaker& make_row,
                    const std::string& comment) {
  // The stream closes a copy of the descriptor, never the caller's.
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  File file(copy >= 0 ? ::fdopen(copy, "wb") : nullptr);
  if (copy >= 0 && !file) ::close(copy);
  if (file && (::ftruncate(copy, 0) != 0 || std::fseek(file.get(), 0, SEEK_SET) != 0))
    throw std::system_error(errno, std::generic_category(), "cannot write " + name);
  write_png_stream(std::move(file), name, width, height, make_row, comment);
}

}  // namespace plothost
