// The opening of the Custom Properties dialog: the advanced definitions file, the screen palette,
// the custom configuration items and the controls that show them.
//
// The paper shown takes its values from the custom configuration items, not from its block of the
// advanced definitions file: the blocks are loaded here and become the source of values only when
// the user changes the paper or the cartridge, or imports a file.
#include <memory>
#include <vector>

#include "properties/dialog_texts.h"
#include "properties/dlg_custom_settings_parts.h"
#include "tovik/tv_palette.h"

using namespace custom_settings_ids;

namespace {

const WCHAR* const error_caption = dialog_texts.caption;
const WCHAR* const invalid_file_message = dialog_texts.invalid_file;
const WCHAR* const quality_fast = dialog_texts.quality_fast;
const WCHAR* const quality_high = dialog_texts.quality_high;

// The definition's capabilities and plot configuration while the dialog opens. Each lookup fetches
// the custom container anew; a missing container counts as holding nothing.
struct HostSettings {
  TV_Smart_Pointer<TV_Plotter_Capabilities> capabilities;
  TV_Smart_Pointer<TV_Plotter_Configuration> configuration;

  TV_Smart_Pointer<TV_Custom_Config_Item> item(const WCHAR* key) const {
    if (!configuration) return nullptr;
    TV_Smart_Pointer<TV_Custom_Configurations> items = configuration->get_custom_configuration();
    return items ? items->find_custom_config_item(key) : nullptr;
  }
  bool has_capability(const WCHAR* key) const {
    if (!capabilities) return false;
    TV_Smart_Pointer<TV_Custom_Capabilities> custom = capabilities->get_custom_capabilities();
    return custom && custom->find_custom_capability(key);
  }
};

// The item's value; fallback when it holds none of that type.
template <typename Value>
Value item_value(const TV_Custom_Config_Item& item, Value fallback) {
  TV_Smart_Pointer<TV_Custom_Data> data = item.get_config_value();
  Value value = fallback;
  if (data && data->get_value(value)) return value;
  return fallback;
}

// Item reading: the member keeps its value when the item does not exist.
void read_boolean(const HostSettings& host, const WCHAR* key, TV_Smart_Pointer<TV_Custom_Config_Item>& pointer,
                  int& member) {
  pointer = host.item(key);
  if (pointer) member = item_value(*pointer, false) ? 1 : 0;
}

// Guarded reading: the pointer takes the item whether or not its capability exists, but the value
// is read only when both exist; otherwise it is fallback.
void read_guarded(const HostSettings& host, const std::u16string& key, TV_Smart_Pointer<TV_Custom_Config_Item>& pointer,
                  std::int32_t& member, LONG fallback = 0) {
  pointer = host.item(key.c_str());
  bool capability = host.has_capability(key.c_str());
  member = capability && pointer ? item_value(*pointer, fallback) : fallback;
}

// The eight Paper Config values of a resolution, in the order they are read.
struct PaperConfigKey {
  const WCHAR* base;
  TV_Smart_Pointer<TV_Custom_Config_Item> CDlgCustomSettings::*item;
  std::int32_t PaperConfigTuning::*field;
  LONG fallback;
};
constexpr PaperConfigKey paper_config_keys[8] = {
    {tuning_key_base(Tuning_Cut_Method), &CDlgCustomSettings::m_item_CutAdjustMode, &PaperConfigTuning::adjustmode, 0},
    {tuning_key_base(Tuning_Feed_Offset), &CDlgCustomSettings::m_item_FeedOffset, &PaperConfigTuning::feedoffset, 0},
    {tuning_key_base(Tuning_Ink_Density), &CDlgCustomSettings::m_item_InkDensity, &PaperConfigTuning::inkdensity, 0},
    {tuning_key_base(Tuning_Drying_Time), &CDlgCustomSettings::m_item_PathDelayTime, &PaperConfigTuning::delaytime, 0},
    {tuning_key_base(Tuning_Paper_Thickness), &CDlgCustomSettings::m_item_PaperThick, &PaperConfigTuning::paperthick, 1},
    {tuning_key_base(Tuning_Vacuum), &CDlgCustomSettings::m_item_VacuumIndex, &PaperConfigTuning::vacuum, 0},
    {tuning_key_base(Tuning_Platen_Gap), &CDlgCustomSettings::m_item_PlatenGapMode, &PaperConfigTuning::gap, 0},
    {tuning_key_base(Tuning_Eject_Roller), &CDlgCustomSettings::m_item_EjectRollerMode, &PaperConfigTuning::roller, 0},
};

// Locates and loads the advanced definitions file (writing the defaults over a missing or damaged
// one) and splits it into the paper blocks.
void open_definitions(CWnd& dialog) {
  LocateDefinitions();
  switch (LoadDefinitions()) {
    case DefinitionsStatus::valid:
      break;
    case DefinitionsStatus::invalid:
      dialog.MessageBox(invalid_file_message, error_caption, MB_ICONERROR | MB_OK);
      WriteDefaultDefinitions();
      break;
    case DefinitionsStatus::missing:
      WriteDefaultDefinitions();
      break;
  }
  SplitDefinitions(definitions_text);
}

// A logical palette of 256 entries (its header and the entries that follow it).
class LogicalPalette {
 public:
  LogicalPalette() : bytes_(sizeof(LOGPALETTE) + (TV_Palette::ENTRY_COUNT - 1) * sizeof(PALETTEENTRY)) {
    palette()->palVersion = 0x300;
    palette()->palNumEntries = TV_Palette::ENTRY_COUNT;
  }
  LOGPALETTE* palette() { return reinterpret_cast<LOGPALETTE*>(bytes_.data()); }
  PALETTEENTRY* entries() { return palette()->palPalEntry; }

