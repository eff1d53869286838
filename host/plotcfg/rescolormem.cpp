/*
 * Selects a colour entry and one of its resolutions by index and stores the matching settings.
 * Validation checks that the configuration's two indices still name an entry and a resolution.
 */
#include "plotcfg/rescolormem.h"

bool TV_ResColorMem_Configuration::select(const TV_ResColorMem_Capabilities& capabilities, int entry_index,
                                          int resolution_index) {
  TV_Smart_Pointer<TV_ResColorMem> entry = capabilities.get_res_color_mem(entry_index);
  // An invalid entry or resolution index returns false before any settings are changed.
  if (!entry) return false;
  TV_Smart_Pointer<TV_Resolution> resolution = entry->get_resolution(resolution_index);
  if (!resolution) return false;
  TV_ResColorMem_Settings settings;
  settings.set_color_count(entry->get_color_count());
  settings.set_color_system(entry->get_color_system());
  settings.set_resolution(resolution.get());
  set_rescolormem_settings(&settings);
  // These indices are the ones validate looks up again.
  entry_index_ = entry_index;
  resolution_index_ = resolution_index;
  return true;
}

bool TV_ResColorMem_Validator::validate(const TV_ResColorMem_Capabilities& capabilities,
                                        const TV_ResColorMem_Configuration& configuration) const {
  TV_Smart_Pointer<TV_ResColorMem> entry = capabilities.get_res_color_mem(configuration.get_res_color_mem_index());
  // A null entry short-circuits, so its resolutions are never asked for.
  return entry && entry->get_resolution(configuration.get_resolution_index());
}
