/*
 * Builds a page's RGBA picture from runs of decoded pixels, copied as they are at scale 1 or
 * shrunk by a whole factor, each picture pixel the rounded mean of its block. Above scale 1 one
 * picture row is gathered at a time in sums_ and spreads_, and flush writes it out when start_row
 * sees a page row of another picture row, so the page rows of one picture row must come together.
 * finish flushes the last row and trims the picture to the decoded size, so it comes last.
 */
#include "picture_maker.h"

#include <algorithm>
#include <cstring>

namespace kplx::decode {

namespace {

// Only the first three bytes of the source pixel are copied; alpha is set opaque.
void put(std::uint8_t* target, const std::uint8_t* pixel) {
  std::memcpy(target, pixel, 3);
  target[3] = 255;
}

}  // namespace

// Binary search from 1 to the longer side, where the picture is 1 x 1; fits only gets truer as s
// grows. E.g. 1000 x 500 within 100000: scale 2 gives 125000 pixels, scale 3 gives 334 x 167 =
// 55778, so 3 if fitted_side_limit allows. If nothing fits, the longer side comes back.
int fitting_scale(int width, int height, std::int64_t pixels) {
  auto fits = [&](int s) {
    return scaled(width, s) <= fitted_side_limit && scaled(height, s) <= fitted_side_limit &&
           static_cast<std::int64_t>(scaled(width, s)) * scaled(height, s) <= pixels;
  };
  int low = 1, high = std::max(width, height);  // one pixel at the highest
  while (low < high) {
    int mid = low + (high - low) / 2;
    if (fits(mid)) high = mid;
    else low = mid + 1;
  }
  return low;
}

PictureMaker::PictureMaker(Picture& picture, int width, int height, int scale) : picture_(picture) {
  // rgba starts empty, so the resize zero-fills it: a block never given pixels stays all zero,
  // alpha included.
  picture_ = {scaled(width, scale), scaled(height, scale), scale, {}};
  picture_.rgba.resize(static_cast<std::size_t>(picture_.width) * picture_.height * 4);
  if (scale == 1) return;
  sums_.resize(static_cast<std::size_t>(picture_.width));
  spreads_.resize(static_cast<std::size_t>(picture_.width) + 1);
}

void PictureMaker::pixels(int x, int y, const std::uint8_t* p, int count) {
  if (picture_.scale == 1) {
    for (std::uint8_t* target = at(x, y); count > 0; --count, p += 4, target += 4) put(target, p);
    return;
  }
  start_row(y);
  const int scale = picture_.scale;
  for (Sum* sum = &sums_[static_cast<std::size_t>(x / scale)]; count > 0; ++sum) {
    // At scale 4, x = 6, count 7: 2 pixels go to block 1, 4 to block 2 and 1 to block 3.
    const int in_block = std::min(count, scale - x % scale);
    std::uint64_t red = 0, green = 0, blue = 0;
    for (int i = 0; i < in_block; ++i, p += 4) red += p[0], green += p[1], blue += p[2];
    sum->value[0] += red;
    sum->value[1] += green;
    sum->value[2] += blue;
    sum->pixels += static_cast<std::uint64_t>(in_block);
    x += in_block;
    count -= in_block;
  }
}

void PictureMaker::repeat(int x, int y, const std::uint8_t* pixel, int count) {
  const int scale = picture_.scale;
  if (scale == 1) {
    for (std::uint8_t* target = at(x, y); count > 0; --count, target += 4) put(target, pixel);
    return;
  }
  start_row(y);
  // The outer % makes head 0 at a block's start. At scale 4, x = 2, count 13: 2 pixels go to block
  // 0, blocks 1 and 2 are covered whole (differences at 1 and 3), and 3 go to block 3.
  const int head = std::min(count, (scale - x % scale) % scale);  // up to the next block's start
  if (head > 0) sums_[static_cast<std::size_t>(x / scale)].add(pixel, static_cast<std::uint64_t>(head));
  x += head;
  count -= head;
  if (const int blocks = count / scale; blocks > 0) {
    // Unsigned arithmetic wraps: adding 0 - n takes n away, and the running sum comes out right.
    const auto whole = static_cast<std::uint64_t>(scale);
    spreads_[static_cast<std::size_t>(x / scale)].add(pixel, whole);
    spreads_[static_cast<std::size_t>(x / scale + blocks)].add(pixel, 0 - whole);
    x += blocks * scale;
    count -= blocks * scale;
  }
  if (count > 0) sums_[static_cast<std::size_t>(x / scale)].add(pixel, static_cast<std::uint64_t>(count));
}

void PictureMaker::finish(int width, int height) {
  flush();
  const int scale = picture_.scale;
  const int new_width = scaled(width, scale), new_height = scaled(height, scale);
  if (new_width == picture_.width && new_height == picture_.height) return;
  // Going top down, each row's destination lies at or before its source while the width does not
  // grow, so no row is overwritten before it is moved.
  for (int y = 0; y < new_height; ++y)
    std::memmove(&picture_.rgba[static_cast<std::size_t>(y) * new_width * 4],
                 &picture_.rgba[static_cast<std::size_t>(y) * picture_.width * 4], static_cast<std::size_t>(new_width) * 4);
  picture_.width = new_width;
  picture_.height = new_height;
  picture_.rgba.resize(static_cast<std::size_t>(new_width) * new_height * 4);
  picture_.rgba.shrink_to_fit();
}

void PictureMaker::start_row(int y) {
  if (y / picture_.scale != summed_row_) flush();
  summed_row_ = y / picture_.scale;
}

void PictureMaker::flush() {
  if (summed_row_ < 0) return;
  std::uint8_t* target = at(0, summed_row_);
  Sum spread;  // what the repeats add to this block and every one after it
  for (std::size_t i = 0; i < sums_.size(); ++i, target += 4) {
    // The running total of spreads_ up to i is what whole-block repeats added to block i.
    spread.add(spreads_[i]);
    Sum& sum = sums_[i];
    sum.add(spread);
    if (sum.pixels) {
      // Rounded mean: 10 over 4 pixels gives (10 + 2) / 4 = 3. A block with no pixels keeps its
      // bytes.
      for (int c = 0; c < 3; ++c) target[c] = static_cast<std::uint8_t>((sum.value[c] + sum.pixels / 2) / sum.pixels);
      target[3] = 255;
    }
    sum = {};
    spreads_[i] = {};
  }
  // The loop stops at the width, so the extra difference is cleared here; -1 then makes a second
  // flush do nothing.
  spreads_.back() = {};
  summed_row_ = -1;
}

}  // namespace kplx::decode
