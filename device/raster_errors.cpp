#include "device/raster_errors.h"

#include "device/raster.h"

#include "win/loader.h"

namespace {
constexpr int message_buffer_size = 4096;
constexpr int device_initialization_failure = 102;

// Loads a message text of the companion library; empty when it cannot be loaded.
struct Message_Text {
  explicit Message_Text(UINT text_id) {
    if (LoadStringW(get_resource_module(), text_id, text, message_buffer_size) <= 0) text[0] = 0;
  }
  WCHAR text[message_buffer_size] = {};
};

}  // namespace

void raster_null_pointer(const WCHAR* where) { throw_tv_error(101, where, u".\\raster", raster_revision); }

void raster_throw_severe(const WCHAR* where, UINT text_id, const WCHAR* revision) {
  const Message_Text what(text_id);
  throw TV_Severe_Error(get_resource_module(), device_initialization_failure, where, what.text, revision);
}

void raster_throw_error_text(int message_id, const WCHAR* where, UINT text_id, const WCHAR* revision) {
  const Message_Text what(text_id);
  throw_tv_error(message_id, where, what.text, revision);
}
