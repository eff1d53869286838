// The message-map entries of the Custom Properties dialog whose handlers live in
// dlg_custom_settings_colors.cpp (the colour lists' close-up) and dlg_custom_settings_export.cpp
// (Export... and Import...). The map in dlg_custom_settings.cpp places them in its order.
#pragma once

#define CUSTOM_SETTINGS_CLOSEUP_ENTRIES                                                         \
  ON_CBN_CLOSEUP(1004, OnCompare1CloseUp) ON_CBN_CLOSEUP(1006, OnCompare2CloseUp)              \
  ON_CBN_CLOSEUP(1007, OnCompare3CloseUp) ON_CBN_CLOSEUP(1008, OnSwap1CloseUp)                 \
  ON_CBN_CLOSEUP(1009, OnSwap2CloseUp) ON_CBN_CLOSEUP(1010, OnSwap3CloseUp)
#define CUSTOM_SETTINGS_EXPORT_IMPORT_ENTRIES \
  ON_BN_CLICKED(1034, ExportDefinitions) ON_BN_CLICKED(1033, ImportDefinitions)
