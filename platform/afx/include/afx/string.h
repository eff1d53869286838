// CString: the framework's string over UTF-16 text.
#pragma once
#include <string>

#include "win/win32.h"

class CString {
 public:
  CString() = default;
  CString(LPCWSTR text) : s_(text ? text : u"") {}  // NOLINT: converts like the original
  CString(const std::u16string& text) : s_(text) {}  // NOLINT
  CString(WCHAR c, int repeat = 1) : s_(repeat > 0 ? static_cast<std::size_t>(repeat) : 0, c) {}

  operator LPCWSTR() const { return s_.c_str(); }  // NOLINT
  const std::u16string& str() const { return s_; }
  int GetLength() const { return static_cast<int>(s_.size()); }
  bool IsEmpty() const { return s_.empty(); }
  void Empty() { s_.clear(); }
  WCHAR GetAt(int i) const { return s_.at(static_cast<std::size_t>(i)); }
  WCHAR operator[](int i) const { return GetAt(i); }
  void SetAt(int i, WCHAR c) { s_.at(static_cast<std::size_t>(i)) = c; }

  CString& operator=(LPCWSTR text) {
    s_ = text ? text : u"";
    return *this;
  }
  CString& operator+=(const CString& more) {
    s_ += more.s_;
    return *this;
  }
  CString& operator+=(LPCWSTR more) {
    if (more) s_ += more;
    return *this;
  }
  CString& operator+=(WCHAR c) {
    s_ += c;
    return *this;
  }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.s_ + b.s_); }
  friend CString operator+(const CString& a, LPCWSTR b) { return CString(a.s_ + (b ? b : u"")); }
  friend CString operator+(LPCWSTR a, const CString& b) { return CString((a ? a : u"") + b.s_); }
  friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
  friend bool operator==(const CString& a, LPCWSTR b) { return a.s_ == (b ? b : u""); }

  int Compare(LPCWSTR other) const { return wcscmp(s_.c_str(), other ? other : u""); }
  int CompareNoCase(LPCWSTR other) const { return _wcsicmp(s_.c_str(), other ? other : u""); }
  int Find(WCHAR c, int start = 0) const;
  int Find(LPCWSTR text, int start = 0) const;
  CString Left(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Right(int count) const;

  // printf with the platform's wide conventions (%s takes wide text).
  void Format(LPCWSTR format, ...);
  // Loads string id from the resources of the current module state; FALSE (and empty) when absent.
  BOOL LoadString(UINT id);

  // A writable buffer of at least min_length characters; ReleaseBuffer takes the text back up to
  // its terminator (or new_length characters).
  LPWSTR GetBuffer(int min_length);
  LPWSTR GetBufferSetLength(int length);
  void ReleaseBuffer(int new_length = -1);

 private:
  std::u16string s_;
};
