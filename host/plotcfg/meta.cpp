/*
 * Answers whether a (group, flag) pair is present by a linear scan, and keeps a text log of setter
 * calls, formatted as the setter's name followed by its arguments in parentheses. Family and model
 * setters log their descriptor before storing their copy.
 */
#include "plotcfg/meta.h"

#include "win/wcrt.h"

bool TV_Capability_Flags::has_capability_flag(int group, int flag) const {
  for (const auto& f : flags_)
    if (f.first == group && f.second == flag) return true;
  return false;
}

void TV_Setter_Record::record(const char16_t* name, long value) {
  calls_.push_back(zwin::format(u"%s(%ld)", name, value));
}

void TV_Setter_Record::record(const char16_t* name, const WCHAR* text) {
  // A null text is logged as empty quotes.
  calls_.push_back(zwin::format(u"%s(\"%s\")", name, text ? text : u""));
}

void TV_Setter_Record::record(const char16_t* name, int a, int b) {
  calls_.push_back(zwin::format(u"%s(%d,%d)", name, a, b));
}

void TV_Meta_Capabilities::set_family(const TV_Family* family) {
  // The call is logged before the copy is made.
  record(u"set_family", family ? family->get_descriptor() : nullptr);
  family_.set_copy(family, u"TV_Meta_Capabilities::set_family");
}

void TV_Meta_Capabilities::set_model(const TV_Model* model) {
  record(u"set_model", model ? model->get_descriptor() : nullptr);
  model_.set_copy(model, u"TV_Meta_Capabilities::set_model");
}
