/*
 * Works out how each of an index picture's 256 entries is drawn: its host colour, with alpha 0
 * where the entry is transparent, and on a device that draws palette indices, the device index it
 * goes to.
 */
#include "palette_colours.h"

namespace plothost {

namespace {

constexpr std::uint32_t white = 0xFFFFFF;

// Packed as 0xRRGGBB so that it compares directly with the picture's palette colours.
std::uint32_t rgb_of(const TV_Palette_Entry& e) { return std::uint32_t{e.red} << 16 | std::uint32_t{e.green} << 8 | e.blue; }

}  // namespace

EntryColours entry_colours(const RasterImage& image, TV_Renderer_Data& device) {
  EntryColours colours;
  if (image.kind != RasterImage::Kind::index) return colours;
  colours.device_indices = device.current_options().color_system() == TV_Color_System_Palette;
  const TV_Palette& palette = device.device_options().palette();
  const int paper = colours.device_indices ? palette.nearest(white) : 0;
  for (int i = 0; i < 256; ++i) {
    const std::uint32_t rgb = image.palette[static_cast<std::size_t>(i)];
    const bool transparent = image.transparent_indices[static_cast<std::size_t>(i)];
    colours.colour[static_cast<std::size_t>(i)] = (transparent ? 0u : 0xFF000000u) | rgb;
    if (!colours.device_indices) continue;
    const bool own = rgb_of(palette.entry(i)) == rgb;
    // Example: entry 5 red 0xFF0000, device entry 5 also red, so it stays 5; otherwise the
    // device's nearest entry.
    colours.index[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(transparent ? paper : own ? i : palette.nearest(rgb));
  }
  return colours;
}

}  // namespace plothost
