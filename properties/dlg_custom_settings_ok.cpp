// OK of the Custom Properties dialog: the only place the driver writes its custom configuration
// items. The current resolution's items take what the dialog shows; the other resolution's items
// take the same paper's stored block, so both families hold the selected paper when the dialog
// closes. The values shown are also stored into the paper's block and the whole advanced
// definitions file is written anew.
#include <memory>

#include "properties/dlg_custom_settings_parts.h"

namespace {

// Writes one value into an item through a value object of the item's type, which lives only for
// this write (the item keeps its own copy). A missing item, or no memory for the value object,
// skips the write.
template <typename Data, typename Value>
void write_item(const TV_Smart_Pointer<TV_Custom_Config_Item>& item, Value value) {
  if (!item) return;
  std::unique_ptr<Data> data(new Data);
  if (!data) return;
  data->set_value(value);
  item->set_config_value(data.get());
}
void write_long(const TV_Smart_Pointer<TV_Custom_Config_Item>& item, int value) {
  write_item<TV_Std_Long_Custom_Data>(item, static_cast<LONG>(value));
}
void write_boolean(const TV_Smart_Pointer<TV_Custom_Config_Item>& item, int value) {
  write_item<TV_Std_Boolean_Custom_Data>(item, value != 0);
}

// The item data of the list's selected entry: -1 (all bits) when nothing is selected.
int selected_color(const ColorSlot& slot) {
  auto position = static_cast<WPARAM>(slot.combo.SendMessage(CB_GETCURSEL));
  return static_cast<int>(slot.combo.SendMessage(CB_GETITEMDATA, position));
}

// The per-resolution items in the order they are written, with the value each takes.
void write_family(CDlgCustomSettings& d) {
  write_long(d.m_item_GammaMode, d.m_gamma_mode);
  write_long(d.m_item_BothSideProcess, d.m_both_side);
}
void write_paper_config(CDlgCustomSettings& d) {
  const PaperConfigTuning& t = current_tuning;
  write_long(d.m_item_CutAdjustMode, t.adjustmode);
  write_long(d.m_item_FeedOffset, t.feedoffset);
  write_long(d.m_item_InkDensity, t.inkdensity);
  write_long(d.m_item_PathDelayTime, t.delaytime);
  write_long(d.m_item_PaperThick, t.paperthick);
  write_long(d.m_item_VacuumIndex, t.vacuum);
  write_long(d.m_item_PlatenGapMode, t.gap);
  write_long(d.m_item_EjectRollerMode, t.roller);
}

void write_current_family(CDlgCustomSettings& d) {
  const auto slots = color_slots(d);
  const auto items = color_slot_items(d);
  for (std::size_t k = 0; k < slots.size(); ++k) write_long(*items[k], selected_color(*slots[k]));
  write_boolean(d.m_item_ChangeColor, d.m_change_color);
  write_boolean(d.m_item_Draw2Black, d.m_draw_to_black);
  write_boolean(d.m_item_ConvertColor1, d.m_convert_color1);
  write_boolean(d.m_item_ConvertColor2, d.m_convert_color2);
  write_boolean(d.m_item_ConvertColor3, d.m_convert_color3);
  write_long(d.m_item_Device_ID, d.m_device_id);
  write_long(d.m_item_PaperKindMode_mk, d.m_paper_kind_mk);
  write_long(d.m_item_PaperKindMode_pk, d.m_paper_kind_pk);
  write_long(d.m_item_GammaMode, d.m_gamma_mode);
  write_long(d.m_item_ColorCorrectMode, d.m_color_correct_mode);
  write_long(d.m_item_BothSideProcess, d.m_both_side);
  write_long(d.m_item_CartrigeOpt, d.m_cartridge_opt);
  write_long(d.m_item_Color8Mode, d.m_color8_mode);
  write_paper_config(d);
}

// Points the per-resolution items at the family's keys.
void point_at_family(CDlgCustomSettings& d, const TV_Plotter_Configuration* configuration, Resolution_Family family) {
  for (const FamilyItem& entry : family_items) {
    TV_Smart_Pointer<TV_Custom_Configurations> items =
        configuration ? configuration->get_custom_configuration() : nullptr;
    d.*entry.item = items ? items->find_custom_config_item(family_key(entry.base, family).c_str()) : nullptr;
  }
}

}  // namespace

void CDlgCustomSettings::OnOK() {
  TV_Smart_Pointer<TV_Plotter_Configuration> configuration =
      m_definition ? m_definition->get_plotter_configuration() : nullptr;
  if (!UpdateData(TRUE)) return;
  settings_confirmed = 1;
  write_current_family(*this);

  const int paper = selected_paper(*this);
  StorePaperTuning(paper, m_resolution, m_cartridge_opt, m_gamma_mode, m_both_side, current_tuning);
  WriteDefinitionsFromBlocks();

  const Resolution_Family other = other_family(resolution_family(m_resolution));
  LoadPaperTuning(paper, family_resolution[other], m_cartridge_opt, m_gamma_mode, m_both_side, current_tuning);
  point_at_family(*this, configuration.get(), other);
  write_family(*this);
  write_paper_config(*this);
  EndDialog(IDOK);
}
