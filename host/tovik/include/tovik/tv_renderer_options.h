// The option records of the host's renderer and plotter devices.
#pragma once
#include <cstdint>
#include <vector>

#include "tovik/tv_palette.h"
#include "tovik/tv_types.h"

// The columns and rows the renderer draws on, both ends included.
struct TV_Drawing_Window {
  std::int64_t x_low, x_high, y_low, y_high;
  bool contains(std::int64_t x, std::int64_t y) const { return x >= x_low && x <= x_high && y >= y_low && y <= y_high; }
};

// How the renderer draws for a device. Each device has two: the device's own record (what it
// offers) and the current record (what the renderer draws with).
class TV_Renderer_Options {
 public:
  void set_buffer_depth(int depth) { buffer_depth_ = depth; }
  int buffer_depth() const { return buffer_depth_; }
  void set_pixel_aspect(float aspect) { pixel_aspect_ = aspect; }
  float pixel_aspect() const { return pixel_aspect_; }
  void set_window_origin(TV_Int_XY origin) { window_origin_ = origin; }
  TV_Int_XY window_origin() const { return window_origin_; }
  void set_window_size(TV_Int_XY size) { window_size_ = size; }
  TV_Int_XY window_size() const { return window_size_; }
  // The window from its origin to origin + size, the far end included on purpose (unlike the
  // update rectangle of update_all, which ends one short): the device draws on columns 0 to its
  // width and rows 0 to its height, both ends included. A window of no size was never set and
  // limits nothing beyond the 32-bit coordinates.
  TV_Drawing_Window drawing_window() const;
  void set_pattern_scale(float scale) { pattern_scale_ = scale; }
  float pattern_scale() const { return pattern_scale_; }
  void set_color_system(TV_Color_System system) { color_system_ = system; }
  TV_Color_System color_system() const { return color_system_; }
  void set_bitonal_format(const TV_Bitonal_Format& format) { bitonal_format_ = format; }
  const TV_Bitonal_Format& bitonal_format() const { return bitonal_format_; }
  // Takes a copy; it shares the palette's entries until either side writes.
  void set_palette(const TV_Palette& palette) { palette_ = palette; }
  const TV_Palette& palette() const { return palette_; }

 private:
  int buffer_depth_ = 0;
  float pixel_aspect_ = 1.0f;
  TV_Int_XY window_origin_;
  TV_Int_XY window_size_;
  float pattern_scale_ = 1.0f;
  TV_Color_System color_system_ = TV_Color_System_RGB;
  TV_Bitonal_Format bitonal_format_;
  TV_Palette palette_;
};

// Plotter-specific drawing choices.
class TV_Plotter_Options {
 public:
  void set_fat_dots_as_squares(bool squares) { fat_dots_as_squares_ = squares; }
  bool fat_dots_as_squares() const { return fat_dots_as_squares_; }

 private:
  bool fat_dots_as_squares_ = true;
};

// The options a device lets the user choose in the host, by name, with their current values.
class TV_Option_Table {
 public:
  struct Row {
    TV_String name;
    int value = 0;
  };
  // Adds the row, or sets the value of the row of that name.
  void set(const TV_String& name, int value);
  // Null when no row has the name.
  const Row* find(const TV_String& name) const;
  int size() const { return static_cast<int>(rows_.size()); }
  const Row& row(int index) const { return rows_.at(static_cast<std::size_t>(index)); }

 private:
  std::vector<Row> rows_;
};
