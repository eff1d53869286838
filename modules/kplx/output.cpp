/*
 * Collects printer data in one shared buffer of stream::chunk_limit bytes. It hands each full
 * buffer, and then the rest at finish, to the callback set by begin. Any callback result other
 * than 1 stops every later hand-over until the next begin.
 */
#include <array>
#include <cstring>

#include "kplx/stream.h"
#include "module.h"

namespace kplx::module {

namespace {

// The one buffer every piece of printer data leaves from.
std::array<std::uint8_t, stream::chunk_limit> buffer;
constexpr std::uint8_t overwritten = 0xDD;

}  // namespace

void Output::begin(WritePrintData callback, std::uint32_t value) {
  callback_ = callback;
  value_ = value;
  used_ = 0;
  failed_ = false;
}

bool Output::put(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty() && !failed_) {
    std::size_t n = std::min(bytes.size(), buffer.size() - used_);
    std::memcpy(buffer.data() + used_, bytes.data(), n);
    used_ += n;
    bytes = bytes.subspan(n);
    if (used_ == buffer.size()) flush();
  }
  return !failed_;
}

bool Output::finish() {
  if (used_ > 0 && !failed_) flush();
  return !failed_;
}

bool Output::flush() {
  std::int32_t taken = callback_(value_, buffer.data(), static_cast<std::int32_t>(used_));
  // The old bytes are overwritten at once, after every hand-over.
  buffer.fill(overwritten);
  used_ = 0;
  failed_ = taken != 1;
  return !failed_;
}

}  // namespace kplx::module
