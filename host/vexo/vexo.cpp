#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

#include "vexo/vexo.h"

namespace Vexo {

namespace {
long images = 0;
long contexts = 0;
long readers = 0;
bool fail_image = false;
bool invalid_image = false;
bool fail_context = false;

int stored_bits(PixelType type) {
  switch (type) {
    case PixelType::Bit1: return 1;
    case PixelType::Byte8: return 8;
    case PixelType::Word32: return 32;
    default: return 0;
  }
}

std::uint32_t cut_to(int bits, std::uint32_t value) {
  if (bits == 1) return value & 1u;
  if (bits == 8) return value & 0xFFu;
  return value;
}

static_assert(std::endian::native == std::endian::little, "32-bit pixels are copied as native words");

// Packed-row access shared by the tiles and the caller's rows.
std::uint32_t read_packed(const std::uint8_t* row, std::int64_t index, int bits) {
  if (bits == 1) return (row[index >> 3] >> (7 - (index & 7))) & 1u;
  if (bits == 8) return row[index];
  const std::uint8_t* p = row + index * 4;
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Inline: a write context's writes outside its first tile come here too.
[[gnu::always_inline]] inline void write_packed(std::uint8_t* row, std::int64_t index, int bits, std::uint32_t value) {
  if (bits == 1) {
    const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> (index & 7));
    row[index >> 3] = value ? (row[index >> 3] | mask) : (row[index >> 3] & ~mask);
  } else if (bits == 8) {
    row[index] = static_cast<std::uint8_t>(value);
  } else {
    std::uint8_t* p = row + index * 4;
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// count pixels of the packed row source from pixel from on, into target from pixel at on: whole
// bytes where both start on a byte, pixel by pixel otherwise.
void copy_packed(std::uint8_t* target, std::int64_t at, const std::uint8_t* source, std::int64_t from,
                 std::int64_t count, int bits) {
  std::int64_t done = 0;
  if (bits != 1 || (at % 8 == 0 && from % 8 == 0)) {
    done = bits == 1 ? count / 8 * 8 : count;
    std::memcpy(target + at * bits / 8, source + from * bits / 8, static_cast<std::size_t>(done * bits / 8));
  }
  for (; done < count; ++done) write_packed(target, at + done, bits, read_packed(source, from + done, bits));
}

// Asks the processor to bring a tile row's bytes into its cache, for reading or for writing.
void prefetch_row_piece(const std::uint8_t* piece, std::size_t bytes, bool for_writing = false) {
  for (std::size_t at = 0; at < bytes; at += 64) {
    if (for_writing)
      __builtin_prefetch(piece + at, 1);
    else
      __builtin_prefetch(piece + at, 0);
  }
}

// count pixels of value into the packed row target from pixel at on. 1-bit rows start cleared, so
// a fill of 0 leaves them as they are.
void fill_packed(std::uint8_t* target, std::int64_t at, std::int64_t count, int bits, std::uint32_t value) {
  if (bits == 8) {
    std::memset(target + at, static_cast<int>(value), static_cast<std::size_t>(count));
  } else if (bits == 32) {
    std::uint8_t* p = target + at * 4;
    for (std::int64_t i = 0; i < count; ++i) std::memcpy(p + 4 * i, &value, 4);
  } else if (value != 0) {
    // Single bits up to a whole byte, whole bytes, then the bits left.
    std::int64_t i = 0;
    for (; i < count && (at + i) % 8 != 0; ++i) write_packed(target, at + i, 1, 1);
    const std::int64_t bytes = (count - i) / 8;
    std::memset(target + (at + i) / 8, 0xFF, static_cast<std::size_t>(bytes));
    for (i += bytes * 8; i < count; ++i) write_packed(target, at + i, 1, 1);
  }
}

// How much new tile memory may be made before the written tiles are looked over for one value.
constexpr std::size_t bytes_between_looks = 1u << 20;
// The largest tile kept: its edge and its pixel memory. A line costs a trail of tiles as wide as
// the line plus up to two tile edges, so small tiles keep thin lines cheap; larger ones are crossed
// less often by a row written across the page or a block of dots (64 x 64 at 32 bits measured 5 %
// faster on a dense drawing and 12 % on a photograph than 32 x 32, for twice the memory of a
// thin line's trail).
constexpr int largest_tile_edge = 64;
constexpr std::size_t largest_tile_bytes = 16384;

std::size_t packed_bytes(std::int64_t pixels, int bits) {
  return static_cast<std::size_t>((pixels * bits + 7) / 8);
}

// The largest block of tile memory.
constexpr std::size_t largest_block_bytes = std::size_t{2} << 20;
}  // namespace

// Tile memory -----------------------------------------------------------------------------------

TileMemory::TileMemory(std::size_t slot_bytes, std::size_t slots)
    : slot_bytes_(slot_bytes),
      block_bytes_(std::max(slot_bytes, std::min(largest_block_bytes / slot_bytes, std::max<std::size_t>(slots, 1)) * slot_bytes)) {}

void TileMemory::FreeBlock::operator()(std::uint8_t* block) const { ::munmap(block, bytes); }

std::uint8_t* TileMemory::take(bool& zeroed) {
  zeroed = false;
  if (!given_back_.empty()) {
    std::uint8_t* slot = given_back_.back();
    given_back_.pop_back();
    return slot;
  }
  if (blocks_.empty() || cut_ + slot_bytes_ > block_bytes_) {
    // Mapped from the system, not taken from the heap: the pages come zeroed, so a tile whose
    // value is 0 need not be filled before it is written.
    blocks_.emplace_back(nullptr, FreeBlock{block_bytes_});  // room first, so that the block is held once made
    void* block = ::mmap(nullptr, block_bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
      blocks_.pop_back();
      throw std::bad_alloc();
    }
    blocks_.back().reset(static_cast<std::uint8_t*>(block));
    cut_ = 0;
  }
  std::uint8_t* slot = blocks_.back().get() + cut_;
  cut_ += slot_bytes_;
  zeroed = true;
  return slot;
}

void TileMemory::give(std::uint8_t* slot) { given_back_.push_back(slot); }

void TileMemory::release() {
  blocks_.clear();
  given_back_.clear();
  cut_ = 0;
}

DataModel::DataModel(DataModelAttributes::DataType type, DataModelAttributes::BitsPerPixel bits, int bit_count)
    : type_(type), bits_(bits), bit_count_(bit_count) {}

PixelType DataModel::pixelType() const {
  if (bits_ == DataModelAttributes::Bits1 && bit_count_ == 1) return PixelType::Bit1;
  if (bits_ == DataModelAttributes::Bits8 && bit_count_ == 8) return PixelType::Byte8;
  if (bits_ == DataModelAttributes::Bits32 && bit_count_ == 32) return PixelType::Word32;
  return PixelType::Unsupported;
}

DataModel* DataModel::clone() const { return new DataModel(*this); }

RgbPaletteModel::RgbPaletteModel(int count, const RgbColor* colours)
    : DataModel(DataModelAttributes::Color, DataModelAttributes::Bits8, 8) {
  if (count > 0 && colours) colours_.assign(colours, colours + count);
}

RgbColor RgbPaletteModel::colour(int index) const {
  return (index >= 0 && index < colourCount()) ? colours_[static_cast<std::size_t>(index)] : RgbColor{};
}

DataModel* RgbPaletteModel::clone() const { return new RgbPaletteModel(*this); }

// Image ---------------------------------------------------------------------------------------

void* Image::operator new(std::size_t size) noexcept {
  if (fail_image) {
    fail_image = false;
    return nullptr;
  }
  return std::malloc(size);
}

void Image::operator delete(void* p) noexcept { std::free(p); }

Image::Image(Size size, const DataModel& model, ImagePixel fill, DataModel::TileSize tile_size)
    : size_(size), model_(model.clone()), fill_(fill), bits_(stored_bits(model.pixelType())) {
  const int code = std::clamp(static_cast<int>(tile_size), 0, static_cast<int>(DataModel::TileSize512));
  tile_edge_ = std::min(8 << code, largest_tile_edge);
  while (tile_edge_ > 8 && packed_bytes(tile_edge_, bits_ ? bits_ : 8) * tile_edge_ > largest_tile_bytes) tile_edge_ /= 2;
  tile_shift_ = std::countr_zero(static_cast<unsigned>(tile_edge_));
  tile_row_bytes_ = packed_bytes(tile_edge_, bits_ ? bits_ : 8);
  tile_bytes_ = tile_row_bytes_ * static_cast<std::size_t>(tile_edge_);
  tiles_across_ = (static_cast<std::int64_t>(std::max(size_.width, 0)) + tile_edge_ - 1) / tile_edge_;
  tiles_between_looks_ = std::max<std::size_t>(1, bytes_between_looks / tile_bytes_);
  const auto tile_rows = static_cast<std::size_t>((static_cast<std::int64_t>(std::max(size_.height, 0)) + tile_edge_ - 1) / tile_edge_);
  tile_rows_.resize(tile_rows);
  memory_ = std::make_unique<TileMemory>(tile_bytes_, tile_rows * static_cast<std::size_t>(tiles_across_));
  injected_invalid_ = invalid_image;
  invalid_image = false;
  ++images;
}

Image::~Image() { --images; }

bool Image::isValid() const { return bits_ != 0 && size_.width > 0 && size_.height > 0 && !injected_invalid_; }

void Image::setFillPixel(ImagePixel pixel) {
  fill_ = pixel;
  ++tile_changes_;  // unwritten tiles read as the new value
}

void Image::clear() {
  for (auto& tiles : tile_rows_) tiles.reset();
  memory_->release();
  written_.clear();
  made_tiles_ = 0;
  stored_tiles_ = 0;
  made_since_look_ = 0;
  tilesChanged();
}

ImageContext* Image::createContext(int access, int options) {
  if (fail_context) {
    fail_context = false;
    return nullptr;
  }
  if (!isValid()) return nullptr;
  return new ImageContext(*this, access, options);
}

RowReader* Image::createRowReader(Size area, Point offset, int) const {
  const Size covered{std::min(area.width, size_.width) - offset.x, std::min(area.height, size_.height) - offset.y};
  if (!isValid() || offset.x < 0 || offset.y < 0 || covered.width <= 0 || covered.height <= 0) return nullptr;
  return new RowReader(*this, covered, offset);
}

bool Image::inside(std::int64_t column, std::int64_t row) const {
  return column >= 0 && row >= 0 && column < size_.width && row < size_.height;
}

void Image::fillTile(std::uint8_t* tile, std::uint32_t value) const {
  if (bits_ == 1) {
    std::memset(tile, value ? 0xFF : 0, tile_bytes_);
  } else if (bits_ == 8) {
    std::memset(tile, static_cast<int>(value), tile_bytes_);
  } else {
    for (std::size_t i = 0; i < tile_bytes_ / 4; ++i) std::memcpy(tile + 4 * i, &value, 4);
  }
}

Image::Tile& Image::tileAt(std::int64_t column, std::int64_t row) {
  std::unique_ptr<Tile[]>& tiles = tile_rows_[static_cast<std::size_t>(row >> tile_shift_)];
  if (!tiles) tiles = std::make_unique<Tile[]>(static_cast<std::size_t>(tiles_across_));
  Tile& tile = tiles[static_cast<std::size_t>(column >> tile_shift_)];
  if (!tile.made) {
    tile.made = true;
    tile.uniform = cut_to(bits_, fill_.value());
    ++made_tiles_;
    ++tile_changes_;
  }
  return tile;
}

Image::Tile& Image::storedTile(std::int64_t column, std::int64_t row) {
  Tile& tile = tileAt(column, row);
  if (!tile.pixels) givePixels(tile);
  markWritten(tile);
  return tile;
}

void Image::tilesChanged() {
  ++tile_changes_;
  for (ImageContext* context : contexts_)
    for (ImageContext::Held& held : context->held_) held.edge = held.pixel_edge = 0;
}

void Image::markWritten(Tile& tile) {
  if (tile.written) return;
  tile.written = true;
  written_.push_back(&tile);
}

Image::Tile* Image::findTile(std::int64_t column, std::int64_t row) {
  return const_cast<Tile*>(static_cast<const Image&>(*this).findTile(column, row));
}

const Image::Tile* Image::findTile(std::int64_t column, std::int64_t row) const {
  const Tile* tiles = tile_rows_[static_cast<std::size_t>(row >> tile_shift_)].get();
  const Tile* tile = tiles ? &tiles[static_cast<std::size_t>(column >> tile_shift_)] : nullptr;
  return tile && tile->made ? tile : nullptr;
}

void Image::givePixels(Tile& tile) {
  // Looking before the tile is made, so that it is never taken for a tile of one value unwritten.
  if (++made_since_look_ >= tiles_between_looks_) keepUniformTilesAsValues();
  bool zeroed = false;
  tile.pixels = memory_->take(zeroed);
  if (!zeroed || tile.uniform != 0) fillTile(tile.pixels, tile.uniform);
  ++stored_tiles_;
  tilesChanged();
}

bool Image::oneValue(const std::uint8_t* pixels, std::uint32_t& value) const {
  // Equal to itself one pixel further on means every pixel is the first one.
  const std::size_t unit = bits_ == 32 ? 4 : 1;
  if (std::memcmp(pixels, pixels + unit, tile_bytes_ - unit) != 0) return false;
  if (bits_ == 1 && pixels[0] != 0 && pixels[0] != 0xFF) return false;
  value = bits_ == 1 ? pixels[0] & 1u : read_packed(pixels, 0, bits_);
  return true;
}

void Image::keepUniformTilesAsValues() {
  made_since_look_ = 0;
  // Also the tiles that keep their pixels are no longer marked as written: a write must mark them
  // again.
  tilesChanged();
  for (Tile* tile : written_) {
    tile->written = false;
    std::uint32_t value = 0;
    if (!tile->pixels || !oneValue(tile->pixels, value)) continue;
    memory_->give(tile->pixels);  // may throw: until it is back, the tile keeps its pixels
    tile->pixels = nullptr;
    tile->uniform = value;
    --stored_tiles_;
  }
  written_.clear();
}

const Image::Tile* Image::store(std::int64_t column, std::int64_t row, std::uint32_t value) {
  if (!inside(column, row) || bits_ == 0) return nullptr;
  value = cut_to(bits_, value);
  Tile& tile = tileAt(column, row);
  if (!tile.pixels) {
    if (value == tile.uniform) return &tile;
    givePixels(tile);
  }
  markWritten(tile);
  const std::int64_t within = tile_edge_ - 1;
  write_packed(tile.pixels + (row & within) * tile_row_bytes_, column & within, bits_, value);
  return &tile;
}

std::uint32_t Image::pixel(int column, int row) const {
  if (!inside(column, row) || bits_ == 0) return 0;
  const Tile* tile = findTile(column, row);
  if (!tile) return cut_to(bits_, fill_.value());
  if (!tile->pixels) return tile->uniform;
  return read_packed(tile->pixels + (row % tile_edge_) * tile_row_bytes_, column % tile_edge_, bits_);
}

// Write context --------------------------------------------------------------------------------

ImageContext::ImageContext(Image& image, int access, int options)
    : image_(image), access_(access), options_(options), bits_(image.bits_) {
  image_.contexts_.push_back(this);
  ++contexts;
}

ImageContext::~ImageContext() {
  std::erase(image_.contexts_, this);
  --contexts;
}

void ImageContext::putNear(int column, int row, std::uint32_t value, unsigned bits) {
  if (bits == static_cast<unsigned>(bits_)) {
    for (int k = 0; k < held_count; ++k) {
      const std::uint64_t dx = static_cast<std::uint32_t>(column) - held_[k].x0;
      const std::uint64_t dy = static_cast<std::uint32_t>(row) - held_[k].y0;
      if ((dx | dy) >= held_[k].edge) continue;
      if (k == 1) std::swap(held_[0], held_[1]);
      if (k == next_slot) {
        held_[1] = held_[0];
        held_[0] = held_[next_slot];
        holdNext(row);
      }
      firstChanged();
      const Held& held = held_[0];
      if (held.pixels) {
        write_packed(held.pixels + dy * row_bytes_, static_cast<std::int64_t>(dx), bits_, value);
        return;
      }
      if (value == held.uniform) return;
      break;
    }
  }
  putElsewhere(column, row, value);
}

void ImageContext::putElsewhere(int column, int row, std::uint32_t value) {
  const Image::Tile* tile = image_.store(column, row, value);
  if (!tile) return;
  // The tile is at hand until the image changes its tiles (it then lets go of it): a write that
  // would give a tile of one value its pixels, or a look for tiles of one value, comes back here.
  // It becomes the first at hand, the first the second.
  const auto within = static_cast<std::uint32_t>(image_.tile_edge_ - 1);
  held_[1] = held_[0];
  hold(held_[0], static_cast<std::uint32_t>(column) & ~within, static_cast<std::uint32_t>(row) & ~within, tile->pixels,
       tile->uniform);
  firstChanged();
  row_bytes_ = image_.tile_row_bytes_;
  holdNext(row);
}

void ImageContext::hold(Held& held, std::uint64_t x0, std::uint64_t y0, std::uint8_t* pixels, std::uint32_t uniform) const {
  held.x0 = x0;
  held.y0 = y0;
  held.edge = static_cast<std::uint32_t>(image_.tile_edge_);
  held.pixel_edge = pixels ? held.edge : 0;
  held.pixels = pixels;
  held.uniform = uniform;
}

void ImageContext::holdNext(int row) {
  // Rows are mostly written from left to right, a tile at a time: the tile to the right of the
  // first at hand is kept at hand as well, when it has its pixels, and the row of it that comes
  // next is asked for now, as the processor cannot follow hundreds of tiles a row by itself. It
  // counts as written, so that a look for tiles of one value sees it.
  Held& next = held_[next_slot];
  next.edge = next.pixel_edge = 0;
  const auto column = static_cast<std::int64_t>(held_[0].x0 + held_[0].edge);
  Image::Tile* tile = image_.inside(column, row) ? image_.findTile(column, row) : nullptr;
  if (!tile || !tile->pixels) return;
  image_.markWritten(*tile);
  hold(next, static_cast<std::uint64_t>(column), held_[0].y0, tile->pixels, tile->uniform);
  const std::size_t within = static_cast<std::size_t>(row) & static_cast<std::size_t>(image_.tile_edge_ - 1);
  prefetch_row_piece(tile->pixels + within * image_.tile_row_bytes_, image_.tile_row_bytes_, true);
}

void ImageContext::putRow(int row, int first_column, int count, const void* data) {
  if (!data || count <= 0 || row < 0 || row >= image_.size_.height || image_.bits_ == 0) return;
  const auto* source = static_cast<const std::uint8_t*>(data);
  const int bits = image_.bits_;
  // Only the part of the run that lies inside the image is written, one tile segment at a time.
  std::int64_t from = std::max<std::int64_t>(first_column, 0);
  const std::int64_t end = std::min<std::int64_t>(static_cast<std::int64_t>(first_column) + count, image_.size_.width);
  while (from < end) {
    const std::int64_t edge = image_.tile_edge_;
    const std::int64_t segment = std::min(edge - from % edge, end - from);
    std::uint8_t* tile_row = image_.storedTile(from, row).pixels + (row % edge) * image_.tile_row_bytes_;
    copy_packed(tile_row, from % edge, source, from - first_column, segment, bits);
    from += segment;
  }
}

// Row reader -----------------------------------------------------------------------------------

RowReader::RowReader(const Image& image, Size size, Point offset)
    : image_(image), size_(size), offset_(offset), next_row_(offset.y), rows_left_(size.height) {
  ++readers;
}

RowReader::~RowReader() { --readers; }

void RowReader::viewBand(std::int64_t row) {
  const std::int64_t edge = image_.tile_edge_;
  const std::int64_t band_row = row - row % edge;
  if (band_row == band_row_ && band_changes_ == image_.tile_changes_) return;
  band_row_ = band_row;
  band_changes_ = image_.tile_changes_;
  band_.clear();
  const std::uint32_t fill = cut_to(image_.bits_, image_.fill_.value());
  const std::int64_t first = offset_.x;
  const std::int64_t end = first + size_.width;
  for (std::int64_t from = first; from < end;) {
    const std::int64_t count = std::min(edge - from % edge, end - from);
    const Image::Tile* tile = image_.findTile(from, row);
    Run run{from - first, count, from % edge, tile ? tile->pixels : nullptr, tile ? tile->uniform : fill};
    const bool joins = !run.pixels && !band_.empty() && !band_.back().pixels && band_.back().value == run.value;
    if (joins)
      band_.back().count += count;
    else
      band_.push_back(run);
    from += count;
  }
}

std::size_t RowReader::rowBytes() const { return packed_bytes(size_.width, image_.bits_); }

bool RowReader::readRow(DataBuffer& buffer) {
  if (rows_left_ < 1) return false;
  if (buffer.size() < rowBytes()) buffer.resize(rowBytes());
  std::uint8_t* out = buffer.data();
  const int bits = image_.bits_;
  const std::int64_t row = next_row_;
  if (bits == 1) std::memset(out, 0, rowBytes());  // the bits after the last pixel read as 0
  viewBand(row);
  const std::size_t tile_row = static_cast<std::size_t>(row % image_.tile_edge_) * image_.tile_row_bytes_;
  // A row crosses hundreds of tiles, each in a page of its own, too many for the processor to see
  // the pattern: the row's piece of a tile some runs ahead is asked for while this one is copied
  // (a piece is copied far faster than memory answers: 32 runs ahead read a photograph's page
  // 0.05 s sooner than 8).
  constexpr std::size_t ahead = 32;
  for (std::size_t i = 0; i < band_.size(); ++i) {
    const Run& run = band_[i];
    if (i + ahead < band_.size() && band_[i + ahead].pixels) prefetch_row_piece(band_[i + ahead].pixels + tile_row, image_.tile_row_bytes_);
    if (run.pixels)
      copy_packed(out, run.at, run.pixels + tile_row, run.from, run.count, bits);
    else
      fill_packed(out, run.at, run.count, bits, run.value);
  }
  ++next_row_;
  --rows_left_;
  return true;
}

// Control ----------------------------------------------------------------------------------------

namespace control {
void fail_next_image() { fail_image = true; }
void make_next_image_invalid() { invalid_image = true; }
void fail_next_context() { fail_context = true; }
long live_images() { return images; }
long live_contexts() { return contexts; }
long live_readers() { return readers; }
void reset() {
  fail_image = false;
  invalid_image = false;
  fail_context = false;
}
}  // namespace control

}  // namespace Vexo
