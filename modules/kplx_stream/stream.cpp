#include "kplx/stream.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZARVO_CRC_FOLDING 1
#else
#define ZARVO_CRC_FOLDING 0
#endif
#if ZARVO_CRC_FOLDING || defined(__SSE2__)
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

std::uint32_t load_u32(const std::uint8_t* p) {
  std::uint32_t value;
  std::memcpy(&value, p, 4);
  return value;
}

static_assert(std::endian::native == std::endian::little, "the word loads below read little-endian bytes");

// Whether the pixel at x repeats at x + 1.
bool starts_repeat(const std::uint8_t* pixels, int x, int width) {
  return x + 1 < width && load_u32(pixels + 4 * x) == load_u32(pixels + 4 * (x + 1));
}

// The two scans of a row that find its runs. Every x86-64 processor compares four pixels at once
// (128 bits); elsewhere two pixels (a 64-bit word) are compared at once.
#if defined(__SSE2__)
__m128i load_four(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// A bit for each of the four pixels at a and b (bit 0 for the first) that are equal.
unsigned equal_pixels(__m128i a, __m128i b) {
  return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, b))));
}

// The end of the run of pixels equal to the one at x, at most end.
int repeat_end(const std::uint8_t* pixels, int x, int end) {
  const std::uint32_t value = load_u32(pixels + 4 * x);
  const __m128i first = _mm_set1_epi32(static_cast<int>(value));
  int i = x + 1;
  // Long runs (a white background) go sixteen pixels a step while all of them are equal.
  for (; i + 16 <= end; i += 16) {
    const std::uint8_t* p = pixels + 4 * i;
    const __m128i low = _mm_and_si128(_mm_cmpeq_epi32(load_four(p), first), _mm_cmpeq_epi32(load_four(p + 16), first));
    const __m128i high = _mm_and_si128(_mm_cmpeq_epi32(load_four(p + 32), first), _mm_cmpeq_epi32(load_four(p + 48), first));
    if (_mm_movemask_epi8(_mm_and_si128(low, high)) != 0xFFFF) break;
  }
  for (; i + 4 <= end; i += 4) {
    const unsigned equal = equal_pixels(load_four(pixels + 4 * i), first);
    if (equal != 0xF) return i + std::countr_one(equal);
  }
  while (i < end && load_u32(pixels + 4 * i) == value) ++i;
  return i;
}

// The first pixel from x on, before end, that repeats at the next pixel of the row; end when none
// does. A pixel is compared with the next one, so only pixels before the row's last are looked at.
int next_repeat(const std::uint8_t* pixels, int x, int end, int width) {
  const int last = std::min(end, width - 1);
  int i = x;
  for (; i + 8 <= last; i += 8) {
    const std::uint8_t* p = pixels + 4 * i;
    const unsigned equal = equal_pixels(load_four(p), load_four(p + 4)) | equal_pixels(load_four(p + 16), load_four(p + 20)) << 4;
    if (equal != 0) return i + std::countr_zero(equal);
  }
  while (i < last && load_u32(pixels + 4 * i) != load_u32(pixels + 4 * (i + 1))) ++i;
  return i < last ? i : end;
}
#else
std::uint64_t load_u64(const std::uint8_t* p) {
  std::uint64_t value;
  std::memcpy(&value, p, 8);
  return value;
}

int repeat_end(const std::uint8_t* pixels, int x, int end) {
  const std::uint32_t first = load_u32(pixels + 4 * x);
  const std::uint64_t pair = first | (static_cast<std::uint64_t>(first) << 32);
  int i = x + 1;
  while (i + 2 <= end && load_u64(pixels + 4 * i) == pair) i += 2;
  while (i < end && load_u32(pixels + 4 * i) == first) ++i;
  return i;
}

int next_repeat(const std::uint8_t* pixels, int x, int end, int width) {
  while (x < end && !starts_repeat(pixels, x, width)) ++x;
  return x;
}
#endif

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

#if ZARVO_CRC_FOLDING
// Long runs of bytes are folded 64 bytes at a time with carry-less multiplication, where the
// processor has it: four 128-bit lanes are each multiplied by x^(512+64) and x^512 modulo the
// polynomial and added to the next 64 bytes, then the lanes are folded into one, the one down to
// 64 and 32 bits and reduced (Barrett). The constants are those powers of x, bit-reflected as the
// register is. Several times faster than the byte tables; the value is the same.
constexpr std::size_t folding_minimum = 64;

bool folding_available() {
  static const bool available = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return available;
}

__attribute__((target("pclmul,sse4.1"))) __m128i fold(__m128i lane, __m128i constants, __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

__attribute__((target("pclmul,sse4.1"))) __m128i load_lane(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The register after n bytes (n at least 64, a multiple of 16).
__attribute__((target("pclmul,sse4.1"))) std::uint32_t register_after_folding(std::uint32_t reg, const std::uint8_t* p,
                                                                             std::size_t n) {
  const __m128i by_four = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
  const __m128i by_one = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  const __m128i to_32 = _mm_set_epi64x(0, 0x0163cd6124);
  const __m128i barrett = _mm_set_epi64x(0x01f7011641, 0x01db710641);
  const __m128i low_32 = _mm_setr_epi32(~0, 0, ~0, 0);

  __m128i lanes[4] = {_mm_xor_si128(load_lane(p), _mm_cvtsi32_si128(static_cast<int>(reg))), load_lane(p + 16),
                      load_lane(p + 32), load_lane(p + 48)};
  std::size_t at = 64;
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

// Shorter runs are cheaper through the byte tables.
constexpr int repeat_jump_threshold = 64;

// One run: its control word, then count pixels.
std::uint8_t* put_run(std::uint8_t* out, int control, const std::uint8_t* pixels, int count) {
  const std::uint16_t word = static_cast<std::uint16_t>(control);  // little-endian (asserted above)
  std::memcpy(out, &word, 2);
  std::memcpy(out + 2, pixels, 4 * static_cast<std::size_t>(count));
  return out + 2 + 4 * static_cast<std::size_t>(count);
}

}  // namespace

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
  int x = 0;
  while (x < width) {
    const int end = x + std::min(width - x, run_limit);
    if (starts_repeat(pixels, x, width)) {
      const int repeat = repeat_end(pixels, x, end) - x;
      out = put_run(out, 0x8000 | (repeat - 1), pixels + 4 * x, 1);
      if (repeat >= repeat_jump_threshold) {
        take_pending(x);
        crc = ~register_after_repeat(~crc, pixels + 4 * x, repeat);
        pending = x + repeat;
      }
      x += repeat;
    } else {
      const int literal_end = next_repeat(pixels, x + 1, end, width);
      out = put_run(out, literal_end - x - 1, pixels + 4 * x, literal_end - x);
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
#if ZARVO_CRC_FOLDING
  if (n >= folding_minimum && folding_available()) {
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
