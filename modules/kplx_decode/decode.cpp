#include "kplx/decode.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <map>
#include <set>

#include "kplx/stream.h"

namespace kplx::decode {

namespace {

// Little-endian numbers and byte runs of a block's payload (the bytes from at to end), read from
// the source front to back.
class Cursor {
 public:
  Cursor(Source& source, std::uint64_t at, std::uint64_t end) : source_(source), at_(at), end_(end) {}
  bool u32(std::uint32_t& value) {
    std::span<const std::uint8_t> bytes;
    if (!take(4, bytes)) return false;
    value = stream::load_u32(bytes.data());
    return true;
  }
  bool i32(std::int32_t& value) {
    std::uint32_t raw = 0;
    if (!u32(raw)) return false;
    value = static_cast<std::int32_t>(raw);
    return true;
  }
  bool rect(BandRect& r) { return i32(r.left) && i32(r.top) && i32(r.right) && i32(r.bottom); }
  // The next n bytes, valid until the source is read again; false when the payload or the stream
  // ends sooner. look leaves them to be read again, skip passes over them.
  bool take(std::size_t n, std::span<const std::uint8_t>& out) { return look(n, out) && skip(n); }
  bool look(std::size_t n, std::span<const std::uint8_t>& out) {
    if (left() < n) return false;
    out = source_.read(at_, n);
    return out.size() == n;
  }
  bool skip(std::size_t n) {
    at_ += n;
    return true;
  }
  std::uint64_t left() const { return end_ - at_; }

 private:
  Source& source_;
  std::uint64_t at_;
  std::uint64_t end_;
};

// The "label value" lines of a text block. Every line must be used by the record it belongs to.
class Lines {
 public:
  bool parse(std::span<const std::uint8_t> payload, std::string& error) {
    std::string_view text(reinterpret_cast<const char*>(payload.data()), payload.size());
    while (!text.empty()) {
      std::size_t end = text.find('\n');
      if (end == std::string_view::npos) return fail(error, "a text block ends inside a line");
      std::string_view line = text.substr(0, end);
      text.remove_prefix(end + 1);
      std::size_t space = line.find(' ');
      if (space == std::string_view::npos) return fail(error, "a line without a value: " + std::string(line));
      Field field{std::string(line.substr(0, space)), std::string(line.substr(space + 1))};
      if (!values_.emplace(field.label, field.value).second) return fail(error, "a label twice: " + field.label);
      fields_.push_back(std::move(field));
    }
    return true;
  }
  const std::string* take(const std::string& label) {
    auto found = values_.find(label);
    if (found == values_.end()) return nullptr;
    used_.insert(label);
    return &found->second;
  }
  // The dump lines: every line but the block's own numbers.
  std::vector<Field> dump_fields() const {
    std::vector<Field> out;
    for (const Field& f : fields_)
      if (f.label.find('+') != std::string::npos) out.push_back(f);
    return out;
  }
  bool all_used(std::string& error) const {
    for (const Field& f : fields_)
      if (!used_.count(f.label)) return fail(error, "an unexpected line: " + f.label);
    return true;
  }

 private:
  static bool fail(std::string& error, const std::string& text) {
    if (error.empty()) error = text;
    return false;
  }
  std::vector<Field> fields_;
  std::map<std::string, std::string> values_;
  std::set<std::string> used_;
};

bool parse_integer(const std::string& text, std::int64_t& value, int base = 10) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (base == 16) {
    if (text.size() < 3 || text.compare(0, 2, "0x") != 0) return false;
    first += 2;
  }
  auto [end, error] = std::from_chars(first, last, value, base);
  return error == std::errc() && end == last;
}

// A block's own number ("page 1"), taken from its lines.
bool block_number(Lines& lines, const char* key, int& value, std::string& error) {
  std::int64_t n = 0;
  const std::string* text = lines.take(key);
  if (!text || !parse_integer(*text, n) || n < 0 || n > std::numeric_limits<int>::max()) {
    if (error.empty()) error = std::string("a block without its ") + key;
    return false;
  }
  value = static_cast<int>(n);
  return true;
}

// Sets a record's fields from the dump lines; the visitor of stream::visit_fields.
class Loader {
 public:
  Loader(Lines& lines, JobRecords* storage, const char* record, std::string& error)
      : lines_(lines), storage_(storage), record_(record), error_(error) {}

