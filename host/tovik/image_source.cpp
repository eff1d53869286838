/*
 * Serves a picture held in memory as blocks of rows through the host's get and release callbacks,
 * and records every request, event and fault for tests to inspect. The static get_block and
 * release_block recover the source from the record's user value and forward to serve or take_back.
 * serve records the request, checks it, fills a block under a clip from clip_for and keeps it in
 * blocks_ under its get number, which is also the cookie written back. take_back finds the block
 * by address and drops it. One contour set is kept while consecutive requests carry the same clip
 * list.
 */
#include <algorithm>
#include <cmath>
#include <span>
#include <unordered_map>
#include <utility>

#include "tovik/tv_image_source.h"
#include "tovik/tv_rendition.h"

// Owns the bytes the block's rows point into; blocks_ holds it by unique_ptr, so the address
// handed to the requester stays valid until release.
struct TV_Picture_Source::Served_Block {
  TV_Image_Block block;
  int number = 0;
  std::vector<std::uint8_t> bytes;
};

namespace {

struct Layout_Rule {
  std::int32_t layout;
  std::uint16_t colour_bits;
};
// The layouts a request can ask for.
constexpr Layout_Rule served_layouts[] = {
    {TV_Image_Layout_Words, 32}, {TV_Image_Layout_Bytes, 8}, {TV_Image_Layout_Bytes, 2}, {TV_Image_Layout_Bits, 1}};

// Only the listed pairs of layout and colour bits pass; for example, the byte layout with 4 bits
// is refused.
bool is_served_layout(const TV_Image_Request& request) {
  for (const Layout_Rule& rule : served_layouts) {
    if (rule.layout == request.layout && rule.colour_bits == request.colour_bits) return true;
  }
  return false;
}

int palette_entries(const TV_Image_Request& request) {
  // 8 bits gives 256 entries, 2 gives 4 and 1 gives 2; 32 bits gives 0, so a four-byte request has
  // no palette to copy or search.
  return request.colour_bits <= 8 ? 1 << request.colour_bits : 0;
}

// Bytes of a row of w pixels, padded to a multiple of four.
std::size_t natural_row_bytes(std::int32_t layout, std::int64_t w) {
  if (layout == TV_Image_Layout_Words) return static_cast<std::size_t>(w * 4);
  // One byte a pixel rounded up: w = 5 gives 8 bytes.
  if (layout == TV_Image_Layout_Bytes) return static_cast<std::size_t>((w + 3) / 4 * 4);
  // One bit a pixel in whole 32-bit words: w = 33 gives (64 / 32) * 4 = 8 bytes.
  return static_cast<std::size_t>((w + 31) / 32 * 4);
}

// Points of all clip contours; -1 when a count is negative.
std::int64_t clip_point_total(const TV_Image_Request& request) {
  // Missing points, missing counts or no contours all count as no clip.
  if (!request.clip_points || !request.clip_contour_points || request.clip_contours <= 0) return 0;
  std::int64_t total = 0;
  for (std::int32_t k = 0; k < request.clip_contours; ++k) {
    // A negative count stops the sum at once; can_serve refuses the request and recorded_clip_list
    // treats it as no list.
    if (request.clip_contour_points[k] < 0) return -1;
    total += request.clip_contour_points[k];
  }
  return total;
}

// The palette index a colour is served as: the nearest entry, ties to the lower index.
class Index_Chooser {
 public:
  explicit Index_Chooser(const TV_Image_Request& request) : request_(request) {
    const std::uint16_t transparent = request.transparent.index();
    transparent_is_colour_ = transparent == request.background.index() || transparent == request.foreground.index();
  }
  std::uint8_t index_of(std::uint32_t colour) {
    // The cache is keyed by the low 24 bits, so colours that differ only in alpha share one
    // answer.
    const auto known = chosen_.find(colour & 0xFFFFFF);
    if (known != chosen_.end()) return known->second;
    int best = -1;
    long best_distance = 0;
    for (int i = 0; i < palette_entries(request_); ++i) {
      if (i == request_.transparent.index() && !transparent_is_colour_) continue;
      const std::uint8_t* e = request_.palette + 3 * i;
      const long dr = e[0] - static_cast<long>((colour >> 16) & 0xFF);
      const long dg = e[1] - static_cast<long>((colour >> 8) & 0xFF);
      const long db = e[2] - static_cast<long>(colour & 0xFF);
      const long distance = dr * dr + dg * dg + db * db;
      // A strict less-than keeps the first, lower index on a tie.
      if (best < 0 || distance < best_distance) {
        best = i;
        best_distance = distance;
      }
    }
    // Falls back to index 0 when no entry was a candidate.
    const auto index = static_cast<std::uint8_t>(best < 0 ? 0 : best);
    chosen_.emplace(colour & 0xFFFFFF, index);
    return index;
  }

