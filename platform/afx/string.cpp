/*
 * Implements CString's search, substring, formatting, resource-loading and buffer methods over the
 * std::u16string member s_. Int arguments are clamped, so out-of-range positions and counts give
 * shorter or empty results instead of exceptions. GetBuffer and GetBufferSetLength hand out s_'s
 * own storage, and ReleaseBuffer must follow any writes to bring s_ back to the written length.
 */
#include <algorithm>
#include <cstdarg>

#include "afx/afxwin.h"

int CString::Find(WCHAR c, int start) const {
  // A negative start searches from the beginning. A start past the end finds nothing and returns
  // -1.
  if (start < 0) start = 0;
  auto at = s_.find(c, static_cast<std::size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCWSTR text, int start) const {
  if (start < 0) start = 0;
  auto at = s_.find(text ? text : u"", static_cast<std::size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

CString CString::Left(int count) const { return CString(s_.substr(0, static_cast<std::size_t>(std::max(0, count)))); }

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  // first is clamped before count, so count is limited to what remains after first: on a
  // 5-character string, Mid(3, 10) gives first 3 and count 2.
  first = std::clamp(first, 0, GetLength());
  count = std::clamp(count, 0, GetLength() - first);
  return CString(s_.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString CString::Right(int count) const {
  count = std::clamp(count, 0, GetLength());
  return CString(s_.substr(s_.size() - static_cast<std::size_t>(count)));
}

void CString::Format(LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  s_ = zwin::vformat(format, args);
  va_end(args);
}

BOOL CString::LoadString(UINT id) {
  auto bytes = zwin::find_resource(AfxGetResourceHandle(), 6, id);
  s_.clear();
  // The resource bytes are read as little-endian UTF-16 pairs, and an odd trailing byte is
  // dropped. An empty or missing resource leaves the string empty and returns FALSE.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) s_.push_back(static_cast<WCHAR>(bytes[i] | (bytes[i + 1] << 8)));
  return s_.empty() ? FALSE : TRUE;
}

LPWSTR CString::GetBuffer(int min_length) {
  if (min_length > GetLength()) s_.resize(static_cast<std::size_t>(min_length));
  return s_.data();
}

LPWSTR CString::GetBufferSetLength(int length) {
  s_.resize(static_cast<std::size_t>(std::max(0, length)));
  return s_.data();
}

void CString::ReleaseBuffer(int new_length) {
  // A negative length trims at the first null written into the buffer, or keeps the whole size if
  // there is none. Otherwise the string only shrinks, never grows.
  if (new_length < 0) s_.resize(wcsnlen(s_.c_str(), s_.size()));
  else s_.resize(std::min(s_.size(), static_cast<std::size_t>(new_length)));
}
