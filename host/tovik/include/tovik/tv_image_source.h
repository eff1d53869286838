// Image sources of the host: pictures whose pixels an image does not hold but that are served on
// request, one block of rows at a time, in the pixel layout the requester asks for. The requester
// fills a chunk request, calls the source's get with it, draws the block it gets back and hands
// the block back through release before it asks for the next one.
//
// The records keep the host's fields in the host's order. Fields that hold an address are native
// pointers; in a 32-bit build the host's byte offsets (given in the comments) are pinned.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tovik/tv_types.h"

struct TV_Image_Request;
struct TV_Image_Block;

// get(request, user value, address of the cookie): the block of the rows asked for, or null.
using TV_Image_Get = TV_Image_Block* (*)(TV_Image_Request* request, void* user, std::intptr_t* cookie);
// release(block, user value, cookie): hands a block back.
using TV_Image_Release = void (*)(TV_Image_Block* block, void* user, std::intptr_t cookie);

// Pixel layouts of a request.
enum TV_Image_Layout : std::int32_t {
  TV_Image_Layout_Bits = 0,   // one bit a pixel, most significant bit first
  TV_Image_Layout_Bytes = 1,  // one byte a pixel: a palette index
  TV_Image_Layout_Words = 3,  // four bytes a pixel: red, green, blue, alpha
};

// The placement of a source: where its pixels lie in device space. Source pixel (x, y) lies at
// origin + (x - x0) * column + (y - y0) * row; source rows count upward like device y.
struct TV_Image_Placement {
  double origin[3] = {0.0, 0.0, 0.0};
  double column[3] = {1.0, 0.0, 0.0};
  double row[3] = {0.0, 1.0, 0.0};
};
static_assert(sizeof(TV_Image_Placement) == 9 * sizeof(double));

// The record of an image source.
struct TV_Image_Source {
  std::int32_t host_header[3] = {};      // 0x00, the host's own
  std::int32_t x0 = 0, y0 = 0;           // 0x0C: the source rectangle, both ends included
  std::int32_t x1 = -1, y1 = -1;         // 0x14
  TV_Image_Get get = nullptr;            // 0x1C
  TV_Image_Release release = nullptr;    // 0x20
  std::int32_t request_code = 0;         // 0x24: copied into every request
  std::int32_t request_flags = 0;        // 0x28: its low 16 bits are copied into every request
  std::int32_t host_word_2c = 0;         // 0x2C
  TV_Image_Placement placement;          // 0x30: copied into every request
  std::int32_t foreground[3] = {};       // 0x78: red, green, blue in the low bytes
  std::int32_t host_words_84[2] = {};    // 0x84
  std::uint8_t transparent = 0;          // 0x8C: 1 when the picture has transparent pixels
  std::uint8_t host_bytes_8d[7] = {};    // 0x8D
  void* user = nullptr;                  // 0x94: passed to get and release
  std::intptr_t cookie = 0;              // 0x98: get receives its address, release its value
  std::int32_t host_word_9c = 0;         // 0x9C
  std::uint8_t busy = 0;                 // 0xA0: 1 while a get of a requester is outstanding
};

// A colour slot of a request: red, green, blue in a request for four bytes a pixel; otherwise a
// 16-bit palette index in the first two bytes.
struct TV_Image_Slot {
  std::uint8_t bytes[4] = {};
  std::uint16_t index() const { return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)); }
};

