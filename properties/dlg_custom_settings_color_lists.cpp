// The colour lists as the dialog's opening and data exchange use them.
#include "properties/dlg_custom_settings_parts.h"

#if __has_include("properties/color_combo.h")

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

#else

// Without the colour lists in the build the lists stay empty.
void fill_color_list(std::size_t, ColorSlot&) {}
void adopt_picker_color(ColorSlot&) {}

#endif