 private:
  // Held by reference, so the chooser must not outlive the fill_block call that made it.
  const TV_Image_Request& request_;
  bool transparent_is_colour_;
  std::unordered_map<std::uint32_t, std::uint8_t> chosen_;
};

// The device point of source pixel (origin + dx, origin + dy).
std::pair<double, double> device_point(const TV_Image_Placement& at, std::int64_t dx, std::int64_t dy) {
  // With the default placement and origin (10, 20), dx = 3 and dy = 2 give (13, 22).
  return {at.origin[0] + dx * at.column[0] + dy * at.row[0], at.origin[1] + dx * at.column[1] + dy * at.row[1]};
}

// The whole device points around the picture's pixels as the placement puts them; an empty
// window when they are not all numbers.
TV_Drawing_Window picture_window(const TV_Image_Placement& at, std::int64_t width, std::int64_t height) {
  constexpr double far = 1e15;  // beyond any window that keeps rows, and within the conversion
  double low[2] = {INFINITY, INFINITY}, high[2] = {-INFINITY, -INFINITY};
  // The mapping is affine, so its extremes lie at the four corner pixels.
  for (const std::int64_t dx : {std::int64_t{0}, width - 1})
    for (const std::int64_t dy : {std::int64_t{0}, height - 1}) {
      const auto [x, y] = device_point(at, dx, dy);
      low[0] = std::min(low[0], x), high[0] = std::max(high[0], x);
      low[1] = std::min(low[1], y), high[1] = std::max(high[1], y);
    }
  for (int i = 0; i < 2; ++i)
    if (!(std::abs(low[i]) < far && std::abs(high[i]) < far)) return {0, -1, 0, -1};
  const auto whole = [](double v) { return static_cast<std::int64_t>(v); };
  // Rounds outward: x from 2.5 to 7.2 becomes columns 2 to 8.
  return {whole(std::floor(low[0])), whole(std::ceil(high[0])), whole(std::floor(low[1])), whole(std::ceil(high[1]))};
}

// The same clip list: both none, or the same points and contours (most often the same copy, as
// requests in a row that carry the same list share one).
bool same_clip_list(const TV_Picture_Source::Clip_List* a, const TV_Picture_Source::Clip_List* b) {
  // The pointer test catches the shared copy before any element comparison.
  if (a == b) return true;
  return a && b && a->points == b->points && a->contour_points == b->contour_points;
}

}  // namespace

// The clip contours of the requests, made from the first request's clip list and kept while the
// requests carry the same list, with the rows of the picture's window kept: a picture served in
// many blocks costs each of its rows once, as a primitive drawn under a clip does.
struct TV_Picture_Source::Clip {
  std::shared_ptr<const Clip_List> list;  // the recorded clip list the contours were made from
  TV_Contour_Set_Data contours;

