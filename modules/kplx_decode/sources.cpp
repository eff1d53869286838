/*
 * Three byte sources hand the decoder a span of up to size bytes at an offset, shorter at the end
 * and empty past it. MemorySource slices bytes it already holds; FileSource serves reads from one
 * window filled with pread and refills it when a request leaves it; PipeSource reads forward and
 * keeps everything from kept_at_ on until release drops the front. Spans into a window or into the
 * kept bytes may move on the next read or release.
 */
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "kplx/decode.h"

namespace kplx::decode {

namespace {

// Bytes a file is read in at once, at the least.
constexpr std::size_t window_size = 1 << 16;

[[noreturn]] void read_failed(int error) { throw std::system_error(error, std::generic_category(), "read"); }

}  // namespace

std::span<const std::uint8_t> MemorySource::read(std::uint64_t offset, std::size_t size) {
  if (offset >= bytes_.size()) return {};
  return bytes_.subspan(static_cast<std::size_t>(offset), std::min<std::uint64_t>(size, bytes_.size() - offset));
}

std::span<const std::uint8_t> FileSource::read(std::uint64_t offset, std::size_t size) {
  const bool in_window = offset >= window_at_ && offset - window_at_ + size <= window_.size();
  if (!in_window) {
    window_at_ = offset;
    window_.resize(std::max(size, window_size));
    std::size_t filled = 0;
    while (filled < window_.size()) {
      // pread may return fewer bytes than asked; the loop fills the whole window unless the file
      // ends (n == 0), and retries on EINTR.
      const ssize_t n = ::pread(fd_, window_.data() + filled, window_.size() - filled, static_cast<off_t>(offset + filled));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        const int error = errno;
        window_.clear();
        read_failed(error);
      }
      if (n == 0) break;
      filled += static_cast<std::size_t>(n);
    }
    window_.resize(filled);
  }
  // Near the file's end offset can lie past a short window; from is clamped and the span comes
  // back empty.
  const std::size_t from = static_cast<std::size_t>(std::min<std::uint64_t>(offset - window_at_, window_.size()));
  return std::span<const std::uint8_t>(window_).subspan(from, std::min(size, window_.size() - from));
}

std::span<const std::uint8_t> PipeSource::read(std::uint64_t offset, std::size_t size) {
  while (!ended_ && kept_at_ + kept_.size() < offset + size) {
    const std::size_t had = kept_.size();
    kept_.resize(had + window_size);
    const ssize_t n = ::read(fd_, kept_.data() + had, window_size);
    // errno is saved before the resize can change it; a failed or interrupted read adds no bytes.
    const int error = errno;
    kept_.resize(had + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (n < 0 && error != EINTR) read_failed(error);
    ended_ = n == 0;
  }
  // The decoder never reads before what it released, so offset is at kept_at_ or after it.
  const std::uint64_t kept_end = kept_at_ + kept_.size();
  if (offset < kept_at_ || offset >= kept_end) return {};
  const auto from = static_cast<std::size_t>(offset - kept_at_);
  return std::span<const std::uint8_t>(kept_).subspan(from, std::min<std::uint64_t>(size, kept_end - offset));
}

void PipeSource::release(std::uint64_t offset) {
  const auto done = static_cast<std::size_t>(std::min<std::uint64_t>(offset - std::min(offset, kept_at_), kept_.size()));
  // Moving what is kept forward costs its length, so it waits until half the bytes are done with.
  if (done == 0 || done < kept_.size() - done) return;
  kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(done));
  kept_at_ += done;
}

}  // namespace kplx::decode
