// The host's imaging library. An image keeps its pixels in square tiles that are made on the first
// write into them, so a blank page costs no pixel memory however large it is; clearing drops every
// tile. The tile size asked for is the largest edge used: a tile is at most 64 pixels a side and
// holds at most 16 KiB of pixels, so a thin line across a large-format page costs a narrow trail of
// tiles, not a trail of wide ones.
// A tile whose pixels all hold one value is kept as that value alone (large fills make many such
// tiles): now and then the tiles written since the last look are looked over and those of one
// value give up their pixels, which come back on the first write of another value. Offsets are
// 64-bit, so a large-format page at a high resolution fits.
// The tiles are found through a table of tile rows, each made when its first tile is; a write
// context keeps the tiles of its last writes at hand, and its pixel writes are inline: a write into
// the last one costs a few instructions, a write into the others a call into the library, and only
// a write elsewhere goes through the image.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace Vexo {

struct Size {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct DataModelAttributes {
  // Stored bits a pixel, by code.
  enum BitsPerPixel : int { Bits1 = 0, Bits8 = 1, Bits16 = 2, Bits32 = 3 };
  // What the pixel values mean to their user; the library stores every type alike.
  enum DataType : int { Unspecified = 0, Mask = 1, Gray = 2, Color = 3 };
};

// How a pixel is held: the stored bits a pixel.
enum class PixelType { Bit1, Byte8, Word32, Unsupported };

// The pixel layout of an image.
class DataModel {
 public:
  // Edge of the square tiles: 8 << code pixels (TileSize256 is code 5).
  enum TileSize : int { TileSize8, TileSize16, TileSize32, TileSize64, TileSize128, TileSize256, TileSize512 };

  DataModel(DataModelAttributes::DataType type, DataModelAttributes::BitsPerPixel bits, int bit_count);
  virtual ~DataModel() = default;

  DataModelAttributes::DataType dataType() const { return type_; }
  DataModelAttributes::BitsPerPixel bitsPerPixel() const { return bits_; }
  int bitCount() const { return bit_count_; }
  // Bit, byte or 32-bit word; Unsupported when the code and the bit count disagree or the code is
  // not one of 1, 8 or 32 bits.
  PixelType pixelType() const;
  virtual DataModel* clone() const;

 private:
  DataModelAttributes::DataType type_;
  DataModelAttributes::BitsPerPixel bits_;
  int bit_count_;
};

struct RgbColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0;
};
static_assert(sizeof(RgbColor) == 4);

// 8 bits a pixel that index a table of colours. The model keeps its own copy of the colours.
class RgbPaletteModel : public DataModel {
 public:
  RgbPaletteModel(int count, const RgbColor* colours);
  int colourCount() const { return static_cast<int>(colours_.size()); }
  RgbColor colour(int index) const;
  DataModel* clone() const override;

 private:
  std::vector<RgbColor> colours_;
};

// One pixel value of a given type.
class ImagePixel {
 public:
  explicit ImagePixel(PixelType type) : type_(type) {}
  void setToZero() { value_ = 0; }
  void setValue(std::uint32_t value) { value_ = value; }
  std::uint32_t value() const { return value_; }
  PixelType type() const { return type_; }

 private:
  PixelType type_;
  std::uint32_t value_ = 0;
};

