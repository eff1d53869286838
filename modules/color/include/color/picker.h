// The colour-picker library color.dll as its callers see it: two entry points looked up by name,
// and the record of calls that tests and the host program read.
//
// DoColorDialog shows the picker on a memory device context that holds the palette to show the
// colours with, starting at colour index `index` of `count` colours; it returns the chosen index.
// The stand-in takes the choice from the scripted user (an answer step: its value is the index;
// win/gui_control.h) and returns it unchanged, whatever its value.
//
// The record lives as long as the library stays loaded, so a test that wants to read what the
// driver asked keeps its own reference to the same file (LoadLibraryW counts references).
#pragma once
#include <cstdint>

class CDC;

extern "C" {
using InitColorDLLEntry = void (*)();
using DoColorDialogEntry = int (*)(CDC* dc, int index, int count, int reserved1, int reserved2);

// One call of DoColorDialog.
struct ColorDialogCall {
  std::int32_t index, count, reserved1, reserved2;
  std::int32_t had_device_context;  // 1 when dc held a device context
  std::int32_t palette_entries;     // entries of the palette selected into it (0: none)
  std::int32_t result;
};
// The number of InitColorDLL calls since the library was loaded.
using ColorPickerInitCallsEntry = std::int32_t (*)();
// Copies up to capacity calls, oldest first; returns how many there were in all.
using ColorPickerDialogCallsEntry = std::int32_t (*)(ColorDialogCall* calls, std::int32_t capacity);
}

namespace color_picker {
inline constexpr char init_name[] = "InitColorDLL";
inline constexpr char dialog_name[] = "DoColorDialog";
inline constexpr char init_calls_name[] = "ColorPickerInitCalls";
inline constexpr char dialog_calls_name[] = "ColorPickerDialogCalls";
inline constexpr const char16_t* file_name = u"color.dll";
}  // namespace color_picker
