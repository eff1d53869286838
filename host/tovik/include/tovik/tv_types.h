// Small value types of the host's renderer.
#pragma once
#include <cstdint>

#include "tovik/tv_string.h"

// A device point: whole dots, y upward.
struct TV_DCI_Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t z = 0;
};

// A position in device space with fractions.
struct TV_Point {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

struct TV_Int_XY {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct TV_Int_RGB {
  std::int32_t red = 0;
  std::int32_t green = 0;
  std::int32_t blue = 0;
};

// Inclusive bounds in device dots.
struct TV_Int_Rectangle {
  std::int32_t left = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t top = 0;
};

// How a device holds colour. Other values can be carried but no renderer accepts them.
enum TV_Color_System : std::int32_t {
  TV_Color_System_Palette = 0,  // 8-bit indices into a palette of 256 colours
  TV_Color_System_RGB = 1,      // 32-bit colours
  TV_Color_System_Bitonal = 2,  // one bit a pixel
};

// The bit layout of a bitonal image. format codes (docs/rendering.md):
//   1: most significant bit first, a set bit is a pixel whose colour is not black;
//   2: least significant bit first, a set bit is a pixel whose colour is not black;
//   3: most significant bit first, a set bit is a black pixel;
//   4: least significant bit first, a set bit is a black pixel.
// 0 means not set; the renderer draws no bitonal image in a format it does not know.
struct TV_Bitonal_Format {
  std::int32_t format = 0;
  std::int32_t bits_per_pixel = 1;
};

// What the host tells the output stream about the document of a page.
class TV_Document_Info {
 public:
  TV_String document_name;
  TV_String output_name;
  std::int32_t page_number = 0;
};