  template <class T>
  void number(std::uint32_t offset, T& field) {
    std::int64_t n = 0;
    const std::string* text = value(offset);
    if (!text) return;
    if (!parse_integer(*text, n) || n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
      return fail(offset, "a bad number");
    field = static_cast<T>(n);
  }
  void flags(std::uint32_t offset, std::int32_t& field) {
    std::int64_t n = 0;
    const std::string* text = value(offset);
    if (!text) return;
    if (!parse_integer(*text, n, 16) || n < 0 || n > std::numeric_limits<std::uint32_t>::max())
      return fail(offset, "bad flags");
    field = static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
  }
  void address(std::uint32_t offset, const BorderlessParameters*& p) { p = present(offset) ? &storage_->borderless : nullptr; }
  void address(std::uint32_t offset, const PaperAdjustments*& p) { p = present(offset) ? &storage_->adjustments : nullptr; }
  void address(std::uint32_t offset, const InkSet*& p) { p = present(offset) ? &storage_->ink_set : nullptr; }
  void address(std::uint32_t offset, const std::uint16_t*& codes) {
    codes = nullptr;
    if (!present(offset)) return;
    for (int i = 0; i < stream::ink_code_limit; ++i) {
      std::uint16_t code = 0;
      const std::string* text = entry(offset, i);
      std::int64_t n = 0;
      if (!text) break;
      if (!parse_integer(*text, n) || n < 0 || n > 0xFFFF) return fail(offset, "a bad ink code");
      code = static_cast<std::uint16_t>(n);
      storage_->ink_codes.push_back(code);
      if (code == 0) break;
    }
    codes = storage_->ink_codes.data();
  }
  void address(std::uint32_t offset, const char* const*& list) {
    list = nullptr;
    if (!present(offset)) return;
    for (int i = 0; i < stream::path_list_limit; ++i) {
      const std::string* text = entry(offset, i);
      if (!text) break;
      storage_->path_list.push_back(*text == "absent" ? nullptr : name(*text));
      if (*text == "absent") break;
    }
    list = storage_->path_list.data();
  }
  void path(std::uint32_t offset, const char*& p) {
    const std::string* text = value(offset);
    p = text && *text != "absent" ? name(*text) : nullptr;
  }
  void callback(std::uint32_t offset, WritePrintData& callback) {
    callback = present(offset) ? &placeholder_write : nullptr;
  }

 private:
  const std::string* value(std::uint32_t offset) {
    const std::string* text = lines_.take(stream::label(record_, offset));
    if (!text) fail(offset, "a missing line");
    return text;
  }
  const std::string* entry(std::uint32_t offset, int index) {
    return lines_.take(stream::label(record_, offset) + '[' + std::to_string(index) + ']');
  }
  bool present(std::uint32_t offset) {
    const std::string* text = value(offset);
    if (text && *text != "present" && *text != "absent") fail(offset, "neither present nor absent");
    return text && *text == "present";
  }
  const char* name(const std::string& text) { return storage_->names.emplace_back(text).c_str(); }
  void fail(std::uint32_t offset, const char* what) {
    if (error_.empty()) error_ = std::string(what) + " at " + stream::label(record_, offset);
  }

  Lines& lines_;
  JobRecords* storage_;
  const char* record_;
  std::string& error_;
};

template <class Record>
void load(Lines& lines, JobRecords* storage, Record& record, std::string& error) {
  Loader loader(lines, storage, stream::record_name<Record>, error);
  stream::visit_fields(record, loader);
}

std::unique_ptr<JobRecords> load_job(Lines& lines, std::string& error) {
  auto r = std::make_unique<JobRecords>();
  load(lines, r.get(), r->job, error);
  if (r->job.borderless) load(lines, r.get(), r->borderless, error);
  if (r->job.adjustments) load(lines, r.get(), r->adjustments, error);
  if (r->job.ink_set) load(lines, r.get(), r->ink_set, error);
  load(lines, r.get(), r->modules, error);
  r->fields = lines.dump_fields();
  return r;
}

PageRecords load_page(Lines& lines, std::string& error) {
  PageRecords r;
  load(lines, nullptr, r.page, error);
  r.fields = lines.dump_fields();
  return r;
}

bool same_size(const BandRect& a, const BandRect& b) {
  return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

bool rect_usable(const BandRect& r) {
  return r.left >= 0 && r.top >= 0 && r.right > r.left && r.bottom > r.top;
}

// Pixels of a picture side for a page side at a scale, rounded up.
int scaled(int size, int scale) { return static_cast<int>((std::int64_t{size} + scale - 1) / scale); }

// The least whole factor that brings a page of width x height pixels within the given pixels and
// within fitted_side_limit a side.
int fitting_scale(int width, int height, std::int64_t pixels) {
  auto fits = [&](int s) {
    return scaled(width, s) <= fitted_side_limit && scaled(height, s) <= fitted_side_limit &&
           static_cast<std::int64_t>(scaled(width, s)) * scaled(height, s) <= pixels;
  };
  int low = 1, high = std::max(width, height);  // one pixel at the highest
  while (low < high) {
    int mid = low + (high - low) / 2;
    if (fits(mid)) high = mid;
    else low = mid + 1;
  }
  return low;
}

constexpr const char* tags[] = {stream::job_header_tag, stream::page_header_tag, stream::band_tag,
                                stream::page_trailer_tag, stream::job_trailer_tag};

// Whether the bytes start as the stream does: with a block's tag, or a piece of one when they end
// sooner.
bool starts_with_a_tag(std::span<const std::uint8_t> bytes) {
  const std::size_t length = std::min<std::size_t>(bytes.size(), 4);
  for (const char* tag : tags)
    if (std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length), tag)) return true;
  return false;
}

// A block's header: its tag and where its payload starts and ends.
struct BlockHead {
  std::string tag;
  std::uint64_t payload = 0;
  std::uint64_t end = 0;
};

// The header of the block at `at`; false where fewer bytes than a header are left.
bool read_block_head(Source& source, std::uint64_t at, BlockHead& head) {
  const std::span<const std::uint8_t> bytes = source.read(at, stream::block_header_size);
  if (bytes.size() < stream::block_header_size) return false;
  head.tag.assign(bytes.begin(), bytes.begin() + 4);
  head.payload = at + stream::block_header_size;
  head.end = head.payload + stream::load_u32(bytes.data() + 4);
  return true;
}

// A band's fixed part: its number, rectangles and stride; false when the payload is too short.
bool read_band_head(Cursor& reader, Band& band) {
  return reader.i32(band.index) && reader.rect(band.source) && reader.rect(band.destination) && reader.i32(band.stride);
}

// Whether the bytes left after a band's fixed part can hold its rows: each row its length and, for
// each run_limit pixels, at least one repeat run (a control word and a pixel), then the CRC-32. So
// a band makes a picture, and work, only for rows that are there.
bool rows_can_be_there(std::uint64_t bytes_left, const BandRect& source) {
  constexpr std::int64_t row_length_bytes = 4, repeat_run_bytes = 2 + 4, crc_bytes = 4;
  const std::int64_t width = source.right - source.left, rows = source.bottom - source.top;
  const std::int64_t runs = (width + stream::run_limit - 1) / stream::run_limit;
  return static_cast<std::int64_t>(bytes_left) >= rows * (row_length_bytes + repeat_run_bytes * runs) + crc_bytes;
}

// How far the bands of a page reach: the band blocks from `at` on, up to the first other block.
// Only their fixed parts are read, and bands that cannot hold their rows are left out; the bands are
// checked when they are decoded.
void reach_of_bands(Source& source, std::uint64_t at, int& width, int& height) {
  BlockHead head;
  for (; read_block_head(source, at, head) && head.tag == stream::band_tag && source.reaches(head.end); at = head.end) {
    Cursor fixed(source, head.payload, head.end);
    Band band;
    if (!read_band_head(fixed, band) || !rect_usable(band.source) || !rect_usable(band.destination) ||
        !rows_can_be_there(fixed.left(), band.source))
      continue;
    width = std::max(width, band.destination.right);
    height = std::max(height, band.destination.bottom);
  }
}

// Puts the rows of a page's bands into its picture, a stretch of pixels at a time. At scale 1 the
// pixels go straight in; above it the rows of one picture row are summed block by block and the
// means go in when the bands move on to the next picture row (bands come top down, so each picture
// row is summed once).
class PictureMaker {
 public:
  PictureMaker(Picture& picture, int width, int height, int scale) : picture_(picture) {
    picture_ = {scaled(width, scale), scaled(height, scale), scale, {}};
    picture_.rgba.resize(static_cast<std::size_t>(picture_.width) * picture_.height * 4);
    if (scale == 1) return;
    sums_.resize(static_cast<std::size_t>(picture_.width));
    spreads_.resize(static_cast<std::size_t>(picture_.width) + 1);
  }

