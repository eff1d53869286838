// Custom capabilities and custom configuration: the driver's own named settings.
//
// A custom value (TV_Custom_Data) has one of five types. get_value and set_value exist for every
// type on the base; the overloads of the other types do nothing and return false. A Long is 32 bits:
// pass and read it as LONG (a plain long of this platform would make the call ambiguous).
// Lookups by key (find_custom_config_item, find_custom_capability) and writes of items' values
// (set_config_value) are recorded in plotcfg::control.
#pragma once
#include <string>
#include <vector>

#include "plotcfg/object_base.h"

enum class TV_Custom_Data_Type { Long, Double, Boolean, String, Raw };

class TV_Custom_Data : public TV_Cloneable {
 public:
  virtual TV_Custom_Data_Type get_type() const = 0;
  virtual bool get_value(LONG& value) const;
  virtual bool get_value(double& value) const;
  virtual bool get_value(bool& value) const;
  virtual bool get_value(TV_String& value) const;
  virtual bool get_value(std::vector<BYTE>& value) const;
  virtual bool set_value(LONG value);
  virtual bool set_value(double value);
  virtual bool set_value(bool value);
  virtual bool set_value(const WCHAR* value);
  virtual bool set_value(const std::vector<BYTE>& value);
  TV_Custom_Data* clone() const { return static_cast<TV_Custom_Data*>(clone_object()); }
};

// One custom value type: holds a Value and answers get_value/set_value of that type.
template <typename Derived, TV_Custom_Data_Type Type, typename Value>
class TV_Std_Custom_Data : public TV_Clone_Of<Derived, TV_Custom_Data> {
 public:
  TV_Custom_Data_Type get_type() const override { return Type; }
  using TV_Custom_Data::get_value;
  using TV_Custom_Data::set_value;
  bool get_value(Value& value) const override {
    value = value_;
    return true;
  }

 protected:
  Value value_{};
};

class TV_Std_Long_Custom_Data : public TV_Std_Custom_Data<TV_Std_Long_Custom_Data, TV_Custom_Data_Type::Long, LONG> {
 public:
  using TV_Custom_Data::set_value;
  bool set_value(LONG value) override {
    value_ = value;
    return true;
  }
};
class TV_Std_Double_Custom_Data
    : public TV_Std_Custom_Data<TV_Std_Double_Custom_Data, TV_Custom_Data_Type::Double, double> {
 public:
  using TV_Custom_Data::set_value;
  bool set_value(double value) override {
    value_ = value;
    return true;
  }
};
class TV_Std_Boolean_Custom_Data
    : public TV_Std_Custom_Data<TV_Std_Boolean_Custom_Data, TV_Custom_Data_Type::Boolean, bool> {
 public:
  using TV_Custom_Data::set_value;
  bool set_value(bool value) override {
    value_ = value;
    return true;
  }
};
class TV_Std_String_Custom_Data
    : public TV_Std_Custom_Data<TV_Std_String_Custom_Data, TV_Custom_Data_Type::String, TV_String> {
 public:
  using TV_Custom_Data::set_value;
  bool set_value(const WCHAR* value) override {
    value_ = value;
    return true;
  }
};
class TV_Std_Raw_Custom_Data
    : public TV_Std_Custom_Data<TV_Std_Raw_Custom_Data, TV_Custom_Data_Type::Raw, std::vector<BYTE>> {
 public:
  using TV_Custom_Data::set_value;
  bool set_value(const std::vector<BYTE>& value) override {
    value_ = value;
    return true;
  }
};

// A new default value of a type (null when memory ran out).
TV_Custom_Data* TD_New_Custom_Data(TV_Custom_Data_Type type);

// One allowed value of a custom capability, with its display name.
class TV_Custom_Capability_Value : public TV_Clone_Of<TV_Custom_Capability_Value, TV_Named_Object> {
 public:
  using TV_Clone_Of::TV_Clone_Of;
  TV_Smart_Pointer<TV_Custom_Data> get_value() const { return value_.get(); }
  void set_value(const TV_Custom_Data* value) { value_.set_copy(value, u"TV_Custom_Capability_Value::set_value"); }

