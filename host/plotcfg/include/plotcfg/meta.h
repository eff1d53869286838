// Meta capabilities: what describes the driver itself (version, path, description) with its family
// and model records.
//
// Every setter of these three classes is recorded, in call order, as a text such as
// "set_value_c(0)" or "set_capability_flag(5,3)" (texts are quoted: "set_locale(\"4B00409\")");
// get_calls() returns the record. Copies keep it.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "plotcfg/areas.h"
#include "plotcfg/object_base.h"

// Keeps one text per setter call, in call order; each call appends, so setting the same value
// twice gives two entries, and nothing in this class ever clears the record.
class TV_Setter_Record {
 public:
  // A reference to the live record: setter calls made after it is taken also show in it.
  const std::vector<std::u16string>& get_calls() const { return calls_; }

 protected:
  // Only the derived classes' setters can append; the overload follows the setter's argument: a
  // long value, a text, or a pair of ints.
  void record(const char16_t* name, long value);
  void record(const char16_t* name, const WCHAR* text);
  void record(const char16_t* name, int a, int b);

 private:
  std::vector<std::u16string> calls_;
};

// Each setter records its argument first and then stores it: set_value_a(7) adds "set_value_a(7)"
// and value_a_ becomes 7.
class TV_Family : public TV_Clone_Of<TV_Family, TV_Named_Object>, public TV_Setter_Record {
 public:
  long get_value_a() const { return value_a_; }
  void set_value_a(long v) { record(u"set_value_a", v); value_a_ = v; }
  const WCHAR* get_descriptor() const { return descriptor_; }
  void set_descriptor(const WCHAR* text) { record(u"set_descriptor", text); descriptor_ = text; }
  const WCHAR* get_info() const { return info_; }
  void set_info(const WCHAR* text) { record(u"set_info", text); info_ = text; }

 private:
  // Zero and empty until the matching setter runs.
  long value_a_ = 0;
  TV_String descriptor_;
  TV_String info_;
};
class TV_Family_List : public TV_Clone_Of<TV_Family_List, TV_Named_Object_List<TV_Family>> {};

// Adds the capability flags to the recorded values and texts.
class TV_Model : public TV_Clone_Of<TV_Model, TV_Named_Object>, public TV_Setter_Record, public TV_Capability_Flags {
 public:
  // The four values (a to d) and six texts (a to f) that the host keeps for a model.
  long get_value_a() const { return values_[0]; }
  long get_value_b() const { return values_[1]; }
  long get_value_c() const { return values_[2]; }
  long get_value_d() const { return values_[3]; }
  // The letter picks the array slot, a to d as 0 to 3: set_value_c(0) records "set_value_c(0)" and
  // writes values_[2].
  void set_value_a(long v) { record(u"set_value_a", v); values_[0] = v; }
  void set_value_b(long v) { record(u"set_value_b", v); values_[1] = v; }
  void set_value_c(long v) { record(u"set_value_c", v); values_[2] = v; }
  void set_value_d(long v) { record(u"set_value_d", v); values_[3] = v; }
  const WCHAR* get_text_a() const { return texts_[0]; }
  const WCHAR* get_text_b() const { return texts_[1]; }
  const WCHAR* get_text_c() const { return texts_[2]; }
  const WCHAR* get_text_d() const { return texts_[3]; }
  const WCHAR* get_text_e() const { return texts_[4]; }
  const WCHAR* get_text_f() const { return texts_[5]; }
  // Texts a to f use slots 0 to 5 of texts_ in the same way.
  void set_text_a(const WCHAR* t) { record(u"set_text_a", t); texts_[0] = t; }
  void set_text_b(const WCHAR* t) { record(u"set_text_b", t); texts_[1] = t; }
  void set_text_c(const WCHAR* t) { record(u"set_text_c", t); texts_[2] = t; }
  void set_text_d(const WCHAR* t) { record(u"set_text_d", t); texts_[3] = t; }
  void set_text_e(const WCHAR* t) { record(u"set_text_e", t); texts_[4] = t; }
  void set_text_f(const WCHAR* t) { record(u"set_text_f", t); texts_[5] = t; }
  const WCHAR* get_os_version() const { return os_version_; }
  void set_os_version(const WCHAR* t) { record(u"set_os_version", t); os_version_ = t; }
  const WCHAR* get_locale() const { return locale_; }
  void set_locale(const WCHAR* t) { record(u"set_locale", t); locale_ = t; }
  const WCHAR* get_descriptor() const { return descriptor_; }
  void set_descriptor(const WCHAR* t) { record(u"set_descriptor", t); descriptor_ = t; }
  const WCHAR* get_info() const { return info_; }
  void set_info(const WCHAR* t) { record(u"set_info", t); info_ = t; }
  // This setter hides the flags base's setter of the same signature, so calls made through a
  // TV_Model are recorded.
  void set_capability_flag(int group, int flag) {
    record(u"set_capability_flag", group, flag);
    // The qualified name reaches the base's own setter; unqualified, the call would resolve to
    // this function and recurse.
    TV_Capability_Flags::set_capability_flag(group, flag);
  }

 private:
  // All four values start at zero.
  std::array<long, 4> values_{};
  std::array<TV_String, 6> texts_;
  TV_String os_version_;
  TV_String locale_;
  TV_String descriptor_;
  TV_String info_;
};
class TV_Model_List : public TV_Clone_Of<TV_Model_List, TV_Named_Object_List<TV_Model>> {};

// Records its own setters the same way as the family and model classes.
class TV_Meta_Capabilities : public TV_Clone_Of<TV_Meta_Capabilities, TV_Cloneable>, public TV_Setter_Record {
 public:
  const WCHAR* get_driver_version() const { return version_; }
  void set_driver_version(const WCHAR* t) { record(u"set_driver_version", t); version_ = t; }
  long get_value_a() const { return value_a_; }
  void set_value_a(long v) { record(u"set_value_a", v); value_a_ = v; }
  const WCHAR* get_driver_path() const { return path_; }
  void set_driver_path(const WCHAR* t) { record(u"set_driver_path", t); path_ = t; }
  const WCHAR* get_driver_description() const { return description_; }
  void set_driver_description(const WCHAR* t) { record(u"set_driver_description", t); description_ = t; }
  // The family and model records (copies kept by the meta capabilities), or null.
  TV_Smart_Pointer<TV_Family> get_family() const { return family_.get(); }
  // Points at the meta capabilities' own copy, so later changes to the object passed to set_model
  // do not show here.
  TV_Smart_Pointer<TV_Model> get_model() const { return model_.get(); }
  // Keep a copy; the caller keeps its own object.
  void set_family(const TV_Family* family);
  void set_model(const TV_Model* model);

 private:
  TV_String version_;
  long value_a_ = 0;
  TV_String path_;
  TV_String description_;
  // Hold the meta capabilities' own copies of the records; both are null until set.
  TV_Deep_Pointer<TV_Family> family_;
  TV_Deep_Pointer<TV_Model> model_;
};

// The host's lists of capability names.
class TV_Caps_Name_List_Object : public TV_Clone_Of<TV_Caps_Name_List_Object, TV_Named_Object> {};
class TV_Caps_Name_List : public TV_Clone_Of<TV_Caps_Name_List, TV_Named_Object_List<TV_Caps_Name_List_Object>> {};