// A growable byte buffer, used for the rows a row reader gives.
class DataBuffer {
 public:
  DataBuffer() = default;
  explicit DataBuffer(std::size_t size) : bytes_(size) {}
  void resize(std::size_t size) { bytes_.resize(size); }
  std::size_t size() const { return bytes_.size(); }
  std::uint8_t* data() { return bytes_.data(); }
  const std::uint8_t* data() const { return bytes_.data(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

class Image;

// Pixel memory for the tiles of one image, cut from large blocks: a full page's tiles cost a few
// hundred allocations instead of one each, and the tiles made one after another lie one after
// another. A slot given back is used again before a new one is cut; release frees every block.
class TileMemory {
 public:
  // Slots of slot_bytes; a block holds at most the image's whole tiles (slots) and 2 MiB.
  TileMemory(std::size_t slot_bytes, std::size_t slots);
  // A slot of uninitialised bytes, or of zeros when zeroed is set (a slot never used before: the
  // blocks are fresh pages from the system); throws std::bad_alloc when no memory is left.
  std::uint8_t* take(bool& zeroed);
  void give(std::uint8_t* slot);
  void release();

 private:
  struct FreeBlock {
    std::size_t bytes;
    void operator()(std::uint8_t* block) const;
  };
  std::size_t slot_bytes_;
  std::size_t block_bytes_;
  std::vector<std::unique_ptr<std::uint8_t[], FreeBlock>> blocks_;
  std::size_t cut_ = 0;  // bytes of the last block handed out
  std::vector<std::uint8_t*> given_back_;
};

// Writes pixels into an image. (column, row) count from the image's first column and row; every
// pixel that lies outside the image is dropped. A value is cut to the image's bits a pixel.
class ImageContext {
 public:
  virtual ~ImageContext();
  void put1(int column, int row, int bit);
  void put8(int column, int row, std::uint8_t value);
  void put32(int column, int row, std::uint32_t value);
  // count pixels from first_column on, in the stored packed form: one bit a pixel with the most
  // significant bit first (1-bit images), one byte a pixel (8-bit), four bytes little-endian (32-bit).
  void putRow(int row, int first_column, int count, const void* data);
  int access() const { return access_; }
  int options() const { return options_; }

 private:
  friend class Image;
  ImageContext(Image& image, int access, int options);
  // A tile kept at hand: its first column and row, its edge (0: none), its pixels, or (no pixels)
  // the one value it holds. Its place is kept in 64-bit words and the bits a pixel in a 16-bit
  // word, types that a 32-bit pixel store cannot alias.
  struct Held {
    std::uint64_t x0 = 0;
    std::uint64_t y0 = 0;
    std::uint64_t edge = 0;
    std::uint64_t pixel_edge = 0;  // the edge when the tile has its pixels, else 0: one test for both
    std::uint32_t uniform = 0;
    std::uint8_t* pixels = nullptr;
  };
  // True when the first tile at hand holds the pixel and its pixels and the image has the bits a
  // pixel of the write: then the pixel's row in the tile and its offset in that row. Inline, so
  // that a write into the first tile at hand costs a few instructions in the caller's loop.
  bool atHand(int column, int row, unsigned bits, std::uint8_t*& line, std::uint64_t& dx) const;
  // True when the first tile at hand holds the pixel as a tile of one value, and that value is
  // the one written: nothing changes (the page's background and large shapes are such tiles).
  bool heldAsValue(int column, int row, unsigned bits, std::uint32_t value) const;
  // Any other pixel of a write of the given bits a pixel: into the second tile at hand or the tile
  // to the right of the first, which then becomes the first, or (dropped) a value that a tile of
  // one value at hand already holds, or stored through the image, whose tile then becomes the first.
  void putNear(int column, int row, std::uint32_t value, unsigned bits);
  void putElsewhere(int column, int row, std::uint32_t value);
  // A tile at (x0, y0) with its pixels, or (no pixels) its one value, kept in held.
  void hold(Held& held, std::uint64_t x0, std::uint64_t y0, std::uint8_t* pixels, std::uint32_t uniform) const;
  // Keeps the tile to the right of the first at hand in the third place, when it has its pixels.
  void holdNext(int row);
  // The first tile at hand is another: its first column for the writes of the image's bits a pixel.
  void firstChanged() { first_x0_[bitsSlot(bits_)] = held_[0].x0; }
  static constexpr int bitsSlot(unsigned bits) { return bits == 32 ? 2 : bits == 8 ? 1 : 0; }

  Image& image_;
  int access_;
  int options_;
  std::uint16_t bits_;
  // The tiles of the last writes, the last one first (two, as a block of dots often spans two
  // tiles), and the tile to the right of the first, where a row being written goes on. The image
  // lets go of them when it changes its tiles.
  static constexpr int held_count = 3;
  static constexpr int next_slot = 2;
  Held held_[held_count];
  // The first tile's first column by the bits a pixel of a write: for the image's own, the tile's;
  // for the others, a column no pixel is ever right of, so that the inline test alone refuses them.
  std::uint64_t first_x0_[3] = {never_at_hand, never_at_hand, never_at_hand};
  static constexpr std::uint64_t never_at_hand = std::uint64_t{1} << 63;
  std::uint64_t row_bytes_ = 0;  // of a tile row
};

// Reads an image row by row, from a start row down, in the stored packed form (see putRow).
class RowReader {
 public:
  virtual ~RowReader();
  // Row width in pixels and the number of rows the reader covers.
  Size size() const { return size_; }
  int rowsLeft() const { return rows_left_; }
  // Bytes of one row in the packed form.
  std::size_t rowBytes() const;
  // Reads the next row into the buffer (which grows to a row when it is shorter) and steps on;
  // false when no row is left.
  bool readRow(DataBuffer& buffer);

 private:
  friend class Image;
  RowReader(const Image& image, Size size, Point offset);
  // A run of the reader's row within one band of tiles: the pixels of one tile, or neighbouring
  // tiles that all hold one value.
  struct Run {
    std::int64_t at = 0;      // first pixel in the reader's row
    std::int64_t count = 0;
    std::int64_t from = 0;    // first pixel in the tile's row
    const std::uint8_t* pixels = nullptr;  // the tile's first row; null: every pixel is value
    std::uint32_t value = 0;
  };
  // The runs of the row's band of tiles, looked up once a band.
  void viewBand(std::int64_t row);
  const Image& image_;
  Size size_;
  Point offset_;
  int next_row_ = 0;
  int rows_left_ = 0;
  std::vector<Run> band_;
  std::int64_t band_row_ = -1;      // the band of tiles viewed, by its first row
  std::uint64_t band_changes_ = 0;  // the image's tile changes when it was viewed
};

class Image {
 public:
  // Made by the image's own allocation, which yields null when it fails (or a failure was asked
  // for through control); the model is copied, the fill pixel is what unwritten pixels read as.
  Image(Size size, const DataModel& model, ImagePixel fill, DataModel::TileSize tile_size);
  virtual ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  Size size() const { return size_; }
  const DataModel& dataModel() const { return *model_; }
  // A size of at least one pixel each way, a supported layout, and no failure injected.
  bool isValid() const;

  // The one-pixel operation: the value every pixel takes on clear and every unwritten pixel reads as.
  void setFillPixel(ImagePixel pixel);
  // Drops every tile: the whole image reads as the fill pixel.
  void clear();

  // A write context (access 1 writes; the options word is kept for its user); null for an invalid
  // image or an injected failure. The caller owns it and deletes it before the image.
  ImageContext* createContext(int access, int options);
  // A reader over the area of the given size, starting at offset; null when the area lies outside
  // the image. The flags are kept for their user. The caller owns it.
  RowReader* createRowReader(Size area, Point offset, int flags) const;

  // One pixel's stored value (the fill value outside the tiles); 0 outside the image.
  std::uint32_t pixel(int column, int row) const;
  int bitsPerPixel() const { return bits_; }
  // The edge of the tiles the pixels are kept in (at most the tile size asked for).
  int tileEdge() const { return tile_edge_; }
  std::size_t tileCount() const { return made_tiles_; }
  // Bytes of pixel memory held in tiles (a tile of one value holds none).
  std::uint64_t tileBytes() const { return static_cast<std::uint64_t>(stored_tiles_) * tile_bytes_; }
  // Gives up the pixels of every tile written since it was last looked at whose pixels all hold one
  // value. Done by itself as tiles are made; callable at any time.
  void keepUniformTilesAsValues();

 private:
  friend class ImageContext;
  friend class RowReader;
  bool inside(std::int64_t column, std::int64_t row) const;
  struct Tile {
    std::uint8_t* pixels = nullptr;  // a slot of the tile memory; null: every pixel holds uniform
    std::uint32_t uniform = 0;
    bool made = false;     // else the tile reads as the fill pixel
    bool written = false;  // written since it was last looked at for one value
  };
  // The tile of a pixel inside the image, made (holding the fill value) when there is none.
  Tile& tileAt(std::int64_t column, std::int64_t row);
  // The tile with its pixels, made or brought back from one value as needed.
  Tile& storedTile(std::int64_t column, std::int64_t row);
  // The tile of a pixel inside the image; null when none was made.
  const Tile* findTile(std::int64_t column, std::int64_t row) const;
  Tile* findTile(std::int64_t column, std::int64_t row);
  void givePixels(Tile& tile);
  void markWritten(Tile& tile);
  bool oneValue(const std::uint8_t* pixels, std::uint32_t& value) const;
  // Stores a pixel; the tile it lies in (null outside the image).
  const Tile* store(std::int64_t column, std::int64_t row, std::uint32_t value);
  void fillTile(std::uint8_t* tile, std::uint32_t value) const;
  // Tiles gave up or got their pixels, or were looked over: the write contexts let go of theirs.
  void tilesChanged();

  Size size_;
  std::unique_ptr<DataModel> model_;
  ImagePixel fill_;
  int bits_ = 0;
  int tile_edge_ = 256;
  int tile_shift_ = 8;  // the tile edge is 1 << tile_shift_
  std::size_t tile_row_bytes_ = 0;
  std::size_t tile_bytes_ = 0;
  std::int64_t tiles_across_ = 0;
  bool injected_invalid_ = false;
  std::unique_ptr<TileMemory> memory_;  // the tiles' pixels
  // The tiles by tile row, each row made with its first tile: a tile stays where it is until clear.
  std::vector<std::unique_ptr<Tile[]>> tile_rows_;
  std::size_t made_tiles_ = 0;
  std::size_t stored_tiles_ = 0;        // tiles that hold pixels
  std::vector<Tile*> written_;          // tiles written since the last look for one value
  std::size_t made_since_look_ = 0;     // tiles given pixels since the last look for one value
  std::size_t tiles_between_looks_ = 1;
  // Tiles made, given pixels, looked over or giving them up: a reader's view is stale.
  std::uint64_t tile_changes_ = 0;
  std::vector<ImageContext*> contexts_;  // the write contexts made, until they are deleted
};

[[gnu::always_inline]] inline bool ImageContext::atHand(int column, int row, unsigned bits, std::uint8_t*& line,
                                                      std::uint64_t& dx) const {
  const Held& held = held_[0];
  dx = static_cast<std::uint32_t>(column) - first_x0_[bitsSlot(bits)];
  const std::uint64_t dy = static_cast<std::uint32_t>(row) - held.y0;
  // The edge is a power of two: both offsets lie below it exactly when their bits or-ed together do.
  if ((dx | dy) >= held.pixel_edge) return false;
  line = held.pixels + dy * row_bytes_;
  return true;
}

[[gnu::always_inline]] inline bool ImageContext::heldAsValue(int column, int row, unsigned bits, std::uint32_t value) const {
  const Held& held = held_[0];
  const std::uint64_t dx = static_cast<std::uint32_t>(column) - held.x0;
  const std::uint64_t dy = static_cast<std::uint32_t>(row) - held.y0;
  return bits_ == bits && (dx | dy) < held.edge && value == held.uniform;
}

[[gnu::always_inline]] inline void ImageContext::put1(int column, int row, int bit) {
  std::uint8_t* line;
  std::uint64_t dx;
  const std::uint32_t value = bit ? 1u : 0u;
  if (atHand(column, row, 1, line, dx)) {
    const auto mask = static_cast<std::uint8_t>(0x80u >> (dx & 7));
    line[dx >> 3] = value ? static_cast<std::uint8_t>(line[dx >> 3] | mask) : static_cast<std::uint8_t>(line[dx >> 3] & ~mask);
  } else if (!heldAsValue(column, row, 1, value)) {
    putNear(column, row, value, 1);
  }
}

[[gnu::always_inline]] inline void ImageContext::put8(int column, int row, std::uint8_t value) {
  std::uint8_t* line;
  std::uint64_t dx;
  if (atHand(column, row, 8, line, dx))
    line[dx] = value;
  else if (!heldAsValue(column, row, 8, value))
    putNear(column, row, value, 8);
}

[[gnu::always_inline]] inline void ImageContext::put32(int column, int row, std::uint32_t value) {
  std::uint8_t* line;
  std::uint64_t dx;
  if (atHand(column, row, 32, line, dx))
    reinterpret_cast<std::uint32_t*>(line)[dx] = value;
  else if (!heldAsValue(column, row, 32, value))
    putNear(column, row, value, 32);
}

// Test and host control of the library: failure injection and live counts.
namespace control {
// The next image allocation yields null.
void fail_next_image();
// The next image made reports itself invalid.
void make_next_image_invalid();
// The next write context asked for is not made.
void fail_next_context();
long live_images();
long live_contexts();
long live_readers();
void reset();
}  // namespace control

}  // namespace Vexo