  // No clip list makes an empty clip, which lets every pixel through.
  explicit Clip(std::shared_ptr<const Clip_List> made_from) : list(std::move(made_from)) {
    // With no list the contour set stays empty and lets_through never consults it.
    if (!list) return;
    const std::int32_t* p = list->points.data();
    // p walks the flat point list two ints a point, each contour taking the next count of points.
    for (const std::int32_t count : list->contour_points) {
      std::vector<TV_Point> contour;
      for (std::int32_t i = 0; i < count; ++i, p += 2) {
        contour.push_back({static_cast<float>(p[0]), static_cast<float>(p[1]), 0.0f});
      }
      contours.add_contour(contour);
    }
  }
  bool lets_through(const TV_Image_Placement& at, std::int64_t dx, std::int64_t dy) const {
    if (!list) return true;
    const auto [x, y] = device_point(at, dx, dy);
    // The clip test is made in the plane z = 0.
    return contours.point_inside(static_cast<float>(x), static_cast<float>(y), 0.0f);
  }
};

TV_Picture_Source::TV_Picture_Source(int width, int height, Colour_At colour_at)
    : width_(width), height_(height), colour_at_(std::move(colour_at)) {
  // The record's callbacks reach this object through user, which is why the source cannot be
  // copied.
  record_.get = &get_block;
  record_.release = &release_block;
  record_.user = this;
  set_origin(0, 0);
}

TV_Picture_Source::~TV_Picture_Source() = default;

void TV_Picture_Source::set_origin(int x0, int y0) {
  record_.x0 = x0;
  record_.y0 = y0;
  // A width of 100 at origin 0 gives x1 = 99; both ends are included.
  record_.x1 = x0 + width_ - 1;
  record_.y1 = y0 + height_ - 1;
  origin_x_ = x0;
  origin_y_ = y0;
}

void TV_Picture_Source::place_at(const TV_DCI_Point& lower_left) {
  // Resets column and row to the default unit steps; only the origin moves.
  record_.placement = TV_Image_Placement{};
  record_.placement.origin[0] = lower_left.x;
  record_.placement.origin[1] = lower_left.y;
  record_.placement.origin[2] = lower_left.z;
}

// The default 0 never matches, as get numbers start at 1.
void TV_Picture_Source::fail_get(int n) { fail_get_ = n; }

void TV_Picture_Source::fail_status(int n, std::uint16_t first, std::uint16_t second) {
  status_get_ = n;
  status_[0] = first;
  status_[1] = second;
}

void TV_Picture_Source::pad_rows(int extra_bytes) { extra_padding_ = extra_bytes; }

void TV_Picture_Source::serve_bottom_up(bool on) { bottom_up_ = on; }

TV_Image_Block* TV_Picture_Source::get_block(TV_Image_Request* request, void* user, std::intptr_t* cookie) {
  // A null user or request returns no block and records nothing.
  if (!user || !request) return nullptr;
  return static_cast<TV_Picture_Source*>(user)->serve(*request, cookie);
}

void TV_Picture_Source::release_block(TV_Image_Block* block, void* user, std::intptr_t cookie) {
  if (user) static_cast<TV_Picture_Source*>(user)->take_back(block, cookie);
}

std::shared_ptr<const TV_Picture_Source::Clip_List> TV_Picture_Source::record_request(const TV_Image_Request& request) {
  // Captures the busy flag as it stands during this get.
  Recorded_Request copy{request, {}, {}, record_.busy};
  // The request's palette pointer lives only during the call, so its entries are copied.
  if (request.palette && request.colour_bits <= 8) {
    copy.palette.assign(request.palette, request.palette + 3 * palette_entries(request));
  }
  copy.clip = recorded_clip_list(request);
  requests_.push_back(std::move(copy));
  return requests_.back().clip;
}

std::shared_ptr<const TV_Picture_Source::Clip_List> TV_Picture_Source::recorded_clip_list(
    const TV_Image_Request& request) const {
  const std::int64_t total = clip_point_total(request);
  // Both a zero total and a negative count (-1) mean no list.
  if (total <= 0) return nullptr;
  const std::span<const std::int32_t> points(request.clip_points, static_cast<std::size_t>(2 * total));
  const std::span<const std::int32_t> contour_points(request.clip_contour_points,
                                                     static_cast<std::size_t>(request.clip_contours));
  // Only the previous request's copy is compared; a match shares its pointer, so clip_for reuses
  // its contours through the pointer test.
  if (!requests_.empty() && requests_.back().clip && std::ranges::equal(requests_.back().clip->points, points) &&
      std::ranges::equal(requests_.back().clip->contour_points, contour_points)) {
    return requests_.back().clip;
  }
  return std::make_shared<const Clip_List>(Clip_List{{points.begin(), points.end()},
                                                     {contour_points.begin(), contour_points.end()}});
}

