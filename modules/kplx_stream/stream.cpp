#include "kplx/stream.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

// On x86-64 the widest vector instructions the processor has are chosen when the module runs.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZARVO_X86 1
#else
#define ZARVO_X86 0
#endif
#if ZARVO_X86 || defined(__SSE2__)
#include <immintrin.h>
#endif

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

// Slicing-by-8 tables: table[k][b] is the CRC of byte b followed by k zero bytes, so eight bytes
// are folded in with eight independent look-ups.
constexpr std::array<std::array<std::uint32_t, 256>, 8> crc_tables = [] {
  std::array<std::array<std::uint32_t, 256>, 8> tables{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  for (std::size_t k = 1; k < 8; ++k)
    for (std::uint32_t n = 0; n < 256; ++n)
      tables[k][n] = (tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFF];
  return tables;
}();

static_assert(std::endian::native == std::endian::little, "the word loads below read little-endian bytes");

#if ZARVO_X86
// What the processor has of the instructions below, asked once.
struct Processor {
  bool folding = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  bool wide_compares = __builtin_cpu_supports("avx512f");
  bool wide_folding = wide_compares && __builtin_cpu_supports("vpclmulqdq");
};

const Processor& processor() {
  static const Processor features;
  return features;
}
#endif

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

// The CRC register (inverted form) is linear over GF(2): appending the 4-byte pixel p to register s
// gives Z s + K(p), where Z appends four zero bytes. n copies of p give Z^n s + (I + Z + .. +
// Z^(n-1)) K(p), which the tables below give for every power of two: a long run of one pixel costs
// a few matrix products instead of a look-up per byte.
struct BitMatrix {
  std::array<std::uint32_t, 32> columns{};  // columns[j] is the image of bit j

  std::uint32_t times(std::uint32_t v) const {
    std::uint32_t result = 0;
    for (int j = 0; v != 0; ++j, v >>= 1)
      if (v & 1) result ^= columns[static_cast<std::size_t>(j)];
    return result;
  }
  BitMatrix after(const BitMatrix& first) const {  // this applied after first
    BitMatrix product;
    for (std::size_t j = 0; j < 32; ++j) product.columns[j] = times(first.columns[j]);
    return product;
  }
};

std::uint32_t register_after(std::uint32_t reg, const std::uint8_t* bytes, int count) {
  for (int i = 0; i < count; ++i) reg = crc_tables[0][(reg ^ bytes[i]) & 0xFF] ^ (reg >> 8);
  return reg;
}

constexpr int repeat_powers = 16;  // runs are at most run_limit = 2^15 pixels

// A matrix as four tables, one for each byte of the vector: a product is four look-ups.
struct ByteTables {
  std::array<std::array<std::uint32_t, 256>, 4> images{};  // images[k][b] is the image of b << 8k

  void make(const BitMatrix& matrix) {
    for (std::size_t k = 0; k < 4; ++k)
      for (std::uint32_t b = 0; b < 256; ++b) images[k][b] = matrix.times(b << (8 * k));
  }
  std::uint32_t times(std::uint32_t v) const {
    return images[0][v & 0xFF] ^ images[1][(v >> 8) & 0xFF] ^ images[2][(v >> 16) & 0xFF] ^ images[3][v >> 24];
  }
};

struct RepeatTables {
  std::array<ByteTables, repeat_powers> zeros;  // Z^(2^k)
  std::array<ByteTables, repeat_powers> sums;   // I + Z + .. + Z^(2^k - 1)

  RepeatTables() {
    const std::uint8_t zero[4] = {};
    BitMatrix zeros_now, sums_now;
    for (std::size_t j = 0; j < 32; ++j) {
      zeros_now.columns[j] = register_after(1u << j, zero, 4);
      sums_now.columns[j] = 1u << j;
    }
    for (std::size_t k = 0; k < repeat_powers; ++k) {
      zeros[k].make(zeros_now);
      sums[k].make(sums_now);
      const BitMatrix shifted = zeros_now.after(sums_now);
      for (std::size_t j = 0; j < 32; ++j) sums_now.columns[j] ^= shifted.columns[j];
      zeros_now = zeros_now.after(zeros_now);
    }
  }
};

// The CRC register after count copies of the pixel.
std::uint32_t register_after_repeat(std::uint32_t reg, const std::uint8_t* pixel, int count) {
  static const RepeatTables tables;
  const std::uint32_t once = register_after(0, pixel, 4);
  for (std::size_t k = 0; count != 0; ++k, count >>= 1)
    if (count & 1) reg = tables.zeros[k].times(reg) ^ tables.sums[k].times(once);
  return reg;
}

#if ZARVO_X86
// Long runs of bytes are folded 64 bytes at a time with carry-less multiplication, where the
// processor has it: four 128-bit lanes are each multiplied by x^(512+64) and x^512 modulo the
// polynomial and added to the next 64 bytes, then the lanes are folded into one, the one down to
// 64 and 32 bits and reduced (Barrett). The constants are those powers of x, bit-reflected as the
// register is. Several times faster than the byte tables; the value is the same.
constexpr std::size_t folding_minimum = 64;

// Folding over d bytes multiplies by x^(8d + 32) and x^(8d - 32) modulo the polynomial: the two
// for each distance used, in the order of the 64-bit halves they multiply.
constexpr long long over_16[2] = {0x01751997d0, 0x00ccaa009e};
constexpr long long over_64[2] = {0x0154442bd4, 0x01c6e41596};
constexpr long long over_256[2] = {0x011542778a, 0x01322d1430};

__m128i fold_constants(const long long (&halves)[2]) { return _mm_set_epi64x(halves[1], halves[0]); }

__attribute__((target("pclmul,sse4.1"))) __m128i fold(__m128i lane, __m128i constants, __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

__attribute__((target("pclmul,sse4.1"))) __m128i load_lane(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Where the processor multiplies four lanes at once (512 bits), the bytes from at on are folded 256
// bytes a step in four such registers, which are then folded into one (over 64 bytes) and handed
// back as the four lanes. Gives the place it stopped at.
constexpr std::size_t wide_minimum = 1024;

__attribute__((target("avx512f"))) __m512i wide_fold_constants(const long long (&halves)[2]) {
  return _mm512_set_epi64(halves[1], halves[0], halves[1], halves[0], halves[1], halves[0], halves[1], halves[0]);
}

__attribute__((target("avx512f,vpclmulqdq"))) __m512i fold_wide(__m512i lanes, __m512i constants, __m512i next) {
  const __m512i low = _mm512_clmulepi64_epi128(lanes, constants, 0x00);
  const __m512i high = _mm512_clmulepi64_epi128(lanes, constants, 0x11);
  return _mm512_ternarylogic_epi64(low, high, next, 0x96);  // the three xor-ed
}

__attribute__((target("avx512f,vpclmulqdq"))) std::size_t fold_wide_steps(__m128i (&lanes)[4], const std::uint8_t* p,
                                                                           std::size_t at, std::size_t n) {
  const __m512i by_sixteen = wide_fold_constants(over_256);
  const __m512i by_four = wide_fold_constants(over_64);
  // The four lanes lie one after another: as one 512-bit register they are the first of the four.
  __m512i wide[4] = {_mm512_loadu_si512(lanes), _mm512_loadu_si512(p + at), _mm512_loadu_si512(p + at + 64),
                     _mm512_loadu_si512(p + at + 128)};
  at += 192;
  for (; at + 256 <= n; at += 256)
    for (int i = 0; i < 4; ++i) wide[i] = fold_wide(wide[i], by_sixteen, _mm512_loadu_si512(p + at + 64 * i));
  __m512i x = wide[0];
  for (int i = 1; i < 4; ++i) x = fold_wide(x, by_four, wide[i]);
  _mm512_storeu_si512(lanes, x);
  return at;
}

// The register after n bytes (n at least 64, a multiple of 16).
__attribute__((target("pclmul,sse4.1"))) std::uint32_t register_after_folding(std::uint32_t reg, const std::uint8_t* p,
                                                                             std::size_t n) {
  const __m128i by_four = fold_constants(over_64);
  const __m128i by_one = fold_constants(over_16);
  const __m128i to_32 = _mm_set_epi64x(0, 0x0163cd6124);
  const __m128i barrett = _mm_set_epi64x(0x01f7011641, 0x01db710641);
  const __m128i low_32 = _mm_setr_epi32(~0, 0, ~0, 0);

  __m128i lanes[4] = {_mm_xor_si128(load_lane(p), _mm_cvtsi32_si128(static_cast<int>(reg))), load_lane(p + 16),
                      load_lane(p + 32), load_lane(p + 48)};
  std::size_t at = 64;
  if (n >= wide_minimum && processor().wide_folding) at = fold_wide_steps(lanes, p, at, n);
  for (; at + 64 <= n; at += 64)
    for (int i = 0; i < 4; ++i) lanes[i] = fold(lanes[i], by_four, load_lane(p + at + 16 * i));
  __m128i x = lanes[0];
  for (int i = 1; i < 4; ++i) x = fold(x, by_one, lanes[i]);
  for (; at + 16 <= n; at += 16) x = fold(x, by_one, load_lane(p + at));

  // 128 bits to 64, then to 32 and the Barrett reduction.
  x = _mm_xor_si128(_mm_srli_si128(x, 8), _mm_clmulepi64_si128(x, by_one, 0x10));
  x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low_32), to_32, 0x00), _mm_srli_si128(x, 4));
  __m128i q = _mm_clmulepi64_si128(_mm_and_si128(x, low_32), barrett, 0x10);
  q = _mm_clmulepi64_si128(_mm_and_si128(q, low_32), barrett, 0x00);
  return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x, q), 1));
}
#endif

