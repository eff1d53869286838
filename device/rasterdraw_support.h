// What the draw actions and the shared-image renderer share: working memory from the host's
// allocator, and device coordinates that stay within range.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

#include "common/errors.h"

// A 64-bit result as a 32-bit device value, held at the ends of the range.
inline std::int32_t clamp_to_int32(std::int64_t value) {
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

// A floating coordinate made whole (truncated, or floor(v + 0.5) when rounded); a value that is not
// a number gives 0 and one beyond the 32-bit range its end.
inline std::int32_t whole_coordinate(double value, bool rounded) {
  if (std::isnan(value)) return 0;
  const double whole = rounded ? std::floor(value + 0.5) : std::trunc(value);
  if (whole <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (whole >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(whole);
}

// Working memory of an action, taken from the host's allocator (which yields null when memory is
// exhausted) and given back on every path. A count of 0 takes nothing.
template <typename T>
using Working_Memory = std::unique_ptr<T[], HostMemory>;

template <typename T>
Working_Memory<T> working_memory(std::size_t count) {
  if (count == 0 || count > std::numeric_limits<std::size_t>::max() / sizeof(T)) return Working_Memory<T>();
  return Working_Memory<T>(static_cast<T*>(TV_Object::operator new(count * sizeof(T))));
}
