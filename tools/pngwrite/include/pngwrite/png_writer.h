// Writes an RGB picture (pixels 0x00RRGGBB, rows top to bottom) as a PNG file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pngwrite {

// False, with the reason in *error, when the file cannot be written.
bool write_png(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels,
               std::string* error);

}  // namespace pngwrite