 private:
  TV_Deep_Pointer<TV_Custom_Data> value_;
};
class TV_Custom_Capability_Value_List
    : public TV_Clone_Of<TV_Custom_Capability_Value_List, TV_Named_Object_List<TV_Custom_Capability_Value>> {};

// What the driver may keep under one key: its type, its default and, when limited, its values.
class TV_Custom_Capability : public TV_Clone_Of<TV_Custom_Capability, TV_Named_Object> {
 public:
  using TV_Clone_Of::TV_Clone_Of;
  const TV_String& get_key() const { return get_name(); }
  TV_Custom_Data_Type get_data_type() const { return type_; }
  void set_data_type(TV_Custom_Data_Type type) { type_ = type; }
  TV_Smart_Pointer<TV_Custom_Data> get_default_value() const { return default_.get(); }
  void set_default_value(const TV_Custom_Data* value) { default_.set_copy(value, u"TV_Custom_Capability::set_default_value"); }
  const TV_Custom_Capability_Value_List& get_value_list() const { return values_; }
  void add_value(const TV_Custom_Capability_Value* value) { values_.add(value); }

 private:
  TV_Custom_Data_Type type_ = TV_Custom_Data_Type::Long;
  TV_Deep_Pointer<TV_Custom_Data> default_;
  TV_Custom_Capability_Value_List values_;
};
class TV_Custom_Capability_List
    : public TV_Clone_Of<TV_Custom_Capability_List, TV_Named_Object_List<TV_Custom_Capability>> {};

class TV_Custom_Capabilities : public TV_Clone_Of<TV_Custom_Capabilities, TV_Cloneable> {
 public:
  // The capability of that key, or null; the lookup is recorded.
  TV_Smart_Pointer<TV_Custom_Capability> find_custom_capability(const WCHAR* key) const;
  // Keeps a copy.
  void add_custom_capability(const TV_Custom_Capability* capability) { list_.add(capability); }
  const TV_Custom_Capability_List& get_capability_list() const { return list_; }
  void clear() { list_.clear(); }

 private:
  TV_Custom_Capability_List list_;
};

// One named custom setting of the plot configuration with its current value.
class TV_Custom_Config_Item : public TV_Clone_Of<TV_Custom_Config_Item, TV_Named_Object> {
 public:
  using TV_Clone_Of::TV_Clone_Of;
  const TV_String& get_key() const { return get_name(); }
  // The current value, or null when none was set.
  TV_Smart_Pointer<TV_Custom_Data> get_config_value() const { return value_.get(); }
  // Keeps a copy of value; the item keeps no pointer to the object passed. The write is recorded.
  void set_config_value(const TV_Custom_Data* value);

 private:
  TV_Deep_Pointer<TV_Custom_Data> value_;
};
class TV_Custom_Config_Item_List
    : public TV_Clone_Of<TV_Custom_Config_Item_List, TV_Named_Object_List<TV_Custom_Config_Item>> {};

class TV_Custom_Configurations : public TV_Clone_Of<TV_Custom_Configurations, TV_Cloneable> {
 public:
  // The item of that key, or null; the lookup is recorded.
  TV_Smart_Pointer<TV_Custom_Config_Item> find_custom_config_item(const WCHAR* key) const;
  // Keeps a copy; an item of the same key is replaced.
  void add_custom_config_item(const TV_Custom_Config_Item* item);
  // Removes the item of that key; false when there is none.
  bool remove_custom_config_item(const WCHAR* key);
  const TV_Custom_Config_Item_List& get_item_list() const { return items_; }
  // Gives every capability an item holding the capability's default value (the host does this
  // when it makes a default configuration). Items that exist already are kept.
  void add_defaults(const TV_Custom_Capabilities& capabilities);

 private:
  TV_Custom_Config_Item_List items_;
};

class TV_Custom_Validator : public TV_Clone_Of<TV_Custom_Validator, TV_Cloneable> {
 public:
  // True when every item has a capability of its key and a value of the capability's type.
  bool validate(const TV_Custom_Capabilities& capabilities, const TV_Custom_Configurations& configuration) const;
};