bool TV_Picture_Source::can_serve(const TV_Image_Request& request) {
  const std::int32_t* a = request.area;
  // Ends are inclusive and compared in 64 bits so origin plus width cannot overflow: with origin 0
  // and width 100, x1 = 99 passes and 100 is refused.
  const bool inside = a[0] <= a[2] && a[1] <= a[3] && a[0] >= origin_x_ && a[1] >= origin_y_ &&
                      static_cast<std::int64_t>(a[2]) < static_cast<std::int64_t>(origin_x_) + width_ &&
                      static_cast<std::int64_t>(a[3]) < static_cast<std::int64_t>(origin_y_) + height_;
  if (!inside) {
    faults_.push_back("rows outside the picture: x " + std::to_string(a[0]) + ".." + std::to_string(a[2]) + ", y " +
                      std::to_string(a[1]) + ".." + std::to_string(a[3]));
    return false;
  }
  if (!is_served_layout(request)) {
    faults_.push_back("unknown layout " + std::to_string(request.layout) + " with " +
                      std::to_string(request.colour_bits) + " bits");
    return false;
  }
  if (request.layout != TV_Image_Layout_Words && !request.palette) {
    faults_.push_back("an index layout without a palette");
    return false;
  }
  if (clip_point_total(request) < 0) {
    faults_.push_back("a negative clip contour count");
    return false;
  }
  return true;
}

TV_Image_Block* TV_Picture_Source::serve(TV_Image_Request& request, std::intptr_t* cookie) {
  // Counts every get, refused ones too, so the numbers given to fail_get and fail_status follow
  // call order.
  const int number = ++gets_;
  // The request is recorded before any check, so refused gets still appear in requests().
  const std::shared_ptr<const Clip_List> clip_list = record_request(request);
  if (on_get_) on_get_(request);
  if (number == fail_get_ || !can_serve(request)) {
    // A refused or failed get logs block 0 and leaves the cookie unwritten.
    events_.push_back({Event::Get, 0, cookie ? *cookie : 0, record_.busy});
    return nullptr;
  }
  auto served = std::make_unique<Served_Block>();
  served->number = number;
  fill_block(*served, request, clip_for(clip_list, request.placement));
  if (number == status_get_) {
    served->block.status[0] = status_[0];
    served->block.status[1] = status_[1];
  }
  if (cookie) {
    *cookie = number;
  } else {
    faults_.push_back("get without a cookie");
  }
  // Rows 10 to 19 give a reply of 10 rows.
  request.chunk_reply[0] = request.area[3] - request.area[1] + 1;
  request.chunk_reply[1] = number;
  events_.push_back({Event::Get, number, number, record_.busy});
  // The address is taken before the move; the unique_ptr keeps it stable inside the map.
  TV_Image_Block* block = &served->block;
  blocks_.emplace(number, std::move(served));
  return block;
}

const TV_Picture_Source::Clip& TV_Picture_Source::clip_for(const std::shared_ptr<const Clip_List>& list,
                                                           const TV_Image_Placement& placement) {
  // Rebuilt only when the clip list changes; each rebuild is counted.
  if (!clip_ || !same_clip_list(clip_->list.get(), list.get())) {
    clip_ = std::make_unique<Clip>(list);
    ++clip_sets_made_;
  }
  // Run for every block, using the window from that request's placement.
  clip_->contours.keep_rows_within(picture_window(placement, width_, height_));
  return *clip_;
}

long long TV_Picture_Source::clip_edges_gathered() const { return clip_ ? clip_->contours.edges_gathered() : 0; }

