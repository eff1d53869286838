// A page's picture as its bands' rows come: at the page's own size, or made smaller by a whole
// factor, each pixel the mean of a block of the page's pixels.
#pragma once
#include <cstdint>
#include <vector>

#include "kplx/decode.h"

namespace kplx::decode {

// Pixels of a picture side for a page side at a scale, rounded up.
inline int scaled(int size, int scale) { return static_cast<int>((std::int64_t{size} + scale - 1) / scale); }

// The least whole factor that brings a page of width x height pixels within the given pixels and
// within fitted_side_limit a side.
int fitting_scale(int width, int height, std::int64_t pixels);

// Puts the rows of a page's bands into its picture, a stretch of pixels at a time. At scale 1 the
// pixels go straight in; above it the rows of one picture row are summed block by block and the
// means go in when the bands move on to the next picture row (bands come top down, so each picture
// row is summed once).
class PictureMaker {
 public:
  PictureMaker(Picture& picture, int width, int height, int scale);

  // count pixels (red, green, blue, 0 each) of page row y from column x on, as they are.
  void pixels(int x, int y, const std::uint8_t* p, int count);
  // count copies of the pixel in page row y from column x on. Above scale 1 the blocks it covers
  // whole are added at once: a difference at its first and after its last block, summed up when the
  // picture row is done, so a long repeat costs the same as a short one.
  void repeat(int x, int y, const std::uint8_t* pixel, int count);
  // The picture ends where the bands that were decoded reach.
  void finish(int width, int height);

 private:
  struct Sum {
    std::uint64_t value[3] = {};
    std::uint64_t pixels = 0;
    void add(const std::uint8_t* pixel, std::uint64_t count) {
      for (int c = 0; c < 3; ++c) value[c] += pixel[c] * count;
      pixels += count;
    }
    void add(const Sum& other) {
      for (int c = 0; c < 3; ++c) value[c] += other.value[c];
      pixels += other.pixels;
    }
  };

  std::uint8_t* at(int x, int y) { return &picture_.rgba[(static_cast<std::size_t>(y) * picture_.width + x) * 4]; }
  void start_row(int y);
  void flush();

  Picture& picture_;
  std::vector<Sum> sums_;
  std::vector<Sum> spreads_;  // one more than the blocks: a repeat may cover the row's last block
  int summed_row_ = -1;
};

}  // namespace kplx::decode
