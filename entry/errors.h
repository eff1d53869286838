// The driver's exceptions: the host's exception classes with the companion resource library's
// module handle, so the host can load the message text of the id.
#pragma once
#include <memory>

#include "entry/mfcdll1.h"
#include "plotcfg/exceptions.h"

[[noreturn]] inline void throw_tv_error(int message_id, const WCHAR* where, const WCHAR* what, const WCHAR* revision) {
  throw TV_Error(get_resource_module(), message_id, where, what, revision);
}

// Takes over a product that must exist: null throws TV_Error 100 with where and what.
template <typename T>
std::unique_ptr<T> created_or_throw(T* made, const WCHAR* where, const WCHAR* what, const WCHAR* revision) {
  if (!made) throw_tv_error(100, where, what, revision);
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