void TV_Picture_Source::fill_block(Served_Block& served, const TV_Image_Request& request, const Clip& clip) const {
  const std::int32_t* a = request.area;
  const std::int64_t w = static_cast<std::int64_t>(a[2]) - a[0] + 1;
  const std::int64_t m = static_cast<std::int64_t>(a[3]) - a[1] + 1;
  const std::size_t row_bytes = natural_row_bytes(request.layout, w) + static_cast<std::size_t>(extra_padding_);
  // Zero-filled, so the bit layout only needs to set bits for odd indices.
  served.bytes.assign(row_bytes * static_cast<std::size_t>(m), 0);
  Index_Chooser chooser(request);
  for (std::int64_t i = 0; i < m; ++i) {
    const std::int64_t y = a[3] - i;  // row 0 is the chunk's top row
    // Converts upward source y to a picture row counted from the top: origin 0, height 100, y = 99
    // gives row 0.
    const auto picture_row = static_cast<int>(origin_y_ + height_ - 1 - y);
    // Bottom-up storage puts chunk row i in slot m - 1 - i.
    const std::size_t slot = static_cast<std::size_t>(bottom_up_ ? m - 1 - i : i);
    std::uint8_t* row = served.bytes.data() + slot * row_bytes;
    for (std::int64_t c = 0; c < w; ++c) {
      const std::int64_t x = a[0] + c;
      const std::uint32_t colour = colour_at_(static_cast<int>(x - origin_x_), picture_row);
      // Alpha 0 or a device point outside the clip makes the pixel transparent; the clip is tested
      // with offsets from the origin.
      const bool transparent = (colour >> 24) == 0 || !clip.lets_through(request.placement, x - origin_x_, y - origin_y_);
      if (request.layout == TV_Image_Layout_Words) {
        std::uint8_t* p = row + 4 * c;
        if (transparent) {
          p[0] = request.transparent.bytes[0], p[1] = request.transparent.bytes[1], p[2] = request.transparent.bytes[2], p[3] = 0;
        } else {
          // The host colour holds red in byte 2, so it goes to p[0].
          p[0] = static_cast<std::uint8_t>(colour >> 16), p[1] = static_cast<std::uint8_t>(colour >> 8);
          p[2] = static_cast<std::uint8_t>(colour), p[3] = static_cast<std::uint8_t>(colour >> 24);
        }
        continue;
      }
      const std::uint8_t index =
          transparent ? static_cast<std::uint8_t>(request.transparent.index()) : chooser.index_of(colour);
      if (request.layout == TV_Image_Layout_Bytes) {
        row[c] = index;
      } else if (index & 1) {
        // Most significant bit first: c = 0 sets 0x80 in byte 0, c = 9 sets 0x40 in byte 1.
        row[c / 8] = static_cast<std::uint8_t>(row[c / 8] | (0x80 >> (c % 8)));
      }
    }
  }
  // Bottom-up, rows points at the last slot, which holds the top row, and the distance is
  // negative: 3 rows of 8 bytes give offset 16 and distance -8.
  const std::size_t first = bottom_up_ ? static_cast<std::size_t>(m - 1) * row_bytes : 0;
  served.block.rows = served.bytes.data() + first;
  served.block.row_distance = static_cast<std::int32_t>(bottom_up_ ? -static_cast<std::int64_t>(row_bytes) : row_bytes);
}

void TV_Picture_Source::take_back(TV_Image_Block* block, std::intptr_t cookie) {
  // Release hands back only the block pointer, so the map is searched by address.
  auto found = blocks_.begin();
  while (found != blocks_.end() && &found->second->block != block) ++found;
  if (found == blocks_.end()) {
    events_.push_back({Event::Release, 0, cookie, record_.busy});
    faults_.push_back("release of a block that is not out");
    return;
  }
  events_.push_back({Event::Release, found->first, cookie, record_.busy});
  // A wrong cookie is logged as a fault, but the block is still taken back.
  if (cookie != found->first) {
    faults_.push_back("release of block " + std::to_string(found->first) + " with cookie " + std::to_string(cookie));
  }
  blocks_.erase(found);
}
