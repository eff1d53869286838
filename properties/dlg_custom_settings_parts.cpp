/*
 * Shared helpers of the Custom Properties dialog: the table tying each per-resolution item pointer
 * to its key base, list and check-box filling, and the enabled state of the colour-conversion
 * controls. Enabling runs top down: apply_color_enabling tests m_change_color, then
 * apply_pair_enabling tests m_draw_to_black and each pair's convert member. Both read the dialog's
 * members, not the states of its controls.
 */
#include "properties/dlg_custom_settings_parts.h"

using namespace custom_settings_ids;

// point_at_family walks this table and joins each base with a resolution family through
// family_key, so an item left out here keeps pointing at the current resolution's key when OK
// writes the other family.
const FamilyItem family_items[Tuning_Count] = {
    {tuning_key_base(Tuning_Gamma), &CDlgCustomSettings::m_item_GammaMode},
    {tuning_key_base(Tuning_Bidirectional), &CDlgCustomSettings::m_item_BothSideProcess},
    {tuning_key_base(Tuning_Cut_Method), &CDlgCustomSettings::m_item_CutAdjustMode},
    {tuning_key_base(Tuning_Feed_Offset), &CDlgCustomSettings::m_item_FeedOffset},
    {tuning_key_base(Tuning_Ink_Density), &CDlgCustomSettings::m_item_InkDensity},
    {tuning_key_base(Tuning_Drying_Time), &CDlgCustomSettings::m_item_PathDelayTime},
    {tuning_key_base(Tuning_Paper_Thickness), &CDlgCustomSettings::m_item_PaperThick},
    {tuning_key_base(Tuning_Vacuum), &CDlgCustomSettings::m_item_VacuumIndex},
    {tuning_key_base(Tuning_Platen_Gap), &CDlgCustomSettings::m_item_PlatenGapMode},
    {tuning_key_base(Tuning_Eject_Roller), &CDlgCustomSettings::m_item_EjectRollerMode},
};

void fill_list(CWnd& dialog, int id, const OptionRow* table) {
  dialog.SendDlgItemMessage(id, CB_RESETCONTENT);
  // Inserting at position i keeps the table's order, so row i of the list is row i of the table;
  // the reset before it keeps a refill from adding duplicates.
  for (int i = 0; i < option_row_count(table); ++i)
    dialog.SendDlgItemMessage(id, CB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(table[i].name));
}

void show_check(CWnd& dialog, int id, int value) {
  if (value == 0 || value == 1) dialog.SendDlgItemMessage(id, BM_SETCHECK, static_cast<WPARAM>(value));
}

void enable_control(CWnd& dialog, int id, bool enable) {
  if (CWnd* control = dialog.GetDlgItem(id)) control->EnableWindow(enable ? TRUE : FALSE);
}

namespace {

struct Pair {
  int apply, screen, printed;
  int CDlgCustomSettings::*convert;
};
constexpr Pair pairs[3] = {
    {apply1, compare1, swap1, &CDlgCustomSettings::m_convert_color1},
    {apply2, compare2, swap2, &CDlgCustomSettings::m_convert_color2},
    {apply3, compare3, swap3, &CDlgCustomSettings::m_convert_color3},
};

void disable_all_pairs(CDlgCustomSettings& d) {
  for (int id : color_slot_ids) enable_control(d, id, false);
  for (const Pair& p : pairs) enable_control(d, p.apply, false);
}

}  // namespace

void apply_pair_enabling(CDlgCustomSettings& d) {
  if (d.m_draw_to_black) {
    disable_all_pairs(d);
    return;
  }
  for (const Pair& p : pairs) {
    // Example: with only m_convert_color2 set, all three apply boxes are enabled but only the
    // second pair's screen and printed lists are.
    bool on = d.*p.convert != 0;
    enable_control(d, p.apply, true);
    enable_control(d, p.screen, on);
    enable_control(d, p.printed, on);
  }
}

void apply_color_enabling(CDlgCustomSettings& d) {
  if (!d.m_change_color) {
    for (int id : color_slot_ids) enable_control(d, id, false);
    enable_control(d, convert_all_to_black, false);
    for (const Pair& p : pairs) enable_control(d, p.apply, false);
    return;
  }
  enable_control(d, convert_all_to_black, true);
  apply_pair_enabling(d);
}

void show_gamma_and_bidirectional(CDlgCustomSettings& d) {
  d.SendDlgItemMessage(gamma, CB_SETCURSEL, static_cast<WPARAM>(d.m_gamma_mode));
  show_check(d, bidirectional, d.m_both_side);
}

void show_paper_list(CDlgCustomSettings& d) {
  OptionTables tables = option_tables();
  fill_list(d, paper_type, d.m_cartridge_opt ? tables.photo_black_papers : tables.matte_black_papers);
  d.SendDlgItemMessage(paper_type, CB_SETCURSEL, static_cast<WPARAM>(selected_paper(d)));
}
