// The companion resource library of the driver: the build's language's message texts and the spool
// status dialogs. The application object loads it with the driver and frees it with the driver.
#pragma once
#include <string>

#include "win/types.h"

// Its module handle, for loading texts and dialogs and for every exception the driver throws; null
// while it is not loaded.
__attribute__((visibility("default"))) HMODULE get_resource_module();
// The text of a string id of the companion library; empty when it cannot be loaded.
std::u16string resource_text(UINT id);
