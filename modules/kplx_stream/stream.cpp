#include "kplx/stream.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

#include "processor.h"

namespace kplx::stream {

namespace {

// Writes "label value" lines for one record.
class Dumper {
 public:
  Dumper(std::string& out, const char* record) : out_(out), record_(record) {}

  template <class T>
  void number(std::uint32_t offset, const T& value) {
    line(offset, std::to_string(value));
  }
  void flags(std::uint32_t offset, const std::int32_t& value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<std::uint32_t>(value));
    line(offset, text);
  }
  template <class T>
  void address(std::uint32_t offset, T* const& record) {
    line(offset, presence(record));
  }
  void address(std::uint32_t offset, const std::uint16_t* const& codes) {
    line(offset, presence(codes));
    for (int i = 0; codes && i < ink_code_limit; ++i) {
      entry(offset, i, std::to_string(codes[i]));
      if (codes[i] == 0) break;
    }
  }
  void address(std::uint32_t offset, const char* const* const& list) {
    line(offset, presence(list));
    for (int i = 0; list && i < path_list_limit; ++i) {
      entry(offset, i, list[i] ? base_name(list[i]) : "absent");
      if (!list[i]) break;
    }
  }
  void path(std::uint32_t offset, const char* const& path) { line(offset, path ? base_name(path) : "absent"); }
  void callback(std::uint32_t offset, const WritePrintData& callback) { line(offset, presence(callback)); }

 private:
  template <class P>
  static const char* presence(const P& pointer) {
    return pointer ? "present" : "absent";
  }
  void line(std::uint32_t offset, const std::string& value) {
    out_ += label(record_, offset);
    out_ += ' ';
    out_ += value;
    out_ += '\n';
  }
  void entry(std::uint32_t offset, int index, const std::string& value) {
    out_ += label(record_, offset) + '[' + std::to_string(index) + "] " + value + '\n';
  }

  std::string& out_;
  const char* record_;
};

template <class Record>
void dump(std::string& out, const Record* record) {
  if (!record) return;
  Dumper dumper(out, record_name<Record>);
  visit_fields(*record, dumper);
}

// Bit j of the marks of 64 pixels is set when pixel j equals pixel j + 1; count pixels are
// marked (those after them are unmarked), count + 1 are read.
std::uint64_t marks_one_by_one(const std::uint8_t* pixels, int count) {
  std::uint64_t marks = 0;
  for (int j = 0; j < count; ++j)
    if (load_u32(pixels + 4 * j) == load_u32(pixels + 4 * (j + 1))) marks |= std::uint64_t{1} << j;
  return marks;
}

// The marks of 64 pixels, 65 read: four pixels a compare on every x86-64 processor, sixteen where
// the processor has 512-bit compares.
#if defined(__SSE2__)
std::uint64_t marks_of_64_by_four(const std::uint8_t* pixels) {
  std::uint64_t marks = 0;
  for (int j = 0; j < 64; j += 4) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4 * j));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4 * j + 4));
    const int equal = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(here, next)));
    marks |= static_cast<std::uint64_t>(equal) << j;
  }
  return marks;
}
#else
std::uint64_t marks_of_64_by_four(const std::uint8_t* pixels) { return marks_one_by_one(pixels, 64); }
#endif

#if ZARVO_X86
__attribute__((target("avx512f"))) std::uint64_t marks_of_64_by_sixteen(const std::uint8_t* pixels) {
  std::uint64_t marks = 0;
  for (int j = 0; j < 64; j += 16) {
    const __m512i here = _mm512_loadu_si512(pixels + 4 * j);
    const __m512i next = _mm512_loadu_si512(pixels + 4 * j + 4);
    marks |= static_cast<std::uint64_t>(_mm512_cmpeq_epi32_mask(here, next)) << j;
  }
  return marks;
}

