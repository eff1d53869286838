// The stream's blocks as the decoder reads them from a source: a block's header, and the numbers
// and bytes of its payload front to back.
#pragma once
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "kplx/decode.h"
#include "kplx/stream.h"

namespace kplx::decode {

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
    if (out.size() != n) stream_ended_ = true;
    return out.size() == n;
  }
  bool skip(std::size_t n) {
    at_ += n;
    return true;
  }
  std::uint64_t left() const { return end_ - at_; }
  // Whether the stream holds the whole payload; when it does not, the stream ended inside it.
  bool whole() {
    if (!source_.reaches(end_)) stream_ended_ = true;
    return !stream_ended_;
  }
  // Whether a read found the stream ending inside the payload: the block is cut short.
  bool stream_ended() const { return stream_ended_; }

 private:
  Source& source_;
  std::uint64_t at_;
  std::uint64_t end_;
  bool stream_ended_ = false;
};

inline constexpr const char* tags[] = {stream::job_header_tag, stream::page_header_tag, stream::band_tag,
                                       stream::page_trailer_tag, stream::job_trailer_tag};

// Whether the bytes start as the stream does: with a block's tag, or a piece of one when they end
// sooner.
inline bool starts_with_a_tag(std::span<const std::uint8_t> bytes) {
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
inline bool read_block_head(Source& source, std::uint64_t at, BlockHead& head) {
  const std::span<const std::uint8_t> bytes = source.read(at, stream::block_header_size);
  if (bytes.size() < stream::block_header_size) return false;
  head.tag.assign(bytes.begin(), bytes.begin() + 4);
  head.payload = at + stream::block_header_size;
  head.end = head.payload + stream::load_u32(bytes.data() + 4);
  return true;
}

}  // namespace kplx::decode
