// How the entries of a palette picture reach a device: as the picture's own colours, so that it
// prints as the same picture saved in RGB does, on every colour system and by either command.
#pragma once
#include <array>
#include <cstdint>

#include "image_file.h"
#include "tovik/tv_renderer.h"

namespace plothost {

struct EntryColours {
  // Each entry's host colour, 0xAARRGGBB: the picture's colour of the entry, alpha 0 for an entry
  // its transparency makes transparent.
  std::array<std::uint32_t, 256> colour{};
  // Whether the device draws palette indices; then each entry goes to the device's index of index.
  bool device_indices = false;
  // On a device that draws indices, the index each entry goes to: the same index where the
  // device's entry there has the entry's colour (a picture in the device's own palette keeps its
  // indices), else the device's entry nearest the colour, as the host picks one for an RGB pixel.
  // A transparent entry goes to the entry nearest white, as the image actions are handed white
  // (the paper's colour) for a transparent pixel.
  std::array<std::uint8_t, 256> index{};
};

// The colours of the entries of an index picture on the device (its current colour system, its
// palette); nothing for a picture of another kind.
EntryColours entry_colours(const RasterImage& image, TV_Renderer_Data& device);

}  // namespace plothost