  // count pixels (red, green, blue, 0 each) of page row y from column x on, as they are.
  void pixels(int x, int y, const std::uint8_t* p, int count) {
    if (picture_.scale == 1) {
      for (std::uint8_t* target = at(x, y); count > 0; --count, p += 4, target += 4) put(target, p);
      return;
    }
    start_row(y);
    const int scale = picture_.scale;
    for (Sum* sum = &sums_[static_cast<std::size_t>(x / scale)]; count > 0; ++sum) {
      const int in_block = std::min(count, scale - x % scale);
      std::uint64_t red = 0, green = 0, blue = 0;
      for (int i = 0; i < in_block; ++i, p += 4) red += p[0], green += p[1], blue += p[2];
      sum->value[0] += red;
      sum->value[1] += green;
      sum->value[2] += blue;
      sum->pixels += static_cast<std::uint64_t>(in_block);
      x += in_block;
      count -= in_block;
    }
  }

  // count copies of the pixel in page row y from column x on. Above scale 1 the blocks it covers
  // whole are added at once: a difference at its first and after its last block, summed up when the
  // picture row is done, so a long repeat costs the same as a short one.
  void repeat(int x, int y, const std::uint8_t* pixel, int count) {
    const int scale = picture_.scale;
    if (scale == 1) {
      for (std::uint8_t* target = at(x, y); count > 0; --count, target += 4) put(target, pixel);
      return;
    }
    start_row(y);
    const int head = std::min(count, (scale - x % scale) % scale);  // up to the next block's start
    if (head > 0) sums_[static_cast<std::size_t>(x / scale)].add(pixel, static_cast<std::uint64_t>(head));
    x += head;
    count -= head;
    if (const int blocks = count / scale; blocks > 0) {
      // Unsigned arithmetic wraps: adding 0 - n takes n away, and the running sum comes out right.
      const auto whole = static_cast<std::uint64_t>(scale);
      spreads_[static_cast<std::size_t>(x / scale)].add(pixel, whole);
      spreads_[static_cast<std::size_t>(x / scale + blocks)].add(pixel, 0 - whole);
      x += blocks * scale;
      count -= blocks * scale;
    }
    if (count > 0) sums_[static_cast<std::size_t>(x / scale)].add(pixel, static_cast<std::uint64_t>(count));
  }