 private:
  std::vector<BYTE> bytes_;  // zero-filled
};

constexpr int cube_first_index = 10;
constexpr int grey_ramp_end = 236;

// On a palette display: the display's static colours, a 6 x 6 x 6 colour cube at entries 10 to 225
// and a grey ramp after it, made once per process for drawing the colour swatches.
void build_screen_palette() {
  LogicalPalette logical;
  CDC screen;
  screen.CreateCompatibleDC(nullptr);
  UINT copied = GetSystemPaletteEntries(screen, 0, TV_Palette::ENTRY_COUNT, logical.entries());
  screen.DeleteDC();
  if (copied != TV_Palette::ENTRY_COUNT) return;

  TV_Color_Cube cube(TV_Int_RGB{2, 2, 2}, 1.0f, 0);
  cube.set_levels(6, 6, 6);
  cube.set_first_index(cube_first_index);
  TV_Palette palette;
  palette.install(cube);
  const int grey_count = grey_ramp_end - cube.colour_count();
  const int grey_first = cube_first_index + cube.colour_count();
  for (int i = 0; i < grey_count; ++i) {
    auto v = static_cast<std::uint8_t>(i * 255 / (grey_count - 1));
    palette.set_entry(grey_first + i, v, v, v, 255);
  }
  for (int index = cube_first_index; index < grey_first + grey_count; ++index) {
    TV_Palette_Entry e = palette.entry(index);
    logical.entries()[index] = PALETTEENTRY{e.red, e.green, e.blue, PC_NOCOLLAPSE};
  }
  if (screen_palette) return;
  auto made = std::make_unique<CPalette>();
  made->CreatePalette(logical.palette());
  screen_palette = made.release();
}

// The colour-mode flag (colour counts 4 and 256) and the x resolution of the plot configuration.
// Without resolution settings both keep their values from construction.
void read_color_mode_and_resolution(CDlgCustomSettings& d, const TV_Plotter_Configuration* configuration) {
  TV_Smart_Pointer<TV_ResColorMem_Configuration> area =
      configuration ? configuration->get_res_color_mem_configuration() : nullptr;
  TV_Smart_Pointer<TV_ResColorMem_Settings> settings = area ? area->get_rescolormem_settings() : nullptr;
  if (!settings) return;
  int count = settings->get_color_count();
  d.m_color_mode = count == 4 || count == 256 ? 1 : 0;
  if (TV_Smart_Pointer<TV_Resolution> resolution = settings->get_resolution_xy())
    d.m_resolution = resolution->get_resolution_xy()[0];
}

// Each colour list starts empty and disabled; a slot whose item exists is filled with its colour.
void read_color_slots(CDlgCustomSettings& d, const HostSettings& host) {
  const auto slots = color_slots(d);
  const auto items = color_slot_items(d);
  for (auto* item : items) *item = nullptr;
  for (std::size_t k = 0; k < slots.size(); ++k) {
    ColorSlot& slot = *slots[k];
    slot.other_index = 0;
    slot.text.LoadString(white_name_id);
    d.m_picker_color = -1;
    slot.combo.m_other_color = -1;
    enable_control(d, color_slot_ids[k], false);
    if (TV_Smart_Pointer<TV_Custom_Config_Item> item = host.item(color_slot_keys[k])) {
      enable_control(d, color_slot_ids[k], true);
      *items[k] = item;
      slot.color = item_value(*item, LONG{0});
      fill_color_list(k, slot);
      slot.other_index = 8;
    }
    d.m_picked_colors[k] = d.m_picker_color;
  }
}

void read_booleans(CDlgCustomSettings& d, const HostSettings& host) {
  d.m_item_ChangeColor = d.m_item_Draw2Black = nullptr;
  d.m_item_ConvertColor1 = d.m_item_ConvertColor2 = d.m_item_ConvertColor3 = nullptr;
  read_boolean(host, setting_key::change_color, d.m_item_ChangeColor, d.m_change_color);
  read_boolean(host, setting_key::draw_to_black, d.m_item_Draw2Black, d.m_draw_to_black);
  read_boolean(host, setting_key::convert_color[0], d.m_item_ConvertColor1, d.m_convert_color1);
  read_boolean(host, setting_key::convert_color[1], d.m_item_ConvertColor2, d.m_convert_color2);
  read_boolean(host, setting_key::convert_color[2], d.m_item_ConvertColor3, d.m_convert_color3);
}

// Without the photo-black option the photo-black choice is hidden and matte black is used.
void show_cartridge(CDlgCustomSettings& d) {
  if (!d.m_color8_mode) {
    d.m_cartridge_opt = 0;
    if (CWnd* photo = d.GetDlgItem(photo_black)) photo->ShowWindow(SW_HIDE);
    d.CheckDlgButton(matte_black, BST_CHECKED);
    return;
  }
  if (d.m_cartridge_opt) d.m_cartridge_opt = 1;
  d.CheckDlgButton(photo_black, d.m_cartridge_opt ? BST_CHECKED : BST_UNCHECKED);
  d.CheckDlgButton(matte_black, d.m_cartridge_opt ? BST_UNCHECKED : BST_CHECKED);
}

}  // namespace

