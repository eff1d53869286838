// Media: sizes, their descriptions (dimensions and printable bounds with their units), the sources
// that offer them, and the media configuration that selects one.
#pragma once
#include <array>

#include "plotcfg/object_base.h"

// The dimensions of one media size. Bounds are x0, x1, y0, y1; all values are in millimetres when
// get_units_mm is true, otherwise in the host's plot units.
class TV_Media_Description : public TV_Clone_Of<TV_Media_Description, TV_Named_Object> {
 public:
  using TV_Clone_Of::TV_Clone_Of;
  bool get_units_mm() const { return units_mm_; }
  void set_units_mm(bool mm) { units_mm_ = mm; }
  const float* get_size_xy() const { return size_.data(); }
  void set_size_xy(float width, float height) { size_ = {width, height}; }
  const float* get_printable_bounds() const { return bounds_.data(); }
  void set_printable_bounds(float x0, float x1, float y0, float y1) { bounds_ = {x0, x1, y0, y1}; }

 private:
  bool units_mm_ = true;
  std::array<float, 2> size_{};
  std::array<float, 4> bounds_{};
};
class TV_Media_Description_List
    : public TV_Clone_Of<TV_Media_Description_List, TV_Named_Object_List<TV_Media_Description>> {};

// A media size by name: the name of its description and the source that offers it.
class TV_Media_Size : public TV_Clone_Of<TV_Media_Size, TV_Named_Object> {
 public:
  using TV_Clone_Of::TV_Clone_Of;
  // The name of the size's description in the media capabilities' description list.
  const WCHAR* get_media_description() const { return description_; }
  void set_media_description(const WCHAR* name) { description_ = name; }
  const WCHAR* get_media_source() const { return source_; }
  void set_media_source(const WCHAR* source) { source_ = source; }

 private:
  TV_String description_;
  TV_String source_;
};
class TV_Media_Size_List : public TV_Clone_Of<TV_Media_Size_List, TV_Named_Object_List<TV_Media_Size>> {};

// A size name as it stands in a source's list.
class TV_Media_Size_In_Source : public TV_Clone_Of<TV_Media_Size_In_Source, TV_Named_Object> {
 public:
  using TV_Clone_Of::TV_Clone_Of;
};
class TV_Media_Size_Name_List
    : public TV_Clone_Of<TV_Media_Size_Name_List, TV_Named_Object_List<TV_Media_Size_In_Source>> {};

// One entry of a source: a size it offers.
class TV_Media_Source_Entry : public TV_Clone_Of<TV_Media_Source_Entry, TV_Named_Object> {
 public:
  using TV_Clone_Of::TV_Clone_Of;
};
class TV_Media_Source_Entry_List
    : public TV_Clone_Of<TV_Media_Source_Entry_List, TV_Named_Object_List<TV_Media_Source_Entry>> {};

// A media source: its code (the name, such as "P0"), a display text and the sizes it offers.
class TV_Media_Source : public TV_Clone_Of<TV_Media_Source, TV_Named_Object> {
 public:
  using TV_Clone_Of::TV_Clone_Of;
  const WCHAR* get_display_name() const { return display_; }
  void set_display_name(const WCHAR* text) { display_ = text; }
  const TV_Media_Source_Entry_List& get_entries() const { return entries_; }
  void add_entry(const WCHAR* size_name);

 private:
  TV_String display_;
  TV_Media_Source_Entry_List entries_;
};
class TV_Media_Source_List : public TV_Clone_Of<TV_Media_Source_List, TV_Named_Object_List<TV_Media_Source>> {};

// The finishing options the host lists; the driver passes them on without using them.
class TV_Media_Type : public TV_Clone_Of<TV_Media_Type, TV_Named_Object> {};
class TV_Media_Type_List : public TV_Clone_Of<TV_Media_Type_List, TV_Named_Object_List<TV_Media_Type>> {};
class TV_Media_Destination : public TV_Clone_Of<TV_Media_Destination, TV_Named_Object> {};
class TV_Media_Destination_List
    : public TV_Clone_Of<TV_Media_Destination_List, TV_Named_Object_List<TV_Media_Destination>> {};
