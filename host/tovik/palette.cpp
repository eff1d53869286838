/*
 * Builds a colour cube of evenly spaced levels, optionally bent by a gamma, and installs it into a
 * fixed-size palette. The palette's entry table is shared copy-on-write, and every write goes
 * through own_entries so that copies keep their own values. Lookups either read an entry or search
 * all entries for the nearest colour by squared RGB distance. A control flag makes the next
 * install fail once.
 */
#include <cmath>

#include "tovik/tv_palette.h"

namespace {
// Set by fail_next_install and cleared by reset; the next install consumes it, returns false and
// clears it, so only that one install fails.
bool install_fails = false;

bool valid_levels(int red, int green, int blue) {
  // At least 2 levels, so level_value never divides by zero. The product of the three counts must
  // also fit the palette.
  const auto fits = [](int n) { return n >= 2 && n <= 256; };
  return fits(red) && fits(green) && fits(blue) && red * green * blue <= TV_Palette::ENTRY_COUNT;
}

std::uint8_t level_value(int level, int levels, float gamma) {
  // Example: level 1 of 3 gives a fraction of 0.5. With gamma 2 that becomes pow(0.5, 0.5) ≈
  // 0.707, which is 180 after scaling to 255. A gamma of 0 or less stays linear and gives
  // lround(127.5) = 128.
  const double fraction = static_cast<double>(level) / (levels - 1);
  const double bent = gamma > 0.0f ? std::pow(fraction, 1.0 / gamma) : fraction;
  return static_cast<std::uint8_t>(std::lround(255.0 * bent));
}
}  // namespace

TV_Color_Cube::TV_Color_Cube(TV_Int_RGB levels, float gamma, int first_index)
    : levels_(levels), gamma_(gamma), first_index_(first_index) {}

bool TV_Color_Cube::set_levels(int red, int green, int blue) {
  if (!valid_levels(red, green, blue)) return false;
  levels_ = {red, green, blue};
  return true;
}

bool TV_Color_Cube::set_first_index(int index) {
  if (index < 0 || index >= TV_Palette::ENTRY_COUNT) return false;
  first_index_ = index;
  return true;
}

bool TV_Color_Cube::is_valid() const {
  // Re-checked here because the constructor stores its arguments unchecked; the whole cube must
  // end within the palette.
  return valid_levels(levels_.red, levels_.green, levels_.blue) && first_index_ >= 0 &&
         first_index_ + colour_count() <= TV_Palette::ENTRY_COUNT;
}

TV_Palette_Entry TV_Color_Cube::colour(int k) const {
  // Blue varies fastest, then green, then red. With levels 6,7,6, k = 50 gives b = 2, g = 8 % 7 =
  // 1 and r = 50 / 42 = 1, since 1·42 + 1·6 + 2 = 50.
  const int b = k % levels_.blue;
  const int g = (k / levels_.blue) % levels_.green;
  const int r = k / (levels_.blue * levels_.green);
  return {level_value(r, levels_.red, gamma_), level_value(g, levels_.green, gamma_),
          level_value(b, levels_.blue, gamma_), 255};
}

TV_Palette::TV_Palette() : entries_(std::make_shared<Entries>()) {}

TV_Palette::Entries& TV_Palette::own_entries() {
  // When a copied palette still shares the table, it is duplicated before writing, so the other
  // palette keeps its values.
  if (entries_.use_count() > 1) entries_ = std::make_shared<Entries>(*entries_);
  return *entries_;
}

bool TV_Palette::set_entry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
  if (index < 0 || index >= ENTRY_COUNT) return false;
  own_entries()[static_cast<std::size_t>(index)] = {red, green, blue, alpha};
  ++changes_;
  return true;
}

TV_Palette_Entry TV_Palette::entry(int index) const {
  // An out-of-range index reads as opaque black instead of failing.
  if (index < 0 || index >= ENTRY_COUNT) return {0, 0, 0, 255};
  return (*entries_)[static_cast<std::size_t>(index)];
}

int TV_Palette::nearest(std::uint32_t colour) const {
  int best = 0;
  // -1 marks that no entry has been measured yet. Because the comparison is strict, a tie keeps
  // the lower index.
  long best_distance = -1;
  for (int i = 0; i < ENTRY_COUNT; ++i) {
    const TV_Palette_Entry e = (*entries_)[static_cast<std::size_t>(i)];
    // The colour is taken as 0x..RRGGBB; its top byte is ignored.
    const long dr = e.red - static_cast<long>((colour >> 16) & 0xFF);
    const long dg = e.green - static_cast<long>((colour >> 8) & 0xFF);
    const long db = e.blue - static_cast<long>(colour & 0xFF);
    const long distance = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

bool TV_Palette::install(const TV_Color_Cube& cube) {
  if (install_fails) {
    install_fails = false;
    return false;
  }
  if (!cube.is_valid()) return false;
  Entries& entries = own_entries();
  // Only the cube's span of entries is rewritten; the rest keep their values, and changes_ is not
  // incremented.
  for (int k = 0; k < cube.colour_count(); ++k) entries[static_cast<std::size_t>(cube.first_index() + k)] = cube.colour(k);
  return true;
}

namespace TV_Palette_Control {
void fail_next_install() { install_fails = true; }
void reset() { install_fails = false; }
}  // namespace TV_Palette_Control
