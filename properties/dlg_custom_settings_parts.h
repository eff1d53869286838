// Pieces the sources of the Custom Properties dialog share: its colour slots in control order, the
// keys of its custom configuration items, and the small control operations its steps repeat.
#pragma once
#include <array>

#include "common/option_tables.h"
#include "common/settings_keys.h"
#include "properties/definitions_file.h"
#include "properties/dlg_custom_settings.h"

// String 3 of the driver's string table, "White": the slots' text until their lists are filled.
constexpr UINT white_name_id = 3;

// The six colour slots in control order: 1004, 1006, 1007 (the colours to be replaced), then
// 1008, 1009, 1010 (the colours printed in their place).
constexpr int color_slot_ids[6] = {1004, 1006, 1007, 1008, 1009, 1010};
inline std::array<ColorSlot*, 6> color_slots(CDlgCustomSettings& d) {
  return {&d.m_compare1, &d.m_compare2, &d.m_compare3, &d.m_swap1, &d.m_swap2, &d.m_swap3};
}
// The item pointer of each slot, in the same order.
inline std::array<TV_Smart_Pointer<TV_Custom_Config_Item>*, 6> color_slot_items(CDlgCustomSettings& d) {
  return {&d.m_item_RGB_Compare1, &d.m_item_RGB_Compare2, &d.m_item_RGB_Compare3,
          &d.m_item_RGB_Swap1,    &d.m_item_RGB_Swap2,    &d.m_item_RGB_Swap3};
}
constexpr const WCHAR* color_slot_keys[6] = {setting_key::compare_color[0], setting_key::compare_color[1],
                                             setting_key::compare_color[2], setting_key::swap_color[0],
                                             setting_key::swap_color[1],    setting_key::swap_color[2]};
// The first three slots list the screen colours, the other three the printed colours with
// "Other Colors".
constexpr bool is_screen_color_slot(std::size_t k) { return k < 3; }

// Gives the slot's list its "Other Colors" swatch when the slot's colour is one the colour picker
// offers but the lists do not name.
void adopt_picker_color(ColorSlot& slot);
// Fills the slot's list for its colour (screen or printed colours by position k) and sets its text.
void fill_color_list(std::size_t k, ColorSlot& slot);

// ---- Key families ----
// The ten per-resolution item pointers of a dialog, in the order OK re-points them, with the base
// of their keys.
struct FamilyItem {
  const WCHAR* base;
  TV_Smart_Pointer<TV_Custom_Config_Item> CDlgCustomSettings::*item;
};
extern const FamilyItem family_items[Tuning_Count];

// The paper shown: the photo-black index with the photo-black cartridge, else the matte-black one.
inline int& selected_paper(CDlgCustomSettings& d) {
  return d.m_cartridge_opt ? d.m_paper_kind_pk : d.m_paper_kind_mk;
}

// ---- Controls ----
// Empties a list and inserts the names of table up to its empty name at positions 0, 1, ...
void fill_list(CWnd& dialog, int id, const OptionRow* table);
// Shows a 0/1 value in a check box; any other value leaves the box as it is.
void show_check(CWnd& dialog, int id, int value);
void enable_control(CWnd& dialog, int id, bool enable);
// The enabled state of the colour-conversion controls from the dialog's check values.
void apply_color_enabling(CDlgCustomSettings& d);
// The same for the three substitution pairs alone, by m_draw_to_black and m_convert_color1..3.
void apply_pair_enabling(CDlgCustomSettings& d);
// Fills the paper list with the list of the cartridge in use and selects its paper.
void show_paper_list(CDlgCustomSettings& d);
// Shows m_gamma_mode in the gamma list and m_both_side in the bidirectional box.
void show_gamma_and_bidirectional(CDlgCustomSettings& d);
