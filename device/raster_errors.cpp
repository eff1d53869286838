/*
 * Throws the plot device's errors: a null-pointer error located in the raster module, and a severe
 * initialisation error and an out-of-memory error whose what text is loaded from the resources by
 * message id.
 */
#include "device/raster_errors.h"

#include "device/raster.h"

#include "common/resource_module.h"

void raster_null_pointer(const WCHAR* where) {
  throw_tv_error(MessageId::unexpected_null, where, u".\\raster", raster_revision);
}

void raster_throw_severe(const WCHAR* where, MessageId text, const WCHAR* revision) {
  throw_tv_severe_error(MessageId::device_initialization, where, resource_text(static_cast<UINT>(text)).c_str(), revision);
}

void raster_out_of_memory(const WCHAR* where, const WCHAR* revision) {
  throw_tv_error(MessageId::memory_allocation, where, resource_text(static_cast<UINT>(MessageId::memory_allocation)).c_str(),
                 revision);
}
