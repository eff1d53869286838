// CRC-32 of the stream: byte tables, the shortcut for a run of one pixel, and the carry-less folding
// where the processor has it. All give the same value.
#include "kplx/stream.h"

#include <algorithm>
#include <array>

#include "processor.h"

namespace kplx::stream {

namespace {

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

}  // namespace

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

std::uint32_t crc32_of_repeat(std::uint32_t crc, const std::uint8_t* pixel, int count) {
  std::uint32_t reg = ~crc;
  for (; count > 0; count -= run_limit) reg = register_after_repeat(reg, pixel, std::min(count, run_limit));
  return ~reg;
}

}  // namespace kplx::stream
