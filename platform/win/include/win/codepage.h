// Conversion of wide text to a narrow code page (kernel32).
#pragma once
#include "win/types.h"

constexpr UINT CP_ACP = 0;  // the ANSI code page, 1252 here

// Converts wide_count characters (-1: up to and with the terminating zero) into the code page
// (CP_ACP or 1252; any other page fails with ERROR_INVALID_PARAMETER). Characters the page lacks
// become default_char (or '?') and set *used_default. With narrow_size 0 it returns the bytes
// needed; otherwise the bytes written, or 0 with ERROR_INSUFFICIENT_BUFFER when they do not fit.
int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int wide_count, LPSTR narrow,
                        int narrow_size, LPCSTR default_char, BOOL* used_default);
