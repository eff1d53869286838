#include "device/raster_errors.h"

#include "device/raster.h"

#include "win/loader.h"

namespace {
constexpr int message_buffer_size = 4096;

// Loads a message text of the companion library; empty when it cannot be loaded.
struct Message_Text {
  explicit Message_Text(MessageId id) {
    if (LoadStringW(get_resource_module(), static_cast<UINT>(id), text, message_buffer_size) <= 0) text[0] = 0;
  }
  WCHAR text[message_buffer_size] = {};
};

}  // namespace

void raster_null_pointer(const WCHAR* where) {
  throw_tv_error(MessageId::unexpected_null, where, u".\\raster", raster_revision);
}

void raster_throw_severe(const WCHAR* where, MessageId text, const WCHAR* revision) {
  const Message_Text what(text);
  throw_tv_severe_error(MessageId::device_initialization, where, what.text, revision);
}

void raster_throw_error_text(MessageId message, const WCHAR* where, MessageId text, const WCHAR* revision) {
  const Message_Text what(text);
  throw_tv_error(message, where, what.text, revision);
}
