// The host's wide string.
#pragma once
#include <string>
#include <string_view>

#include "tovik/tv_object.h"
#include "win/types.h"

class TV_String : public TV_Object {
 public:
  TV_String() = default;
  // A null pointer is taken as the empty string, as in the assignment and the pointer comparison
  // below, so a TV_String always holds text.
  TV_String(const WCHAR* text) : text_(text ? text : u"") {}
  TV_String(std::u16string text) : text_(std::move(text)) {}
  TV_String(std::u16string_view text) : text_(text) {}

  const WCHAR* c_str() const { return text_.c_str(); }
  // The implicit conversion lets a TV_String go wherever a WCHAR pointer is wanted; that pointer
  // stays valid only until the string is changed or destroyed.
  operator const WCHAR*() const { return text_.c_str(); }
  std::size_t length() const { return text_.size(); }
  bool is_empty() const { return text_.empty(); }
  const std::u16string& str() const { return text_; }

  TV_String& operator=(const WCHAR* text) {
    text_ = text ? text : u"";
    return *this;
  }
  TV_String& operator+=(const TV_String& more) {
    text_ += more.text_;
    return *this;
  }
  friend bool operator==(const TV_String& a, const TV_String& b) { return a.text_ == b.text_; }
  // Comparing with a null pointer is comparing with the empty string.
  friend bool operator==(const TV_String& a, const WCHAR* b) { return a.text_ == (b ? b : u""); }

 private:
  std::u16string text_;
};