// A chunk request.
struct TV_Image_Request {
  std::int32_t area[4] = {};              // 0x00: x0, y0, x1, y1 of the rows asked for
  std::int32_t area_again[4] = {};        // 0x10
  std::int32_t request_code = 0;          // 0x20
  std::int32_t layout = 0;                // 0x24: TV_Image_Layout
  std::int32_t word_28 = 0;               // 0x28
  std::uint16_t request_flags = 0;        // 0x2C
  std::uint16_t colour_bits = 0;          // 0x2E: 32, 8, 2 or 1
  TV_Image_Slot background;               // 0x30
  TV_Image_Slot transparent;              // 0x34
  TV_Image_Slot foreground;               // 0x38
  std::int32_t serial = 0;                // 0x3C: the image's serial number
  const std::uint8_t* palette = nullptr;  // 0x40: red, green, blue an entry; 1 << colour_bits entries
  std::uint16_t half_44 = 0;              // 0x44
  std::uint16_t half_46 = 0;              // 0x46
  double scale = 0.0;                     // 0x48
  TV_Image_Placement placement;           // 0x50
  std::uint8_t byte_98 = 0;               // 0x98
  std::uint8_t bytes_99[3] = {};          // 0x99
  std::int32_t words_9c[3] = {};          // 0x9C
  const std::int32_t* clip_points = nullptr;          // 0xA8: x, y of each clip point
  std::int32_t clip_contours = 0;                     // 0xAC
  const std::int32_t* clip_contour_points = nullptr;  // 0xB0: points of each contour
  std::int32_t chunk_reply[3] = {};       // 0xB4: cleared before every chunk; the source may write them
  std::uint16_t chunk_count = 0;          // 0xC0
  std::uint16_t chunk_number = 0;         // 0xC2: from 1
};

// A block of rows served by a source.
struct TV_Image_Block {
  std::uint8_t* rows = nullptr;  // 0x00: row 0, the chunk's top row (its highest source y)
  std::int32_t row_distance = 0; // 0x04: signed bytes from one row to the next one down
  std::int32_t word_08 = 0;      // 0x08
  std::uint16_t status[2] = {};  // 0x0C: either one non-zero: the rows are not to be drawn
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(TV_Image_Source, get) == 0x1C && offsetof(TV_Image_Source, placement) == 0x30);
static_assert(offsetof(TV_Image_Source, transparent) == 0x8C && offsetof(TV_Image_Source, busy) == 0xA0);
static_assert(offsetof(TV_Image_Request, palette) == 0x40 && offsetof(TV_Image_Request, placement) == 0x50);
static_assert(offsetof(TV_Image_Request, clip_points) == 0xA8 && sizeof(TV_Image_Request) == 196);
static_assert(offsetof(TV_Image_Block, status) == 0x0C);
#endif

// An image source that serves a picture held in memory (or computed) in every layout a request
// can ask for, and records every request, get and release.
//
// Serving (docs/rendering.md, "Image sources"):
// - four bytes a pixel: red, green, blue, alpha of the picture's colour;
// - one byte or one bit a pixel: the index of the nearest colour of the request's palette (ties
//   to the lower index); the transparent index is a candidate only when it is also the
//   background or foreground index. One bit a pixel stores the index's low bit.
// - transparent: a pixel with alpha 0 in the picture, and with a clip list in the request every
//   pixel whose device point lies outside it. Four bytes a pixel: the transparent slot's three
//   bytes as they stand and alpha 0; otherwise the transparent index.
// Rows are padded to a multiple of four bytes (plus extra padding when asked for).
class TV_Picture_Source {
 public:
  // Host colour (byte 0 blue, 1 green, 2 red, 3 alpha) of the picture's pixel (column, row), rows
  // counted from the top of the picture down.
  using Colour_At = std::function<std::uint32_t(int column, int row)>;

  TV_Picture_Source(int width, int height, Colour_At colour_at);
  ~TV_Picture_Source();
  TV_Picture_Source(const TV_Picture_Source&) = delete;
  TV_Picture_Source& operator=(const TV_Picture_Source&) = delete;

  // The record a shared image of format 8 points to. Tests may change any field of it.
  TV_Image_Source& record() { return record_; }
  // Moves the source rectangle to start at (x0, y0); its size stays the picture's.
  void set_origin(int x0, int y0);
  // Sets the placement so that source pixel (x0, y0), the picture's lower left, lies at the point.
  void place_at(const TV_DCI_Point& lower_left);

