// The host's exceptions. Each carries the module whose string table holds its message, the
// message id, where it happened, what failed and the source revision, and a trace of the
// functions it passed through.
#pragma once
#include <exception>
#include <string>

#include "tovik/tv_object.h"
#include "win/types.h"

class TV_Exception : public std::exception, public TV_Object {
 public:
  static constexpr int MAX_TRACE = 32;
  static constexpr int WHAT_SIZE = 260;

  TV_Exception(HMODULE module, int message_id, const WCHAR* where, const WCHAR* what, const WCHAR* revision);

  HMODULE get_module() const { return module_; }
  int get_message_id() const { return message_id_; }
  const WCHAR* get_where() const { return where_.c_str(); }
  // At most 259 characters; the field of 260 always ends with a zero.
  const WCHAR* get_what() const { return what_; }
  const WCHAR* get_revision() const { return revision_.c_str(); }

  int get_trace_count() const { return trace_count_; }
  const WCHAR* get_trace(int index) const;
  // Appends a function name while the trace holds fewer than 32; returns false when it is full.
  bool add_trace(const WCHAR* name);

  // The where text, narrow.
  const char* what() const noexcept override;

 private:
  HMODULE module_;
  int message_id_;
  std::u16string where_;
  WCHAR what_[WHAT_SIZE];
  std::u16string revision_;
  std::u16string trace_[MAX_TRACE];
  int trace_count_ = 0;
  std::string narrow_where_;
};

class TV_Error : public TV_Exception {
 public:
  using TV_Exception::TV_Exception;
};

class TV_Severe_Error : public TV_Exception {
 public:
  using TV_Exception::TV_Exception;
};
