/*
 * Converts UTF-16 text to code page 1252 bytes, accepting only CP_ACP or 1252 as the code page.
 * Characters below 0x80 and from 0xA0 to 0xFF map to the same byte, those in cp1252_high map to
 * bytes 0x80 to 0x9F, and all others become the default character. With narrow_size zero the call
 * only returns the number of bytes needed. A buffer that is too small fails with
 * ERROR_INSUFFICIENT_BUFFER.
 */
#include "win/codepage.h"

#include <string>

namespace {

// The characters of code page 1252 at the bytes 0x80 to 0x9F, where it differs from Latin-1.
constexpr char16_t cp1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The byte for a character, or -1 when code page 1252 has none.
int cp1252_byte(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c < 0x100)) return c;
  for (int i = 0; i < 32; ++i)
    if (cp1252_high[i] == c) return 0x80 + i;
  return -1;
}

}  // namespace

int WideCharToMultiByte(UINT code_page, DWORD, LPCWSTR wide, int wide_count, LPSTR narrow, int narrow_size,
                        LPCSTR default_char, BOOL* used_default) {
  if ((code_page != CP_ACP && code_page != 1252) || !wide || wide_count == 0 || wide_count < -1 ||
      narrow_size < 0 || (narrow_size > 0 && !narrow)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string out;
  bool defaulted = false;
  // With wide_count -1 the loop runs up to and including the terminating null. That null is stored
  // and counted, so the returned size includes it.
  for (int i = 0; wide_count == -1 || i < wide_count; ++i) {
    int byte = cp1252_byte(wide[i]);
    if (byte < 0) {
      // Only the first byte of default_char is used. Without a default_char, '?' is written.
      byte = static_cast<unsigned char>(default_char ? *default_char : '?');
      defaulted = true;
    }
    out.push_back(static_cast<char>(byte));
    if (wide_count == -1 && wide[i] == 0) break;
  }
  if (used_default) *used_default = defaulted ? TRUE : FALSE;
  const int needed = static_cast<int>(out.size());
  if (narrow_size == 0) return needed;
  if (needed > narrow_size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Nothing is added beyond the converted bytes, so a counted input with no null in it yields no
  // trailing null.
  out.copy(narrow, out.size());
  return needed;
}
