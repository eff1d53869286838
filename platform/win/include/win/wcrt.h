// UTF-16 text helpers and the wide-character run-time functions that the driver uses.
#pragma once
#include <cstdarg>
#include <string>
#include <string_view>

#include "win/types.h"

namespace zwin {

// Conversions happen only at the operating-system boundary.
std::string to_utf8(std::u16string_view text);
std::u16string from_utf8(std::string_view text);
// Narrow text in the ANSI code page (Latin-1 here); characters outside it become '?'.
std::string to_ansi(std::u16string_view text);
std::u16string from_ansi(std::string_view text);

}  // namespace zwin

// Wide run-time library. The _s forms follow the secure run-time: they never write past the given
// count and report EINVAL or ERANGE (the destination is then emptied).
std::size_t wcslen(const WCHAR* s);
std::size_t wcsnlen(const WCHAR* s, std::size_t max);
int wcscmp(const WCHAR* a, const WCHAR* b);
int wcsncmp(const WCHAR* a, const WCHAR* b, std::size_t n);
int _wcsicmp(const WCHAR* a, const WCHAR* b);
int _wcsnicmp(const WCHAR* a, const WCHAR* b, std::size_t n);
const WCHAR* wcschr(const WCHAR* s, WCHAR c);
const WCHAR* wcsrchr(const WCHAR* s, WCHAR c);
const WCHAR* wcsstr(const WCHAR* s, const WCHAR* find);
errno_t wcscpy_s(WCHAR* dest, std::size_t count, const WCHAR* src);
errno_t wcsncpy_s(WCHAR* dest, std::size_t count, const WCHAR* src, std::size_t n);
errno_t wcscat_s(WCHAR* dest, std::size_t count, const WCHAR* src);
int _wtoi(const WCHAR* s);
LONG _wtol(const WCHAR* s);

// printf for wide text with the platform's conventions: %s and %c take wide text, %hs and %S narrow.
// Returns the number of characters written, or -1 (destination emptied) when they do not fit.
int swprintf_s(WCHAR* buffer, std::size_t count, const WCHAR* format, ...);
int vswprintf_s(WCHAR* buffer, std::size_t count, const WCHAR* format, va_list args);

namespace zwin {
// The same formatting into a growing string.
std::u16string format(const WCHAR* format, ...);
std::u16string vformat(const WCHAR* format, va_list args);
}  // namespace zwin
