// Fuzz target over the printer-data decoder. The input is the stream's bytes. Besides the
// sanitizers' checks (nothing is read or written out of bounds) and libFuzzer's limits on time and
// memory (the work stays in proportion to the input), it checks that
// - every picture holds exactly its width x height pixels, and reaches where its page's bands do;
// - the pictures held together stay within the budget;
// - decoding with pictures made smaller and handed away gives the same jobs, pages and bands.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

std::int64_t check_pictures(const decode::Stream& stream) {
  std::int64_t held = 0;
  for (const auto& job : stream.jobs)
    for (const auto& page : job.pages) {
      check_picture(page);
      held += static_cast<std::int64_t>(page.picture.rgba.size() / 4);
    }
  return held;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  decode::PictureOptions whole;
  whole.budget = budget;
  decode::Stream full = decode::decode(bytes, whole);
  check(check_pictures(full) <= budget, "the pictures stay within the budget");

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
  if (full.error.find("a picture too large") != std::string::npos) return 0;
  check(fitted.error == full.error && fitted.jobs.size() == full.jobs.size(), "the same stream decodes alike");
  for (std::size_t j = 0; j < full.jobs.size(); ++j) {
    check(fitted.jobs[j].pages.size() == full.jobs[j].pages.size(), "the same pages");
    for (std::size_t p = 0; p < full.jobs[j].pages.size(); ++p)
      check(fitted.jobs[j].pages[p].bands.size() == full.jobs[j].pages[p].bands.size(), "the same bands");
  }
  return 0;
}