  // The picture ends where the bands that were decoded reach.
  void finish(int width, int height) {
    flush();
    const int scale = picture_.scale;
    const int new_width = scaled(width, scale), new_height = scaled(height, scale);
    if (new_width == picture_.width && new_height == picture_.height) return;
    for (int y = 0; y < new_height; ++y)
      std::memmove(&picture_.rgba[static_cast<std::size_t>(y) * new_width * 4],
                   &picture_.rgba[static_cast<std::size_t>(y) * picture_.width * 4], static_cast<std::size_t>(new_width) * 4);
    picture_.width = new_width;
    picture_.height = new_height;
    picture_.rgba.resize(static_cast<std::size_t>(new_width) * new_height * 4);
    picture_.rgba.shrink_to_fit();
  }

 private:
  struct Sum {
    std::uint64_t value[3] = {};
    std::uint64_t pixels = 0;
    void add(const std::uint8_t* pixel, std::uint64_t count) {
      for (int c = 0; c < 3; ++c) value[c] += pixel[c] * count;
      pixels += count;
    }
    void add(const Sum& other) {
      for (int c = 0; c < 3; ++c) value[c] += other.value[c];
      pixels += other.pixels;
    }
  };

  std::uint8_t* at(int x, int y) { return &picture_.rgba[(static_cast<std::size_t>(y) * picture_.width + x) * 4]; }

