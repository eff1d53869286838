// The driver's exceptions: the host's exception classes with the companion resource library's
// module handle, so the host can load the message text of the id.
#pragma once
#include <memory>

#include "common/resource_module.h"
#include "plotcfg/exceptions.h"

// The message texts of the companion resource library, by string id. An exception carries one as
// its message id, whose text the host shows; the device also loads some of them as the what text
// of its severe errors. Every language's string table has all of them (English texts quoted).
enum class MessageId : int {
  memory_allocation = 100,        // "INTERNAL ERROR - Memory allocation": a product or buffer not made
  unexpected_null = 101,          // "INTERNAL ERROR - Unexpected NULL pointer": a missing object
  device_initialization = 102,    // "INTERNAL ERROR - Device initialization failure": the device's severe errors
  driver_initialization = 103,    // "INTERNAL ERROR - Driver initialization failure": the DRC file, path or locale
  module_load = 104,              // "Image Engine File Writer DLL load failure": the printer-output module or stream
  checkpointing = 105,            // "Failure enabling Image Engine checkpointing" (not raised by this driver)
  image_memory = 106,             // "Image Engine memory available failure": a page too large for the image
  image_creation = 107,           // "Image Engine main image creation failure"
  image_invalid = 108,            // "Image Engine: Image is invalid"
  write_context = 109,            // "Image Engine make write context failure"
  store_file = 110,               // "Image Engine store file failure" (not raised by this driver)
  image_not_compatible = 111,     // "Image Engine image not compatible" (not raised by this driver)
  compression = 112,              // "Failure setting Image Engine compression" (not raised by this driver)
  output_stream = 113,            // "Error opening output stream." (not raised by this driver)
  temporary_file = 114,           // "Failure opening temporary file": the copy file
  palette_install = 115,          // "Tovik palette install failure"
  invalid_color_system = 116,     // "Invalid color system or palette depth"
  virtual_memory_low = 117,       // "Virtual Memry Low - Free Space on System Drive" (not raised by this driver)
};

[[noreturn]] inline void throw_tv_error(MessageId message, const WCHAR* where, const WCHAR* what, const WCHAR* revision) {
  throw TV_Error(get_resource_module(), static_cast<int>(message), where, what, revision);
}
[[noreturn]] inline void throw_tv_severe_error(MessageId message, const WCHAR* where, const WCHAR* what,
                                               const WCHAR* revision) {
  throw TV_Severe_Error(get_resource_module(), static_cast<int>(message), where, what, revision);
}

// Takes over a product that must exist: null throws TV_Error memory_allocation with where and what.
template <typename T>
std::unique_ptr<T> created_or_throw(T* made, const WCHAR* where, const WCHAR* what, const WCHAR* revision) {
  if (!made) throw_tv_error(MessageId::memory_allocation, where, what, revision);
  return std::unique_ptr<T>(made);
}

// Passes an exception on with the catcher's name added to its trace (while the trace has room).
template <typename Step>
void with_trace(const WCHAR* catcher, Step step) {
  try {
    step();
  } catch (TV_Exception& e) {
    e.add_trace(catcher);
    throw;
  }
}

// Memory for a text buffer, from the host's allocator like every host object, so that running out
// of memory shows the same way everywhere; null when none is left.
inline WCHAR* allocate_text(std::size_t characters) {
  return static_cast<WCHAR*>(TV_Object::operator new(characters * sizeof(WCHAR)));
}

// Owns memory from the host's allocator (a buffer or a host object).
struct HostMemory {
  void operator()(void* p) const { TV_Object::operator delete(p); }
};

#define ZARVO_EXPORT __attribute__((visibility("default")))
