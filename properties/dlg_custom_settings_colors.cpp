// The colour combo boxes of the Custom Properties dialog: their lists as the dialog's opening and
// data exchange fill them, and the close-up of a list: the slot takes the colour of the entry
// chosen, and "Other Colors" of a converted-colour list opens the colour picker of color.dll.
#include "color/picker.h"
#include "properties/color_combo.h"
#include "properties/dlg_custom_settings_parts.h"

namespace {

constexpr DWORD module_path_size = 2048;
constexpr int picker_colour_count = 256;

// color.dll lies where the system looks first for a library named without a folder: in the
// folder of the host program. False when that folder cannot be had.
bool color_library_path(WCHAR (&path)[module_path_size]) {
  WCHAR program[module_path_size];
  DWORD n = GetModuleFileNameW(nullptr, program, module_path_size);
  if (n == 0 || n >= module_path_size) return false;
  WCHAR drive[_MAX_DRIVE], dir[_MAX_DIR];
  if (_wsplitpath_s(program, drive, _MAX_DRIVE, dir, _MAX_DIR, nullptr, 0, nullptr, 0) != 0 || !dir[0]) return false;
  return wcscpy_s(path, module_path_size, drive) == 0 && wcscat_s(path, module_path_size, dir) == 0 &&
         wcscat_s(path, module_path_size, color_picker::file_name) == 0;
}

// Loads color.dll into the dialog on its first use there and starts it. A failed load leaves the
// handle null, so that the next close-up tries again.
void load_color_picker(CDlgCustomSettings& dialog) {
  if (dialog.m_color_dll) return;
  WCHAR path[module_path_size];
  if (!color_library_path(path)) return;
  dialog.m_color_dll = AfxLoadLibrary(path);
  if (!dialog.m_color_dll) return;
  if (auto init = reinterpret_cast<InitColorDLLEntry>(GetProcAddress(dialog.m_color_dll, color_picker::init_name)))
    init();
}

// Runs the picker on a memory device context that holds the screen palette, starting at a colour
// index; the index chosen, or -1 when the library or its dialog is missing.
int run_color_picker(CDlgCustomSettings& dialog, int start_index) {
  if (!dialog.m_color_dll) return -1;
  auto picker = reinterpret_cast<DoColorDialogEntry>(GetProcAddress(dialog.m_color_dll, color_picker::dialog_name));
  if (!picker) return -1;
  CDC* window_dc = dialog.GetDC();
  CDC memory_dc;
  memory_dc.CreateCompatibleDC(window_dc);
  memory_dc.SelectPalette(screen_palette, FALSE);
  int chosen = picker(&memory_dc, start_index, picker_colour_count, 0, 0);
  memory_dc.DeleteDC();
  dialog.ReleaseDC(window_dc);
  return chosen;
}

}  // namespace

void CDlgCustomSettings::OnColorCloseUp(int slot_number) {
  const std::size_t k = static_cast<std::size_t>(slot_number - 1);
  ColorSlot& slot = *color_slots(*this)[k];
  TV_Smart_Pointer<TV_Plotter_Capabilities> capabilities = m_definition->get_plotter_capabilities();
  TV_Smart_Pointer<TV_Plotter_Configuration> configuration = m_definition->get_plotter_configuration();
  if (!capabilities || !configuration || !slot.combo.GetSafeHwnd() || !*color_slot_items(*this)[k]) return;

  m_picker_color = m_picked_colors[k];
  int selected = slot.combo.GetCurSel();
  slot.color = static_cast<int>(slot.combo.GetItemData(selected));  // nothing selected: -1
  if (selected == slot.other_index) {
    load_color_picker(*this);
    int start = ColorToIndex(slot.color);
    int chosen = run_color_picker(*this, start);
    if (chosen >= 1 && chosen < color_index_count && chosen != start) {
      slot.color = static_cast<int>(ColorIndexTable[static_cast<std::size_t>(chosen)]);
      slot.combo.m_other_color = slot.color;
      m_picker_color = slot.color;
    }
  }
  // A screen-colour list has no "Other Colors" entry: this changes nothing there.
  slot.combo.SetItemData(slot.other_index, static_cast<DWORD_PTR>(static_cast<DWORD>(slot.color)));
  SelectColorItem(&slot.combo, slot.color);
  m_picked_colors[k] = m_picker_color;
}

void CDlgCustomSettings::OnCompare1CloseUp() { OnColorCloseUp(1); }
void CDlgCustomSettings::OnCompare2CloseUp() { OnColorCloseUp(2); }
void CDlgCustomSettings::OnCompare3CloseUp() { OnColorCloseUp(3); }
void CDlgCustomSettings::OnSwap1CloseUp() { OnColorCloseUp(4); }
void CDlgCustomSettings::OnSwap2CloseUp() { OnColorCloseUp(5); }
void CDlgCustomSettings::OnSwap3CloseUp() { OnColorCloseUp(6); }

void fill_color_list(std::size_t k, ColorSlot& slot) {
  if (is_screen_color_slot(k))
    FillScreenColorCombo(&slot.combo, slot.color, slot.text);
  else
    FillConvertedColorCombo(&slot.combo, slot.color, slot.text);
}

// Row 0 of the picker's table is not searched: it holds a named colour.
void adopt_picker_color(ColorSlot& slot) {
  if (NamedColorPosition(slot.color) >= 0) return;
  for (int row = 1; row < color_index_count; ++row) {
    if (static_cast<int>(ColorIndexTable[static_cast<std::size_t>(row)]) == slot.color) {
      slot.combo.m_other_color = slot.color;
      return;
    }
  }
}