// Shorter runs are cheaper taken with the bytes around them: the folding is fast, and a row of
// many short runs would otherwise break its CRC into many short pieces.
constexpr int repeat_jump_threshold = 256;

// A run's control word; returns the place of the run's pixels.
std::uint8_t* put_control(std::uint8_t* out, int control) {
  const std::uint16_t word = static_cast<std::uint16_t>(control);  // little-endian (asserted above)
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
      if (repeat >= repeat_jump_threshold) {
        take_pending(x);
        crc = ~register_after_repeat(~crc, pixels + 4 * x, repeat);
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
  std::size_t at = 0;
  int x = 0;
  while (x < width) {
    if (runs.size() - at < 2) return false;
    unsigned control = runs[at] | (runs[at + 1] << 8);
    at += 2;
    int count = static_cast<int>(control & 0x7FFF) + 1;
    bool repeat = (control & 0x8000) != 0;
    std::size_t bytes = repeat ? 4 : 4 * static_cast<std::size_t>(count);
    if (count > width - x || runs.size() - at < bytes) return false;
    for (int i = 0; i < count; ++i)
      std::memcpy(pixels + 4 * (x + i), runs.data() + at + (repeat ? 0 : 4 * i), 4);
    at += bytes;
    x += count;
  }
  return at == runs.size();
}

std::uint32_t crc32(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
  const std::uint8_t* p = bytes.data();
  std::size_t n = bytes.size();
  std::uint32_t reg = ~crc;
#if ZARVO_X86
  if (n >= folding_minimum && processor().folding) {
    const std::size_t whole = n & ~std::size_t{15};
    reg = register_after_folding(reg, p, whole);
    p += whole;
    n -= whole;
  }
#endif
  const auto& t = crc_tables;
  for (; n >= 8; n -= 8, p += 8) {
    const std::uint32_t low = load_u32(p) ^ reg;  // the stream's byte order is little-endian
    const std::uint32_t high = load_u32(p + 4);
    reg = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
          t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
  }
  for (; n > 0; --n, ++p) reg = t[0][(reg ^ *p) & 0xFF] ^ (reg >> 8);
  return ~reg;
}

}  // namespace kplx::stream
