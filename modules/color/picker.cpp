// The stand-in of the colour-picker library color.dll. Headless: the scripted user picks the
// colour index, and every call is recorded for the tests and the host program.
#include <algorithm>
#include <vector>

#include "afx/afxwin.h"
#include "color/picker.h"
#include "win/control.h"

#define COLOR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::int32_t init_calls = 0;
std::vector<ColorDialogCall> dialog_calls;

#ifndef COLOR_WITHOUT_DIALOG
// The number of entries of the palette selected into a device context, found by selecting the
// stock palette for a moment (the device context has no other way to tell).
std::int32_t selected_palette_entries(HDC dc) {
  HPALETTE selected = SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  if (!selected) return 0;
  SelectPalette(dc, selected, FALSE);
  return static_cast<std::int32_t>(GetPaletteEntries(selected, 0, 0x10000, nullptr));
}
#endif

}  // namespace

COLOR_EXPORT void InitColorDLL() { ++init_calls; }

#ifndef COLOR_WITHOUT_DIALOG
COLOR_EXPORT int DoColorDialog(CDC* dc, int index, int count, int reserved1, int reserved2) {
  ColorDialogCall call{index, count, reserved1, reserved2, 0, 0, 0};
  HDC handle = dc ? dc->GetSafeHdc() : nullptr;
  call.had_device_context = handle != nullptr;
  if (handle) call.palette_entries = selected_palette_entries(handle);
  // Recorded before the answer is taken, so a script fault still leaves the call on record.
  dialog_calls.push_back(call);
  int chosen = zwin::control::take_answer("colour picker", nullptr);
  dialog_calls.back().result = chosen;
  return chosen;
}
#endif

COLOR_EXPORT std::int32_t ColorPickerInitCalls() { return init_calls; }

COLOR_EXPORT std::int32_t ColorPickerDialogCalls(ColorDialogCall* calls, std::int32_t capacity) {
  auto total = static_cast<std::int32_t>(dialog_calls.size());
  if (calls && capacity > 0) std::copy_n(dialog_calls.begin(), std::min(capacity, total), calls);
  return total;
}
