// The exceptions the plot device throws to the host.
#pragma once
#include "common/errors.h"

// TV_Error unexpected_null of a device operation, what ".\raster".
[[noreturn]] void raster_null_pointer(const WCHAR* where);
// TV_Severe_Error device_initialization whose what text is the companion library's text of
// message (empty when it cannot be loaded).
[[noreturn]] void raster_throw_severe(const WCHAR* where, MessageId text, const WCHAR* revision);
// TV_Error memory_allocation whose what text is the companion library's text of that message
// (empty when it cannot be loaded).
[[noreturn]] void raster_out_of_memory(const WCHAR* where, const WCHAR* revision);
