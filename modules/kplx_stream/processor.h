// What the processor has of the vector instructions that the stream's coders use (the run marks in
// stream.cpp, the CRC-32 in crc32.cpp). On x86-64 the widest the processor has are chosen when the
// module runs.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZARVO_X86 1
#else
#define ZARVO_X86 0
#endif
#if ZARVO_X86 || defined(__SSE2__)
#include <immintrin.h>
#endif

namespace kplx::stream {

#if ZARVO_X86
struct Processor {
  bool folding = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  bool wide_compares = __builtin_cpu_supports("avx512f");
  bool wide_folding = wide_compares && __builtin_cpu_supports("vpclmulqdq");
};

// Asked once.
inline const Processor& processor() {
  static const Processor features;
  return features;
}
#endif

}  // namespace kplx::stream