  // Failures the requester must survive. n counts gets from 1.
  void fail_get(int n);                                   // the nth get returns no block
  void fail_status(int n, std::uint16_t first, std::uint16_t second);  // the nth block carries a status
  void pad_rows(int extra_bytes);                         // rows further apart than they need
  void serve_bottom_up(bool on);                          // rows stored upward: a negative distance
  // Called at every get before the block is made (a test can cancel the plot here).
  void on_get(std::function<void(const TV_Image_Request&)> hook) { on_get_ = std::move(hook); }

  // A request's clip list: the points, 2 a point, and the points of each contour.
  struct Clip_List {
    std::vector<std::int32_t> points;
    std::vector<std::int32_t> contour_points;
  };
  // What a request asked for, copied when get was called (the pointers of a request live only as
  // long as the requester's call).
  struct Recorded_Request {
    TV_Image_Request request;
    std::vector<std::uint8_t> palette;        // 3 bytes an entry, 1 << colour_bits entries (up to 256)
    // Null without clip points. Requests that carry the same list as the one before share its
    // copy: a picture served in many blocks under a clip of many points keeps one copy, not one
    // for every block.
    std::shared_ptr<const Clip_List> clip;
    std::uint8_t busy = 0;                    // the record's busy flag during the get
  };
  struct Event {
    enum Kind { Get, Release } kind;
    int block;                 // the block's number (from 1); 0: get gave no block
    std::intptr_t cookie;      // the cookie written by get / received by release
    std::uint8_t busy;         // the record's busy flag at the call
  };
  const std::vector<Recorded_Request>& requests() const { return requests_; }
  const std::vector<Event>& events() const { return events_; }
  // Blocks served and not yet released.
  int outstanding_blocks() const { return static_cast<int>(blocks_.size()); }
  // How many contour sets the source has made from the requests' clip lists, and how many edges
  // the last one has gathered so far (TV_Contour_Set_Data::edges_gathered): the work its clip costs.
  int clip_sets_made() const { return clip_sets_made_; }
  long long clip_edges_gathered() const;
  // Everything a requester did that the source cannot serve or accept: rows outside the picture,
  // an unknown layout, no palette, an unknown or repeated release, a wrong cookie.
  const std::vector<std::string>& faults() const { return faults_; }

 private:
  struct Served_Block;
  struct Clip;
  static TV_Image_Block* get_block(TV_Image_Request* request, void* user, std::intptr_t* cookie);
  static void release_block(TV_Image_Block* block, void* user, std::intptr_t cookie);
  TV_Image_Block* serve(TV_Image_Request& request, std::intptr_t* cookie);
  void take_back(TV_Image_Block* block, std::intptr_t cookie);
  bool can_serve(const TV_Image_Request& request);
  // Records the request; its clip list as recorded, null without one.
  std::shared_ptr<const Clip_List> record_request(const TV_Image_Request& request);
  std::shared_ptr<const Clip_List> recorded_clip_list(const TV_Image_Request& request) const;
  const Clip& clip_for(const std::shared_ptr<const Clip_List>& list, const TV_Image_Placement& placement);
  void fill_block(Served_Block& block, const TV_Image_Request& request, const Clip& clip) const;

  int width_;
  int height_;
  int origin_x_ = 0;
  int origin_y_ = 0;
  Colour_At colour_at_;
  TV_Image_Source record_;
  int gets_ = 0;
  int fail_get_ = 0;
  int status_get_ = 0;
  std::uint16_t status_[2] = {};
  int extra_padding_ = 0;
  bool bottom_up_ = false;
  std::function<void(const TV_Image_Request&)> on_get_;
  std::vector<Recorded_Request> requests_;
  std::vector<Event> events_;
  std::vector<std::string> faults_;
  std::map<int, std::unique_ptr<Served_Block>> blocks_;
  std::unique_ptr<Clip> clip_;
  int clip_sets_made_ = 0;
};
