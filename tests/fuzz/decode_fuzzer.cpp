// Fuzz target over the printer-data decoder. The input is the stream's bytes. Besides the
// sanitizers' checks (nothing is read or written out of bounds) and libFuzzer's limits on time and
// memory (the work stays in proportion to the input), it checks that
// - every picture holds exactly its width x height pixels, and reaches where its page's bands do;
// - the pictures held together stay within the budget;
// - decoding with pictures made smaller and handed away gives the same jobs, pages and bands;
// - decoding without pictures makes none and gives the same fault, jobs, pages and bands;
// - decoding through a source that hands each read out in memory of its own, gone at the next
//   read, gives the same decode, and the decoder never reads before what it released (the
//   sanitizer sees bytes used after their read).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>

#include "kplx/decode.h"

namespace {

namespace decode = kplx::decode;

// Small enough that a page at the budget costs little time, large enough for real bands.
constexpr std::int64_t budget = std::int64_t{1} << 22;

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "decoder invariant broken: %s\n", what);
  std::abort();
}

void check_picture(const decode::Page& page) {
  const decode::Picture& p = page.picture;
  check(p.rgba.size() == static_cast<std::size_t>(p.width) * p.height * 4, "a picture's pixels fit its size");
  if (p.rgba.empty()) return;
  auto scaled = [&](int size) { return static_cast<int>((std::int64_t{size} + p.scale - 1) / p.scale); };
  check(p.width == scaled(page.width) && p.height == scaled(page.height), "a picture reaches where its bands do");
}

// Each read in a copy of its own, let go at the next read.
class OneReadAtATime : public decode::Source {
 public:
  explicit OneReadAtATime(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::span<const std::uint8_t> read(std::uint64_t offset, std::size_t size) override {
    check(offset >= released_, "no read before what the decoder released");
    const std::span<const std::uint8_t> part = bytes_.read(offset, size);
    last_ = std::make_unique<std::uint8_t[]>(part.size());
    std::copy(part.begin(), part.end(), last_.get());
    return {last_.get(), part.size()};
  }
  void release(std::uint64_t offset) override {
    check(offset >= released_, "what is released stays released");
    released_ = offset;
  }

 private:
  decode::MemorySource bytes_;
  std::unique_ptr<std::uint8_t[]> last_;
  std::uint64_t released_ = 0;
};

std::int64_t check_pictures(const decode::Stream& stream) {
  std::int64_t held = 0;
  for (const auto& job : stream.jobs)
    for (const auto& page : job.pages) {
      check_picture(page);
      held += static_cast<std::int64_t>(page.picture.rgba.size() / 4);
    }
  return held;
}

// Whether two decodes found the same fault, jobs, pages and bands and, when asked, pictures.
bool same_decode(const decode::Stream& a, const decode::Stream& b, bool pictures) {
  if (a.error != b.error || a.jobs.size() != b.jobs.size()) return false;
  for (std::size_t j = 0; j < a.jobs.size(); ++j) {
    const auto &pages = a.jobs[j].pages, &others = b.jobs[j].pages;
    if (pages.size() != others.size()) return false;
    for (std::size_t p = 0; p < pages.size(); ++p)
      if (pages[p].bands.size() != others[p].bands.size() || (pictures && pages[p].picture.rgba != others[p].picture.rgba))
        return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  decode::PictureOptions whole;
  whole.budget = budget;
  decode::Stream full = decode::decode(bytes, whole);
  check(check_pictures(full) <= budget, "the pictures stay within the budget");

  OneReadAtATime source(bytes);
  check(same_decode(decode::decode(source, whole), full, true), "a source of copies decodes alike");

  decode::PictureOptions small;
  small.budget = budget;
  small.fit_pixels = 64;
  small.page_done = [](int, decode::Page& page) {
    check_picture(page);
    check(std::int64_t{page.picture.width} * page.picture.height <= 64, "a picture made smaller fits");
    page.picture = {};
  };
  decode::Stream fitted = decode::decode(bytes, small);
  check(check_pictures(fitted) == 0, "every picture was handed over");

  decode::PictureOptions none;
  none.make_pictures = false;
  none.page_done = [](int, decode::Page&) { check(false, "no page is handed over without pictures"); };
  decode::Stream unpictured = decode::decode(bytes, none);
  check(check_pictures(unpictured) == 0, "no picture is made without pictures");

  if (full.error.find("a picture too large") != std::string::npos) return 0;
  check(same_decode(fitted, full, false), "the same stream decodes alike");
  check(same_decode(unpictured, full, false), "the same stream decodes alike without pictures");
  return 0;
}