  static void put(std::uint8_t* target, const std::uint8_t* pixel) {
    std::memcpy(target, pixel, 3);
    target[3] = 255;
  }

  void start_row(int y) {
    if (y / picture_.scale != summed_row_) flush();
    summed_row_ = y / picture_.scale;
  }

  void flush() {
    if (summed_row_ < 0) return;
    std::uint8_t* target = at(0, summed_row_);
    Sum spread;  // what the repeats add to this block and every one after it
    for (std::size_t i = 0; i < sums_.size(); ++i, target += 4) {
      spread.add(spreads_[i]);
      Sum& sum = sums_[i];
      sum.add(spread);
      if (sum.pixels) {
        for (int c = 0; c < 3; ++c) target[c] = static_cast<std::uint8_t>((sum.value[c] + sum.pixels / 2) / sum.pixels);
        target[3] = 255;
      }
      sum = {};
      spreads_[i] = {};
    }
    spreads_.back() = {};
    summed_row_ = -1;
  }

  Picture& picture_;
  std::vector<Sum> sums_;
  std::vector<Sum> spreads_;  // one more than the blocks: a repeat may cover the row's last block
  int summed_row_ = -1;
};

// Takes a band's rows into its page's picture and its CRC-32 without a row of the band's width:
// pixels gather in a short piece (as they are, or a short repeat written out) that goes to both
// when it is full or the row ends; a long repeat goes to both at once, the CRC in a few steps and
// the picture as one colour over its columns. Work and memory follow the runs and the picture.
class RowTaker {
 public:
  explicit RowTaker(PictureMaker& maker) : maker_(maker) {}