// The widest form of the marks this processor runs, chosen once.
PixelMarks widest_marks() { return processor().wide_compares ? marks_of_64_by_sixteen : marks_of_64_by_four; }
#else
PixelMarks widest_marks() { return marks_of_64_by_four; }
#endif

// Where a row's runs start and end, read from its marks, all made before the runs are found: a run
// of equal pixels is a stretch of set marks, a stretch of unmarked pixels goes out as they are. The
// pixel before a mark that is clear ends a run of equal pixels; the row's last pixel has no next
// one and is never marked.
class RowMarks {
 public:
  RowMarks(const std::uint8_t* pixels, int width) {
    const int count = width > 0 ? (width + 63) / 64 : 0;
    // One word more, with no marks: a stretch that ends at the row's end looks past it.
    if (count + 1 > local_words) {
      heap_.resize(static_cast<std::size_t>(count) + 1);
      words_ = heap_.data();
    }
    static const PixelMarks widest = widest_marks();
    for (int k = 0; k < count; ++k) {
      const int first = 64 * k;
      const int marked = std::min(64, width - 1 - first);  // the pixels that have a next one
      const std::uint8_t* at = pixels + 4 * static_cast<std::ptrdiff_t>(first);
      words_[k] = marked == 64 ? widest(at) : marks_one_by_one(at, marked);
    }
    words_[count] = 0;
  }

  bool marked(int x) const {
    const auto at = static_cast<unsigned>(x);  // never negative: a word and a bit are a shift and a mask
    return (words_[at / 64] >> (at % 64)) & 1;
  }

  // The first pixel from x on, before end, whose mark is set (or clear, for set = false); end when
  // there is none.
  int find(int x, int end, bool set) const {
    const auto at = static_cast<unsigned>(x), stop = static_cast<unsigned>(end);
    const std::uint64_t flip = set ? 0 : ~std::uint64_t{0};
    const std::uint64_t bits = (words_[at / 64] ^ flip) >> (at % 64);
    if (bits != 0) return static_cast<int>(std::min(stop, at + static_cast<unsigned>(std::countr_zero(bits))));
    for (unsigned k = at / 64 + 1; 64 * k < stop; ++k) {
      const std::uint64_t next = words_[k] ^ flip;
      if (next != 0) return static_cast<int>(std::min(stop, 64 * k + static_cast<unsigned>(std::countr_zero(next))));
    }
    return end;
  }

 private:
  static constexpr int local_words = 513;  // rows of up to 32,768 pixels need no allocation
  std::uint64_t local_[local_words];
  std::vector<std::uint64_t> heap_;
  std::uint64_t* words_ = local_;
};

// A run's control word; returns the place of the run's pixels.
std::uint8_t* put_control(std::uint8_t* out, int control) {
  const std::uint16_t word = static_cast<std::uint16_t>(control);  // little-endian (stream.h asserts it)
  std::memcpy(out, &word, 2);
  return out + 2;
}

// One run: its control word, then count pixels.
std::uint8_t* put_run(std::uint8_t* out, int control, const std::uint8_t* pixels, int count) {
  out = put_control(out, control);
  std::memcpy(out, pixels, 4 * static_cast<std::size_t>(count));
  return out + 4 * static_cast<std::size_t>(count);
}

// A literal of a few pixels is copied as a whole short_literal pixels, one move of a fixed size
// instead of a call, when as many pixels are left in the row: what it writes past the run then lies
// in the row's room (a pixel takes at most six bytes of runs, so the room left holds six bytes for
// each pixel left) and what follows writes over it.
constexpr int short_literal = 32;

std::uint8_t* put_literal(std::uint8_t* out, const std::uint8_t* pixels, int count, int left_in_row) {
  if (count > short_literal || left_in_row < short_literal) return put_run(out, count - 1, pixels, count);
  out = put_control(out, count - 1);
  std::memcpy(out, pixels, 4 * short_literal);
  return out + 4 * static_cast<std::size_t>(count);
}

}  // namespace