class TV_Media_Collating : public TV_Clone_Of<TV_Media_Collating, TV_Named_Object> {};
class TV_Media_Collating_List : public TV_Clone_Of<TV_Media_Collating_List, TV_Named_Object_List<TV_Media_Collating>> {};
class TV_Media_Stapling : public TV_Clone_Of<TV_Media_Stapling, TV_Named_Object> {};
class TV_Media_Stapling_List : public TV_Clone_Of<TV_Media_Stapling_List, TV_Named_Object_List<TV_Media_Stapling>> {};
class TV_Media_Cutting : public TV_Clone_Of<TV_Media_Cutting, TV_Named_Object> {};
class TV_Media_Cutting_List : public TV_Clone_Of<TV_Media_Cutting_List, TV_Named_Object_List<TV_Media_Cutting>> {};
class TV_Media_Folding : public TV_Clone_Of<TV_Media_Folding, TV_Named_Object> {};
class TV_Media_Folding_List : public TV_Clone_Of<TV_Media_Folding_List, TV_Named_Object_List<TV_Media_Folding>> {};

// Settings of the selected media; the media flag is a host setting passed to the printer.
class TV_Media_Settings : public TV_Clone_Of<TV_Media_Settings, TV_Cloneable> {
 public:
  int get_media_flag() const { return media_flag_; }
  void set_media_flag(int flag) { media_flag_ = flag; }

 private:
  int media_flag_ = 0;
};

class TV_Media_Capabilities : public TV_Clone_Of<TV_Media_Capabilities, TV_Cloneable> {
 public:
  // The size of that name (exact, case-sensitive), or null.
  TV_Smart_Pointer<TV_Media_Size> get_media_size(const WCHAR* name) const { return sizes_.find(name); }
  const TV_Media_Size_List& get_media_size_list() const { return sizes_; }
  // The descriptions, shared with the caller; null until the first description is added.
  TV_Smart_Pointer<TV_Media_Description_List> get_media_description_list() const { return descriptions_.get(); }
  const TV_Media_Source_List& get_media_source_list() const { return sources_; }
  const TV_Media_Size_Name_List& get_media_size_name_list() const { return names_; }

  // Filling (the DRC loader): each keeps a copy. A size's name also goes into the name list once.
  void add_media_size(const TV_Media_Size* size);
  void add_media_description(const TV_Media_Description* description);
  void add_media_source(const TV_Media_Source* source);
  void clear();

 private:
  TV_Media_Size_List sizes_;
  TV_Deep_Pointer<TV_Media_Description_List> descriptions_;
  TV_Media_Source_List sources_;
  TV_Media_Size_Name_List names_;
};

// The user's media choice: size name, source text, copies, printable bounds and settings.
class TV_Media_Configuration : public TV_Clone_Of<TV_Media_Configuration, TV_Cloneable> {
 public:
  const WCHAR* get_media_size() const { return size_; }
  void set_media_size(const WCHAR* name) { size_ = name; }
  const WCHAR* get_media_source() const { return source_; }
  void set_media_source(const WCHAR* source) { source_ = source; }
  int get_number_of_copies() const { return copies_; }
  void set_number_of_copies(int copies) { copies_ = copies; }
  // x0, x1, y0, y1, in the units of the selected size's description.
  const float* get_actual_printable_bounds() const { return bounds_.data(); }
  void set_actual_printable_bounds(float x0, float x1, float y0, float y1) { bounds_ = {x0, x1, y0, y1}; }
  // The settings object, shared with the caller; null until set (select_media sets default ones).
  TV_Smart_Pointer<TV_Media_Settings> get_media_settings() const { return settings_.get(); }
  void set_media_settings(const TV_Media_Settings* settings) { settings_.set_copy(settings, u"TV_Media_Configuration::set_media_settings"); }

  // Selects a size of the capabilities as the host's media dialog does: its name, its source and
  // its description's printable bounds. False (nothing changed) when the size or its description
  // is missing.
  bool select_media(const TV_Media_Capabilities& capabilities, const WCHAR* size_name);

 private:
  TV_String size_;
  TV_String source_;
  int copies_ = 1;
  std::array<float, 4> bounds_{};
  TV_Deep_Pointer<TV_Media_Settings> settings_;
};

class TV_Media_Validator : public TV_Clone_Of<TV_Media_Validator, TV_Cloneable> {
 public:
  // True when the configured size exists in the capabilities.
  bool validate(const TV_Media_Capabilities& capabilities, const TV_Media_Configuration& configuration) const;
};