  // One row of the band, width pixels, for page row y from column left on, from its runs: the next
  // length bytes of the band. False when the runs do not fill it exactly. The runs are read ahead a
  // piece of up to runs_read_ahead bytes at a time, and again from a run that the piece cuts.
  bool take(Cursor& band, std::uint64_t length, int width, int left, int y) {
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

  std::uint32_t crc() const { return crc_; }

 private:
  static constexpr int piece_limit = 4096;                    // pixels
  static constexpr std::uint64_t runs_read_ahead = 1 << 16;  // bytes

  void gather(const std::uint8_t* pixels, int count, bool repeat) {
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

  void take_repeat(const std::uint8_t* pixel, int count) {
    put_piece();
    crc_ = stream::crc32_of_repeat(crc_, pixel, count);
    maker_.repeat(column_, y_, pixel, count);
    column_ += count;
  }

  void put_piece() {
    if (in_piece_ == 0) return;
    crc_ = stream::crc32(crc_, {piece_.data(), static_cast<std::size_t>(in_piece_) * 4});
    maker_.pixels(column_, y_, piece_.data(), in_piece_);
    column_ += in_piece_;
    in_piece_ = 0;
  }

  PictureMaker& maker_;
  std::array<std::uint8_t, piece_limit * 4> piece_;
  int in_piece_ = 0;
  std::uint32_t crc_ = 0;
  int column_ = 0;
  int y_ = 0;
};

class Decoder {
 public:
  Decoder(Stream& out, const PictureOptions& options) : out_(out), options_(options) {}

  // Reads the stream block by block: each block's header, then its payload (a text block whole, a
  // band's rows a piece at a time), so that what is held follows the pictures, not the stream.
  void run(Source& source) {
    source_ = &source;
    if (!starts_with_a_tag(source.read(0, 4))) return fail("not printer data");
    std::uint64_t at = 0;
    for (BlockHead head; out_.ok(); at = head.end) {
      source.release(at);
      block_start_ = at;
      const bool whole = read_block_head(source, at, head) && (!readable(head) || source.reaches(head.end));
      if (!whole) {
        if (!source.read(at, 1).empty()) fail("a block cut short at byte " + std::to_string(at));
        break;
      }
      block(head);
      if (!out_.ok()) out_.error += " (block at byte " + std::to_string(at) + ")";
    }
    finish_picture();
    if (out_.ok()) all_ended("the stream ends at byte " + std::to_string(at));
  }

 private:
  static bool known(const BlockHead& head) {
    return std::any_of(std::begin(tags), std::end(tags), [&](const char* tag) { return head.tag == tag; });
  }
  static bool text(const BlockHead& head) { return head.tag != stream::band_tag; }
  // Whether the block is one whose payload is read: a band, or a text block not too long to hold.
  static bool readable(const BlockHead& head) {
    return known(head) && (!text(head) || head.end - head.payload <= text_block_limit);
  }

  void block(const BlockHead& head) {
    if (!known(head)) return fail("an unknown block " + head.tag);
    if (!readable(head))
      return fail("a text block of " + std::to_string(head.end - head.payload) + " bytes, more than the " +
                  std::to_string(text_block_limit) + " a text block may have");
    if (!text(head)) {
      Cursor payload(*source_, head.payload, head.end);
      return band(payload);
    }
    Lines lines;
    if (!lines.parse(source_->read(head.payload, head.end - head.payload), out_.error)) return;
    if (head.tag == stream::job_header_tag) job_header(lines);
    else if (head.tag == stream::page_header_tag) page_header(lines);
    else if (head.tag == stream::page_trailer_tag) page_trailer(lines);
    else job_trailer(lines);
    lines.all_used(out_.error);
  }

  // A page or job that the stream does not end is damaged data: the printer never had its end.
  void all_ended(const std::string& where) {
    if (const Page* page = open_page())
      fail("page " + std::to_string(page->number) + " of " + job_name() + " not ended: " + where);
    else if (open_job())
      fail(job_name() + " not ended: " + where);
  }

  void job_header(Lines& lines) {
    all_ended("a new job starts");
    if (!out_.ok()) return;
    Job job;
    if (!block_number(lines, "format", job.format, out_.error)) return;
    if (job.format != stream::format_version) return fail("format " + std::to_string(job.format));
    job.header = load_job(lines, out_.error);
    if (out_.ok()) out_.jobs.push_back(std::move(job));
  }

  void page_header(Lines& lines) {
    Job* job = open_job();
    if (!job) return fail("a page outside a job");
    if (open_page()) return fail("a page inside a page");
    Page page;
    if (!block_number(lines, "page", page.number, out_.error)) return;
    if (!in_sequence("page", page.number, static_cast<int>(job->pages.size()) + 1, job_name())) return;
    page.header = load_page(lines, out_.error);
    if (out_.ok()) job->pages.push_back(std::move(page));
  }

  void page_trailer(Lines& lines) {
    Page* page = open_page();
    if (!page) return fail("a page end outside a page");
    PageTrailer trailer;
    int number = 0;
    if (!block_number(lines, "page", number, out_.error) || !block_number(lines, "bands", trailer.bands, out_.error) ||
        !block_number(lines, "rows", trailer.rows, out_.error))
      return;
    if (number != page->number) return fail("the end of page " + std::to_string(number) + " in page " + std::to_string(page->number));
    const std::string whole = "page " + std::to_string(page->number);
    if (!count_agrees("band", trailer.bands, static_cast<int>(page->bands.size()), 0, whole)) return;
    if (trailer.rows != page->height)
      return fail("the end of " + whole + " counts " + std::to_string(trailer.rows) + " rows, but its bands end at row " +
                  std::to_string(page->height));
    trailer.records = load_page(lines, out_.error);
    if (!out_.ok()) return;
    page->trailer = std::move(trailer);
    finish_picture();
  }

  void job_trailer(Lines& lines) {
    Job* job = open_job();
    if (!job) return fail("a job end outside a job");
    if (open_page()) return fail("a job end inside a page");
    JobTrailer trailer;
    if (!block_number(lines, "pages", trailer.pages, out_.error)) return;
    if (!count_agrees("page", trailer.pages, static_cast<int>(job->pages.size()), 1, job_name())) return;
    trailer.records = load_job(lines, out_.error);
    if (out_.ok()) job->trailer = std::move(trailer);
  }

  void band(Cursor& reader) {
    Page* page = open_page();
    if (!page) return fail("a band outside a page");
    Band band;
    if (!read_band_head(reader, band)) return fail("a band cut short");
    if (!rect_usable(band.source) || !rect_usable(band.destination) || !same_size(band.source, band.destination))
      return fail("a band with unusable rectangles");
    if (!band_in_order(*page, band)) return;
    int width = band.source.right - band.source.left;
    int rows = band.source.bottom - band.source.top;
    if (static_cast<std::int64_t>(width) * 4 != band.stride) return fail("a band whose stride is not 4 x width");
    if (!rows_can_be_there(reader.left(), band.source)) return fail("a band row cut short");
    if (!maker_ && !start_picture(*page)) return;
    if (band.destination.right > reach_width_ || band.destination.bottom > reach_height_)
      return fail("a band beyond its page's picture");
    RowTaker taker(*maker_);
    for (int y = 0; y < rows; ++y) {
      std::uint32_t length = 0;
      if (!reader.u32(length) || length > reader.left()) return fail("a band row cut short");
      if (!taker.take(reader, length, width, band.destination.left, band.destination.top + y))
        return fail("a band row whose runs do not fill it");
    }
    if (!reader.u32(band.crc) || reader.left() != 0) return fail("a band with a bad end");
    if (band.crc != taker.crc()) return fail("a band whose CRC-32 does not match");
    page->bands.push_back(band);
    page->width = std::max(page->width, band.destination.right);
    page->height = std::max(page->height, band.destination.bottom);
  }

  // Bands come numbered from 0 down the page, each from the row where the one before it ends.
  bool band_in_order(const Page& page, const Band& band) {
    const std::string whole = "page " + std::to_string(page.number);
    if (!in_sequence("band", band.index, static_cast<int>(page.bands.size()), whole)) return false;
    if (band.destination.top == page.height) return true;
    fail("band " + std::to_string(band.index) + " of " + whole + " starts at row " + std::to_string(band.destination.top) +
         ", not at row " + std::to_string(page.height) + " where the bands before it end");
    return false;
  }

  // Bands of a page and pages of a job come numbered one after another: one missing, repeated or
  // out of order is damaged data.
  bool in_sequence(const std::string& piece, int number, int expected, const std::string& whole) {
    if (number == expected) return true;
    const std::string name = piece + " " + std::to_string(number) + " of " + whole;
    if (number > expected)
      fail(piece + " " + std::to_string(expected) + " of " + whole + " missing (" + piece + " " + std::to_string(number) +
           " comes in its place)");
    else
      fail(name + (number == expected - 1 ? " twice" : " out of order"));
    return false;
  }

  // A trailer's count of the pieces (bands of a page, from 0; pages of a job, from first) against
  // those that came.
  bool count_agrees(const std::string& piece, int counted, int came, int first, const std::string& whole) {
    if (counted == came) return true;
    const std::string count = "the end of " + whole + " counts " + std::to_string(counted) + " " + piece + "s";
    if (counted > came) fail(piece + " " + std::to_string(first + came) + " of " + whole + " missing: " + count);
    else fail(count + ", but " + std::to_string(came) + " came");
    return false;
  }

  std::string job_name() const { return "job " + std::to_string(out_.jobs.size()); }

  // The page's picture, made once for all its bands: as large as they reach, or smaller by the
  // least whole factor that fits it when the options ask for that.
  bool start_picture(Page& page) {
    reach_width_ = reach_height_ = 0;
    reach_of_bands(*source_, block_start_, reach_width_, reach_height_);
    const std::int64_t pixels = static_cast<std::int64_t>(reach_width_) * reach_height_;
    const bool fits = pixels <= options_.fit_pixels && std::max(reach_width_, reach_height_) <= fitted_side_limit;
    const int scale = options_.fit_pixels > 0 && !fits ? fitting_scale(reach_width_, reach_height_, options_.fit_pixels) : 1;
    const std::int64_t needed = static_cast<std::int64_t>(scaled(reach_width_, scale)) * scaled(reach_height_, scale);
    if (held_ + needed > options_.budget) {
      fail("a picture too large: the bands of page " + std::to_string(page.number) + " reach " +
           std::to_string(reach_width_) + " x " + std::to_string(reach_height_) + " pixels, and the pictures may hold " +
           std::to_string(options_.budget) + " pixels together");
      return false;
    }
    held_ += needed;
    building_ = &page;
    maker_.emplace(page.picture, reach_width_, reach_height_, scale);
    return true;
  }

  // The page being built is complete: its picture ends where its decoded bands reach, and the
  // caller may take it away.
  void finish_picture() {
    if (!building_) return;
    Page& page = *building_;
    held_ -= pixels(page.picture);
    maker_->finish(page.width, page.height);
    maker_.reset();
    building_ = nullptr;
    if (options_.page_done) options_.page_done(static_cast<int>(out_.jobs.size()), page);
    held_ += pixels(page.picture);
  }

  static std::int64_t pixels(const Picture& picture) { return static_cast<std::int64_t>(picture.rgba.size() / 4); }

  Job* open_job() { return !out_.jobs.empty() && !out_.jobs.back().trailer ? &out_.jobs.back() : nullptr; }
  Page* open_page() {
    Job* job = open_job();
    return job && !job->pages.empty() && !job->pages.back().trailer ? &job->pages.back() : nullptr;
  }
  void fail(const std::string& what) {
    if (out_.error.empty()) out_.error = what;
  }

  Stream& out_;
  const PictureOptions& options_;
  Source* source_ = nullptr;
  std::uint64_t block_start_ = 0;
  std::int64_t held_ = 0;  // pixels of the pictures kept
  Page* building_ = nullptr;
  std::optional<PictureMaker> maker_;
  int reach_width_ = 0, reach_height_ = 0;
};

}  // namespace

const std::string* JobRecords::value(std::string_view label) const {
  for (const Field& f : fields)
    if (f.label == label) return &f.value;
  return nullptr;
}

std::array<std::uint8_t, 4> Picture::at(int x, int y) const {
  std::array<std::uint8_t, 4> pixel{};
  if (x < 0 || y < 0 || x >= width || y >= height) return pixel;
  std::memcpy(pixel.data(), &rgba[(static_cast<std::size_t>(y) * width + x) * 4], 4);
  return pixel;
}

bool Job::complete_and_unchanged() const {
  if (!trailer || trailer->pages != static_cast<int>(pages.size()) || trailer->records->fields != header->fields)
    return false;
  for (const Page& page : pages) {
    if (!page.trailer || page.trailer->records.fields != page.header.fields) return false;
    if (page.trailer->bands != static_cast<int>(page.bands.size()) || page.trailer->rows != page.height)
      return false;
  }
  return true;
}

std::vector<const Picture*> Stream::pictures() const {
  std::vector<const Picture*> out;
  for (const Job& job : jobs)
    for (const Page& page : job.pages) out.push_back(&page.picture);
  return out;
}

Stream decode(Source& source, const PictureOptions& options) {
  Stream out;
  Decoder(out, options).run(source);
  return out;
}

Stream decode(std::span<const std::uint8_t> bytes, const PictureOptions& options) {
  MemorySource source(bytes);
  return decode(source, options);
}

Stream decode(std::string_view bytes, const PictureOptions& options) {
  return decode(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), options);
}

std::int32_t placeholder_write(std::uint32_t, const void*, std::int32_t) { return 0; }

}  // namespace kplx::decode