BOOL CDlgCustomSettings::OnInitDialog() {
  open_definitions(*this);
  m_picker_color = -1;
  CDialog::OnInitDialog();
  build_screen_palette();

  HostSettings host;
  if (m_definition) host = {m_definition->get_plotter_capabilities(), m_definition->get_plotter_configuration()};
  read_color_mode_and_resolution(*this, host.configuration.get());
  read_color_slots(*this, host);
  read_booleans(*this, host);
  apply_color_enabling(*this);

  read_guarded(host, setting_key::device_id, m_item_Device_ID, m_device_id);
  read_guarded(host, setting_key::color_correct_mode, m_item_ColorCorrectMode, m_color_correct_mode);
  if (m_color_mode) {
    fill_list(*this, color_correction, option_tables().color_correction);
    SendDlgItemMessage(color_correction, CB_SETCURSEL, static_cast<WPARAM>(m_color_correct_mode));
  }
  enable_control(*this, color_correction, m_color_mode != 0);
  const Resolution_Family family = resolution_family(m_resolution);
  SetDlgItemText(quality_label, family == Tuning_360 ? quality_fast : quality_high);

  read_guarded(host, setting_key::cartridge_option, m_item_CartrigeOpt, m_cartridge_opt);
  read_guarded(host, setting_key::color8_mode, m_item_Color8Mode, m_color8_mode);
  show_cartridge(*this);
  read_guarded(host, setting_key::paper_kind_matte_black, m_item_PaperKindMode_mk, m_paper_kind_mk);
  read_guarded(host, setting_key::paper_kind_photo_black, m_item_PaperKindMode_pk, m_paper_kind_pk);
  show_paper_list(*this);

  read_guarded(host, family_key(tuning_key_base(Tuning_Gamma), family), m_item_GammaMode, m_gamma_mode);
  fill_list(*this, gamma, option_tables().gamma);
  read_guarded(host, family_key(tuning_key_base(Tuning_Bidirectional), family), m_item_BothSideProcess, m_both_side);
  show_gamma_and_bidirectional(*this);
  for (const PaperConfigKey& key : paper_config_keys)
    read_guarded(host, family_key(key.base, family), this->*key.item, current_tuning.*key.field, key.fallback);
  current_row = PaperRowIndex(selected_paper(*this), m_resolution, m_cartridge_opt);

  UpdateData(FALSE);
  return TRUE;
}
