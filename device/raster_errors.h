// The exceptions the plot device throws to the host.
#pragma once
#include "entry/errors.h"

// TV_Error 101 ("Unexpected NULL pointer") of a device operation, what ".\raster".
[[noreturn]] void raster_null_pointer(const WCHAR* where);
// TV_Severe_Error 102 whose what text is the companion library's string text_id (empty when it
// cannot be loaded).
[[noreturn]] void raster_throw_severe(const WCHAR* where, UINT text_id, const WCHAR* revision);
// TV_Error whose what text is the companion library's string text_id (empty when it cannot be loaded).
[[noreturn]] void raster_throw_error_text(int message_id, const WCHAR* where, UINT text_id, const WCHAR* revision);
