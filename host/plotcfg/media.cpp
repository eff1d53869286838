/*
 * Collects media sizes, descriptions and sources into a capabilities set, and picks one size from
 * such a set into a configuration. select_media looks up the size by name, then finds that size's
 * description in the description list by the size's description name, and writes nothing unless
 * both are found. Validation checks only that the configured size name still resolves.
 */
#include "plotcfg/media.h"

void TV_Media_Source::add_entry(const WCHAR* size_name) {
  TV_Media_Source_Entry entry;
  entry.set_name(size_name);
  entries_.add(&entry);
}

void TV_Media_Capabilities::add_media_size(const TV_Media_Size* size) {
  if (!size) return;
  sizes_.add(size);
  // sizes_ gets every size, but names_ gets each name once: two sizes both named "A4" leave two
  // sizes and one name entry.
  if (names_.find(size->get_name())) return;
  TV_Media_Size_In_Source name;
  name.set_name(size->get_name());
  names_.add(&name);
}

void TV_Media_Capabilities::add_media_description(const TV_Media_Description* description) {
  // descriptions_ starts null, so the first description creates an empty list for it.
  if (!descriptions_) {
    TV_Media_Description_List empty;
    descriptions_.set_copy(&empty, u"TV_Media_Capabilities::add_media_description");
  }
  descriptions_->add(description);
}

void TV_Media_Capabilities::add_media_source(const TV_Media_Source* source) { sources_.add(source); }

void TV_Media_Capabilities::clear() {
  sizes_.clear();
  // Drops the list instead of emptying it, so the next add_media_description creates it again.
  descriptions_.adopt(nullptr);
  sources_.clear();
  names_.clear();
}

bool TV_Media_Configuration::select_media(const TV_Media_Capabilities& capabilities, const WCHAR* size_name) {
  TV_Smart_Pointer<TV_Media_Size> size = capabilities.get_media_size(size_name);
  TV_Smart_Pointer<TV_Media_Description_List> descriptions = capabilities.get_media_description_list();
  // Any failed lookup returns false with size, source, bounds and settings left as they were.
  if (!size || !descriptions) return false;
  TV_Smart_Pointer<TV_Media_Description> description = descriptions->find(size->get_media_description());
  if (!description) return false;
  // Default settings are given only when none are set yet; existing settings are kept.
  if (!settings_) {
    TV_Media_Settings defaults;
    set_media_settings(&defaults);
  }
  size_ = size->get_name();
  source_ = size->get_media_source();
  const float* b = description->get_printable_bounds();
  // Copies the four floats in the order the description returns them.
  bounds_ = {b[0], b[1], b[2], b[3]};
  return true;
}

bool TV_Media_Validator::validate(const TV_Media_Capabilities& capabilities,
                                  const TV_Media_Configuration& configuration) const {
  return static_cast<bool>(capabilities.get_media_size(configuration.get_media_size()));
}
