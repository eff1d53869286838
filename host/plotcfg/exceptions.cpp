/*
 * Builds an exception that holds a resource module, a message id, where, what and revision texts,
 * and a bounded list of trace names. what() returns the where text converted to ANSI.
 */
#include "plotcfg/exceptions.h"

#include "win/wcrt.h"

TV_Exception::TV_Exception(HMODULE module, int message_id, const WCHAR* where, const WCHAR* what,
                           const WCHAR* revision)
    : module_(module),
      message_id_(message_id),
      where_(where ? where : u""),
      revision_(revision ? revision : u""),
      narrow_where_(zwin::to_ansi(where_)) {
  what_[0] = 0;
  // Longer what texts are cut to WHAT_SIZE - 1 characters.
  if (what) wcsncpy_s(what_, WHAT_SIZE, what, WHAT_SIZE - 1);
}

const WCHAR* TV_Exception::get_trace(int index) const {
  return (index >= 0 && index < trace_count_) ? trace_[index].c_str() : nullptr;
}

bool TV_Exception::add_trace(const WCHAR* name) {
  if (trace_count_ >= MAX_TRACE) return false;
  trace_[trace_count_++] = name ? name : u"";
  return true;
}

const char* TV_Exception::what() const noexcept { return narrow_where_.c_str(); }
