// The host's palette of 256 colours and the colour cube it can install.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "tovik/tv_object.h"
#include "tovik/tv_types.h"

struct TV_Palette_Entry {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
  friend bool operator==(const TV_Palette_Entry&, const TV_Palette_Entry&) = default;
};

// A regular cube of colours: levels of red, green and blue, each running evenly from 0 to 255
// (bent by the gamma), placed into a palette from a first index on. Entry first + (r * G + g) * B + b
// holds level r of red, g of green and b of blue.
class TV_Color_Cube {
 public:
  TV_Color_Cube(TV_Int_RGB levels, float gamma, int first_index);
  // Each level count from 2 to 256 and at most 256 colours in all; otherwise false and unchanged.
  bool set_levels(int red, int green, int blue);
  // 0 to 255; otherwise false and unchanged.
  bool set_first_index(int index);

  TV_Int_RGB levels() const { return levels_; }
  int first_index() const { return first_index_; }
  int colour_count() const { return levels_.red * levels_.green * levels_.blue; }
  bool is_valid() const;
  // Colour number k of the cube (0 to colour_count() - 1), alpha 255.
  TV_Palette_Entry colour(int k) const;

 private:
  TV_Int_RGB levels_;
  float gamma_;
  int first_index_;
};

// 256 entries. Copies share their entries until one of them writes: the writer first takes a
// copy of its own, so a palette handed to somebody else never changes under them. A host object:
// the host hands it to drivers through counted pointers.
class TV_Palette : public TV_Object {
 public:
  static constexpr int ENTRY_COUNT = 256;

  // Every entry black with alpha 255.
  TV_Palette();

  int size() const { return ENTRY_COUNT; }
  // false (and nothing written) for an index outside 0..255. Every entry written is counted.
  bool set_entry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255);
  // Black for an index outside 0..255.
  TV_Palette_Entry entry(int index) const;
  // The entry nearest the colour (0xRRGGBB, higher bytes ignored) in squared distance, ties to the
  // lower index: how the host picks a palette entry for a colour.
  int nearest(std::uint32_t colour) const;
  std::uint8_t red(int index) const { return entry(index).red; }
  std::uint8_t green(int index) const { return entry(index).green; }
  std::uint8_t blue(int index) const { return entry(index).blue; }
  std::uint8_t alpha(int index) const { return entry(index).alpha; }

  // Writes the cube's colours into its entries and no other; false (nothing written) when the cube
  // is invalid or does not fit below 256.
  bool install(const TV_Color_Cube& cube);

  bool shares_entries_with(const TV_Palette& other) const { return entries_ == other.entries_; }
  // The entries written through set_entry since the palette was made (copies take the count).
  long change_count() const { return changes_; }

 private:
  using Entries = std::array<TV_Palette_Entry, ENTRY_COUNT>;
  Entries& own_entries();
  std::shared_ptr<Entries> entries_;
  long changes_ = 0;
};

// Failure injection of the palette, for the host program and the tests.
namespace TV_Palette_Control {
// The next install fails (false, nothing written).
void fail_next_install();
void reset();
}  // namespace TV_Palette_Control
