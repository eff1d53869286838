/*
 * The state shared by every device of the process is defined here, together with the functions
 * that select, clear and reset it; reset_device_state also closes the spool dialog and clears the
 * copy file.
 */
#include "device/raster_state.h"

#include <algorithm>

#include "device/copy_file.h"
#include "device/printer_module.h"
#include "device/spool_status.h"

RASTER_Driver* current_device = nullptr;

std::int32_t palette_rgb_table[palette_rgb_entries][3] = {};
WCHAR printer_module_folder[printer_module_folder_size] = {};
std::int32_t rgb_grey_flag = 0;
std::int32_t palette_grey_flag = 0;

void forget_output_device(const RASTER_Driver* device) {
  // Another device that is current stays selected.
  if (current_device == device) current_device = nullptr;
}

// The index must be below palette_rgb_entries; it is not checked here.
void set_palette_rgb(int index, int red, int green, int blue) {
  palette_rgb_table[index][0] = red;
  palette_rgb_table[index][1] = green;
  palette_rgb_table[index][2] = blue;
}

// The table and folder are filled with zeros entry by entry, so a later call finds them as at
// load.
void reset_device_state() {
  current_device = nullptr;
  for (auto& entry : palette_rgb_table) std::fill(std::begin(entry), std::end(entry), 0);
  std::fill(std::begin(printer_module_folder), std::end(printer_module_folder), u'\0');
  rgb_grey_flag = 0;
  palette_grey_flag = 0;
  module_paths = {};
  close_spool_status();
  copy_file.clear();
}
