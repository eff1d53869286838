/*
 * Supplies base custom-data behaviour, the typed-data factory and the custom capability and
 * configuration lists. Lookups and item writes are reported to the control records before they
 * act. Adding and removing an item rebuild the item list from copies and then assign it.
 * add_defaults fills in a default item for each capability key not yet configured. The validator
 * checks each configured item against the capabilities.
 */
#include "plotcfg/custom.h"

#include "control_state.h"

// The base class takes no value of any type: each getter and setter returns false and leaves its
// argument alone.
bool TV_Custom_Data::get_value(LONG&) const { return false; }
bool TV_Custom_Data::get_value(double&) const { return false; }
bool TV_Custom_Data::get_value(bool&) const { return false; }
bool TV_Custom_Data::get_value(TV_String&) const { return false; }
bool TV_Custom_Data::get_value(std::vector<BYTE>&) const { return false; }
bool TV_Custom_Data::set_value(LONG) { return false; }
bool TV_Custom_Data::set_value(double) { return false; }
bool TV_Custom_Data::set_value(bool) { return false; }
bool TV_Custom_Data::set_value(const WCHAR*) { return false; }
bool TV_Custom_Data::set_value(const std::vector<BYTE>&) { return false; }

TV_Custom_Data* TD_New_Custom_Data(TV_Custom_Data_Type type) {
  switch (type) {
    case TV_Custom_Data_Type::Long: return new TV_Std_Long_Custom_Data;
    case TV_Custom_Data_Type::Double: return new TV_Std_Double_Custom_Data;
    case TV_Custom_Data_Type::Boolean: return new TV_Std_Boolean_Custom_Data;
    case TV_Custom_Data_Type::String: return new TV_Std_String_Custom_Data;
    case TV_Custom_Data_Type::Raw: return new TV_Std_Raw_Custom_Data;
  }
  // A type outside the five cases gives null.
  return nullptr;
}

TV_Smart_Pointer<TV_Custom_Capability> TV_Custom_Capabilities::find_custom_capability(const WCHAR* key) const {
  plotcfg_record_lookup(u"capability", key);
  return list_.find(key);
}

TV_Smart_Pointer<TV_Custom_Config_Item> TV_Custom_Configurations::find_custom_config_item(const WCHAR* key) const {
  plotcfg_record_lookup(u"item", key);
  return items_.find(key);
}

void TV_Custom_Config_Item::set_config_value(const TV_Custom_Data* value) {
  plotcfg_record_item_write(get_key(), value);
  // The write is recorded before the copy is made, so it appears even if set_copy throws.
  value_.set_copy(value, u"TV_Custom_Config_Item::set_config_value");
}

void TV_Custom_Configurations::add_custom_config_item(const TV_Custom_Config_Item* item) {
  if (!item) return;
  TV_Custom_Config_Item_List kept;
  for (int i = 0; i < items_.get_count(); ++i)
    if (!(items_.get(i)->get_key() == item->get_key())) kept.adopt(plotcfg_copy(items_.get(i).get(), u"TV_Custom_Configurations::add_custom_config_item"));
  kept.add(item);
  items_ = kept;
}

bool TV_Custom_Configurations::remove_custom_config_item(const WCHAR* key) {
  // An unknown key returns false and leaves the list unchanged.
  int index = items_.index_of(key);
  if (index < 0) return false;
  TV_Custom_Config_Item_List kept;
  for (int i = 0; i < items_.get_count(); ++i)
    if (i != index) kept.adopt(plotcfg_copy(items_.get(i).get(), u"TV_Custom_Configurations::remove_custom_config_item"));
  items_ = kept;
  return true;
}

void TV_Custom_Configurations::add_defaults(const TV_Custom_Capabilities& capabilities) {
  const TV_Custom_Capability_List& list = capabilities.get_capability_list();
  for (int i = 0; i < list.get_count(); ++i) {
    TV_Smart_Pointer<TV_Custom_Capability> capability = list.get(i);
    // Keys already configured keep their value; only missing keys get the capability's default.
    if (items_.find(capability->get_key())) continue;
    TV_Custom_Config_Item item(capability->get_key());
    item.set_config_value(capability->get_default_value().get());
    items_.add(&item);
  }
}

bool TV_Custom_Validator::validate(const TV_Custom_Capabilities& capabilities,
                                   const TV_Custom_Configurations& configuration) const {
  const TV_Custom_Config_Item_List& items = configuration.get_item_list();
  for (int i = 0; i < items.get_count(); ++i) {
    TV_Smart_Pointer<TV_Custom_Config_Item> item = items.get(i);
    TV_Smart_Pointer<TV_Custom_Capability> capability = capabilities.get_capability_list().find(item->get_key());
    TV_Smart_Pointer<TV_Custom_Data> value = item->get_config_value();
    // Fails on the first item that has no capability of its key, no value, or a value of another
    // type. Capabilities with no configured item are not checked, and an empty configuration
    // passes.
    if (!capability || !value || value->get_type() != capability->get_data_type()) return false;
  }
  return true;
}