std::vector<PixelMarks> pixel_marks_forms() {
  std::vector<PixelMarks> forms = {[](const std::uint8_t* pixels) { return marks_one_by_one(pixels, 64); },
                                   marks_of_64_by_four};
#if ZARVO_X86
  if (processor().wide_compares) forms.push_back(marks_of_64_by_sixteen);
#endif
  return forms;
}

std::string label(const char* record, std::uint32_t offset) {
  char text[64];
  std::snprintf(text, sizeof text, "%s+0x%02X", record, offset);
  return text;
}

std::string base_name(const char* path) {
  std::size_t length = strnlen(path, path_limit);
  std::size_t start = 0;
  for (std::size_t i = 0; i < length; ++i)
    if (path[i] == '\\' || path[i] == '/') start = i + 1;
  std::string name(path + start, length - start);
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  return name;
}

std::string dump_job(const JobParameters& job, const ModuleSet& modules) {
  std::string out;
  dump(out, &job);
  dump(out, job.borderless);
  dump(out, job.adjustments);
  dump(out, job.ink_set);
  dump(out, &modules);
  return out;
}

std::string dump_page(const PageParameters& page) {
  std::string out;
  dump(out, &page);
  return out;
}

void append_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void set_u32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) { store_u32(out.data() + at, value); }

std::uint8_t* store_u32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
  return at + 4;
}

void append_i32(std::vector<std::uint8_t>& out, std::int32_t value) { append_u32(out, static_cast<std::uint32_t>(value)); }

void append_block(std::vector<std::uint8_t>& out, const char* tag, std::span<const std::uint8_t> payload) {
  out.insert(out.end(), tag, tag + 4);
  append_u32(out, static_cast<std::uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
}

std::uint8_t* encode_row_into(std::uint8_t* out, const std::uint8_t* pixels, int width, std::uint32_t& crc) {
  // The CRC is of the row's bytes whatever the runs: the bytes before a long repeat are taken in
  // one piece (long pieces are the fastest), the long repeat in a few steps.
  int pending = 0;  // the first pixel not yet in the CRC
  auto take_pending = [&](int end) {
    crc = crc32(crc, {pixels + 4 * pending, 4 * static_cast<std::size_t>(end - pending)});
    pending = end;
  };
  RowMarks marks(pixels, width);
  int x = 0;
  while (x < width) {
    const int end = x + std::min(width - x, run_limit);
    if (marks.marked(x)) {
      const int repeat = std::min(marks.find(x, end, false) + 1, end) - x;
      out = put_run(out, 0x8000 | (repeat - 1), pixels + 4 * x, 1);
      if (repeat >= repeat_shortcut_minimum) {
        take_pending(x);
        crc = crc32_of_repeat(crc, pixels + 4 * x, repeat);
        pending = x + repeat;
      }
      x += repeat;
    } else {
      const int literal_end = marks.find(x + 1, end, true);
      out = put_literal(out, pixels + 4 * x, literal_end - x, width - x);
      x = literal_end;
    }
  }
  take_pending(width);
  return out;
}

std::uint32_t encode_row(std::vector<std::uint8_t>& out, const std::uint8_t* pixels, int width, std::uint32_t crc) {
  const std::size_t start = out.size();
  out.resize(start + row_runs_limit(width));
  const std::uint8_t* end = encode_row_into(out.data() + start, pixels, width, crc);
  out.resize(static_cast<std::size_t>(end - out.data()));
  return crc;
}

bool decode_row(std::span<const std::uint8_t> runs, int width, std::uint8_t* pixels) {
  return for_each_run(runs, width, [&](const std::uint8_t* run, int count, bool repeat) {
    for (int i = 0; i < count; ++i, pixels += 4) std::memcpy(pixels, run + (repeat ? 0 : 4 * i), 4);
  });
}

}  // namespace kplx::stream
