// The plot device's process-wide state: shared by every device of the process, defined in one
// place (raster_state.cpp) and put back as the driver is loaded by one reset.
#pragma once
#include <cstdint>

#include "win/types.h"

class RASTER_Driver;

// The device that drew last on the current page; null when nothing was drawn. Inline: every draw
// action selects its device.
extern RASTER_Driver* current_device;
inline RASTER_Driver* current_output_device() { return current_device; }
inline void select_output_device(RASTER_Driver* device) { current_device = device; }
// A device that is gone can no longer receive printer data: clears the current output device
// when it is device.
void forget_output_device(const RASTER_Driver* device);

// The palette as red, green and blue a palette index, as the band lines convert it. Written by the
// palette's installation and by the page start (grey levels, substituted colours).
constexpr int palette_rgb_entries = 256;
extern std::int32_t palette_rgb_table[palette_rgb_entries][3];
void set_palette_rgb(int index, int red, int green, int blue);

// The folder of the maker's printer modules, ending with a backslash.
constexpr int printer_module_folder_size = 1024;
extern WCHAR printer_module_folder[printer_module_folder_size];

// Set by the page start when the page prints in grey: the RGB page's band lines turn grey, or the
// palette RGB table has been turned grey.
extern std::int32_t rgb_grey_flag;
extern std::int32_t palette_grey_flag;

// Puts all of the device's process-wide state back as it is when the driver is loaded: the state
// above, the module path buffers, the spool status dialog (destroyed) and the copy file (closed).
void reset_device_state();
