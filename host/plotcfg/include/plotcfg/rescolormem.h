// Resolution, colour and memory: the resolutions a colour setting offers, the capabilities that
// list the colour settings, and the configuration that selects one.
//
// Colour systems: 0 a palette of 256 entries, 1 RGB, 2 bitonal. Colour counts: 256 and 4 are
// colour, their negatives grey levels, -2 black and white.
#pragma once
#include <array>

#include "plotcfg/object_base.h"

class TV_Resolution : public TV_Clone_Of<TV_Resolution, TV_Named_Object> {
 public:
  using TV_Clone_Of::TV_Clone_Of;
  // x, then y, in dots per inch.
  const float* get_resolution_xy() const { return xy_.data(); }
  void set_resolution_xy(float x, float y) { xy_ = {x, y}; }

 private:
  std::array<float, 2> xy_{};
};
class TV_Resolution_List : public TV_Clone_Of<TV_Resolution_List, TV_Named_Object_List<TV_Resolution>> {};

class TV_Mem_Area : public TV_Clone_Of<TV_Mem_Area, TV_Named_Object> {
 public:
  long get_size() const { return size_; }
  void set_size(long size) { size_ = size; }

 private:
  long size_ = 0;
};
class TV_Mem_Area_List : public TV_Clone_Of<TV_Mem_Area_List, TV_Named_Object_List<TV_Mem_Area>> {};

// One colour setting: its colour system and count and the resolutions it offers.
class TV_ResColorMem : public TV_Clone_Of<TV_ResColorMem, TV_Named_Object> {
 public:
  using TV_Clone_Of::TV_Clone_Of;
  int get_color_system() const { return color_system_; }
  void set_color_system(int system) { color_system_ = system; }
  int get_color_count() const { return color_count_; }
  void set_color_count(int count) { color_count_ = count; }
  // The resolution at index, or null.
  TV_Smart_Pointer<TV_Resolution> get_resolution(int index) const { return resolutions_.get(index); }
  const TV_Resolution_List& get_resolution_list() const { return resolutions_; }
  void add_resolution(const TV_Resolution* resolution) { resolutions_.add(resolution); }

 private:
  int color_system_ = 0;
  int color_count_ = 256;
  TV_Resolution_List resolutions_;
};
class TV_ResColorMem_List : public TV_Clone_Of<TV_ResColorMem_List, TV_Named_Object_List<TV_ResColorMem>> {};

// The values of the selected setting, as the configuration keeps them.
class TV_ResColorMem_Settings : public TV_Clone_Of<TV_ResColorMem_Settings, TV_Cloneable> {
 public:
  int get_color_count() const { return color_count_; }
  void set_color_count(int count) { color_count_ = count; }
  int get_color_system() const { return color_system_; }
  void set_color_system(int system) { color_system_ = system; }
  // The selected resolution (a copy), or null before one is set.
  TV_Smart_Pointer<TV_Resolution> get_resolution_xy() const { return resolution_.get(); }
  void set_resolution(const TV_Resolution* resolution) { resolution_.set_copy(resolution, u"TV_ResColorMem_Settings::set_resolution"); }

 private:
  int color_count_ = 256;
  int color_system_ = 0;
  TV_Deep_Pointer<TV_Resolution> resolution_;
};

class TV_ResColorMem_Capabilities : public TV_Clone_Of<TV_ResColorMem_Capabilities, TV_Cloneable> {
 public:
  // The colour setting at index, or null outside the list.
  TV_Smart_Pointer<TV_ResColorMem> get_res_color_mem(int index) const { return entries_.get(index); }
  const TV_ResColorMem_List& get_res_color_mem_list() const { return entries_; }
  void add_res_color_mem(const TV_ResColorMem* entry) { entries_.add(entry); }
  const TV_Mem_Area_List& get_mem_area_list() const { return memory_; }
  void add_mem_area(const TV_Mem_Area* area) { memory_.add(area); }
  void clear() {
    entries_.clear();
    memory_.clear();
  }

 private:
  TV_ResColorMem_List entries_;
  TV_Mem_Area_List memory_;
};

class TV_ResColorMem_Configuration : public TV_Clone_Of<TV_ResColorMem_Configuration, TV_Cloneable> {
 public:
  int get_res_color_mem_index() const { return entry_index_; }
  void set_res_color_mem_index(int index) { entry_index_ = index; }
  int get_resolution_index() const { return resolution_index_; }
  void set_resolution_index(int index) { resolution_index_ = index; }
  // The settings, shared with the caller; null until set (select sets them).
  TV_Smart_Pointer<TV_ResColorMem_Settings> get_rescolormem_settings() const { return settings_.get(); }
  void set_rescolormem_settings(const TV_ResColorMem_Settings* settings) {
    settings_.set_copy(settings, u"TV_ResColorMem_Configuration::set_rescolormem_settings");
  }
  // Selects an entry and one of its resolutions as the host's dialog does: both indexes and the
  // settings. False (nothing changed) when either index is outside its list.
  bool select(const TV_ResColorMem_Capabilities& capabilities, int entry_index, int resolution_index);

 private:
  int entry_index_ = 0;
  int resolution_index_ = 0;
  TV_Deep_Pointer<TV_ResColorMem_Settings> settings_;
};

class TV_ResColorMem_Validator : public TV_Clone_Of<TV_ResColorMem_Validator, TV_Cloneable> {
 public:
  // True when both configured indexes address an entry and a resolution of the capabilities.
  bool validate(const TV_ResColorMem_Capabilities& capabilities, const TV_ResColorMem_Configuration& configuration) const;
};

// Dithering, listed by the raster capabilities.
class TV_Dither_Matrix : public TV_Clone_Of<TV_Dither_Matrix, TV_Named_Object> {};
class TV_Dither_Matrix_List : public TV_Clone_Of<TV_Dither_Matrix_List, TV_Named_Object_List<TV_Dither_Matrix>> {};
class TV_Dithering_Method : public TV_Clone_Of<TV_Dithering_Method, TV_Named_Object> {};
class TV_Dithering_List : public TV_Clone_Of<TV_Dithering_List, TV_Named_Object_List<TV_Dithering_Method>> {};
