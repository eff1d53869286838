// The colour lists as the dialog's opening and data exchange use them.
#include "properties/dlg_custom_settings_parts.h"

void fill_color_list(std::size_t, ColorSlot&) {}
void adopt_picker_color(ColorSlot&) {}
