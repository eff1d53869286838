/*
 * Converts text between UTF-16, UTF-8 and single-byte form, and supplies the wide C string
 * functions, _wtol and a printf-style formatter. vformat parses each directive into a Directive,
 * integer_text builds the digits and sign, and pad_and_append applies the width. format and the
 * swprintf_s pair only wrap vformat.
 */
#include "win/wcrt.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace zwin {

std::string to_utf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t cp = text[i];
    // A high surrogate followed by a low one becomes one code point: D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600, written as four bytes.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // A surrogate without its partner becomes U+FFFD.
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      // Two bytes for U+0080 to U+07FF: U+00E9 gives 0xC3 0xA9.
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::u16string from_utf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    std::uint32_t cp;
    int extra;
    // The lead byte decides how many continuation bytes follow and which of its bits start the
    // code point.
    if (c < 0x80) { cp = c; extra = 0; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
    else { out.push_back(0xFFFD); ++i; continue; }
    // Any bad or missing continuation byte yields one U+FFFD and moves on by a single byte, so the
    // following bytes are read again as leads.
    bool ok = i + extra < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    if (!ok) { out.push_back(0xFFFD); ++i; continue; }
    i += 1 + extra;
    // Code points above U+FFFF are split back into a surrogate pair.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string to_ansi(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  // Units below 0x100 map to the byte of the same value; all others become '?'.
  for (char16_t c : text) out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  return out;
}

std::u16string from_ansi(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  // The unsigned char cast keeps byte 0xE9 as U+00E9 instead of sign-extending it.
  for (char c : text) out.push_back(static_cast<unsigned char>(c));
  return out;
}

}  // namespace zwin

namespace {
// Only ASCII letters are folded, so _wcsnicmp ignores case for A to Z alone.
WCHAR fold(WCHAR c) { return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c - u'A' + u'a') : c; }
}  // namespace

std::size_t wcslen(const WCHAR* s) {
  std::size_t n = 0;
  while (s[n]) ++n;
  return n;
}

std::size_t wcsnlen(const WCHAR* s, std::size_t max) {
  std::size_t n = 0;
  while (n < max && s[n]) ++n;
  return n;
}

// wcscmp and _wcsicmp pass the largest size_t as n, so only a difference or the terminator stops
// them.
int wcscmp(const WCHAR* a, const WCHAR* b) { return wcsncmp(a, b, static_cast<std::size_t>(-1)); }

int wcsncmp(const WCHAR* a, const WCHAR* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // Units are compared as unsigned 16-bit values; the loop ends at the first difference or at a
    // terminator both strings share.
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (!a[i]) return 0;
  }
  return 0;
}

int _wcsicmp(const WCHAR* a, const WCHAR* b) { return _wcsnicmp(a, b, static_cast<std::size_t>(-1)); }

int _wcsnicmp(const WCHAR* a, const WCHAR* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    WCHAR x = fold(a[i]), y = fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
  return 0;
}

const WCHAR* wcschr(const WCHAR* s, WCHAR c) {
  for (;; ++s) {
    // Equality is tested before the end, so searching for 0 returns the terminator.
    if (*s == c) return s;
    if (!*s) return nullptr;
  }
}

const WCHAR* wcsrchr(const WCHAR* s, WCHAR c) {
  const WCHAR* found = nullptr;
  for (;; ++s) {
    // Keeps the last match and, like wcschr, can match the terminator itself.
    if (*s == c) found = s;
    if (!*s) return found;
  }
}

const WCHAR* wcsstr(const WCHAR* s, const WCHAR* find) {
  std::size_t n = wcslen(find);
  for (; *s; ++s)
    if (wcsncmp(s, find, n) == 0) return s;
  // An empty find matches at the very start: at once when s is non-empty, else through this
  // return.
  return n == 0 ? s : nullptr;
}

errno_t wcsncpy_s(WCHAR* dest, std::size_t count, const WCHAR* src, std::size_t n) {
  if (!dest || count == 0) return EINVAL;
  // A null source empties dest before failing.
  if (!src) { dest[0] = 0; return EINVAL; }
  std::size_t len = wcsnlen(src, n);
  // Example: count 4 and src "abcd" give len 4, which leaves no room for the terminator, so dest
  // is emptied and ERANGE returned.
  if (len >= count) { dest[0] = 0; return ERANGE; }
  std::memcpy(dest, src, len * sizeof(WCHAR));
  dest[len] = 0;
  return 0;
}

errno_t wcscpy_s(WCHAR* dest, std::size_t count, const WCHAR* src) {
  return wcsncpy_s(dest, count, src, static_cast<std::size_t>(-1));
}

errno_t wcscat_s(WCHAR* dest, std::size_t count, const WCHAR* src) {
  if (!dest || count == 0) return EINVAL;
  std::size_t used = wcsnlen(dest, count);
  // No terminator within count means dest was not a string of that size.
  if (used == count) { dest[0] = 0; return EINVAL; }
  errno_t r = wcscpy_s(dest + used, count - used, src);
  // Any failure leaves dest empty, not just the appended part.
  if (r) dest[0] = 0;
  return r;
}

// Windows' long is 32 bits: values outside it are clamped.
LONG _wtol(const WCHAR* s) {
  while (*s == u' ' || *s == u'\t' || *s == u'\n' || *s == u'\r' || *s == u'\v' || *s == u'\f') ++s;
  bool negative = false;
  // At most one sign is taken.
  if (*s == u'+' || *s == u'-') negative = (*s++ == u'-');
  std::int64_t value = 0;
  constexpr std::int64_t kCap = std::int64_t{1} << 32;
  // The magnitude stops at 2^32, so value * 10 never overflows: "99999999999" caps at 4294967296
  // and clamps to INT32_MAX, and "-3000000000" clamps to INT32_MIN.
  for (; *s >= u'0' && *s <= u'9'; ++s) value = std::min(kCap, value * 10 + (*s - u'0'));
  value = negative ? -value : value;
  return static_cast<LONG>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

int _wtoi(const WCHAR* s) { return _wtol(s); }

namespace zwin {

namespace {

// One parsed directive: the flags, the width, the precision where -1 means none was given, and the
// length modifier.
struct Directive {
  bool left = false, plus = false, space = false, zero = false, alt = false;
  int width = 0;
  int precision = -1;
  enum { kDefault, kShort, kLong, kLongLong, kSize } length = kDefault;
};

void pad_and_append(std::u16string& out, const std::u16string& body, const Directive& directive, bool numeric) {
  std::size_t width = directive.width > 0 ? static_cast<std::size_t>(directive.width) : 0;
  // A body already as wide as the field is appended unchanged.
  if (body.size() >= width) { out += body; return; }
  std::size_t fill = width - body.size();
  if (directive.left) { out += body; out.append(fill, u' '); return; }
  // Zeros go after a sign and after a 0x prefix: "-42" in width 6 gives "-00042", and "0x1f" gives
  // "0x001f"; the - flag overrides 0.
  if (directive.zero && numeric) {
    std::size_t sign = (!body.empty() && (body[0] == u'-' || body[0] == u'+' || body[0] == u' ')) ? 1 : 0;
    if (body.size() > sign + 1 && body[sign] == u'0' && (body[sign + 1] == u'x' || body[sign + 1] == u'X')) sign += 2;
    out += body.substr(0, sign);
    out.append(fill, u'0');
    out += body.substr(sign);
    return;
  }
  out.append(fill, u' ');
  out += body;
}

std::u16string integer_text(unsigned long long magnitude, bool negative, int base, bool upper, const Directive& directive) {
  std::string digits;
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // Digits are built most significant first, and the do loop emits a single "0" for zero.
  do {
    digits.insert(digits.begin(), set[magnitude % base]);
    magnitude /= base;
  } while (magnitude);
  if (directive.precision >= 0 && digits.size() < static_cast<std::size_t>(directive.precision))
    digits.insert(0, directive.precision - digits.size(), '0');
  // Precision 0 with value 0 prints no digits, and the alternate prefix is then skipped too; octal
  // never gets one.
  if (directive.precision == 0 && digits == "0") digits.clear();
  std::string prefix;
  if (negative) prefix = "-";
  else if (directive.plus) prefix = "+";
  else if (directive.space) prefix = " ";
  if (directive.alt && base == 16 && !digits.empty()) prefix += upper ? "0X" : "0x";
  return from_ansi(prefix + digits);
}

}  // namespace

std::u16string vformat(const WCHAR* fmt, va_list args) {
  std::u16string out;
  for (const WCHAR* p = fmt; *p; ++p) {
    if (*p != u'%') { out.push_back(*p); continue; }
    ++p;
    if (*p == u'%') { out.push_back(u'%'); continue; }
    Directive directive;
    for (;; ++p) {
      if (*p == u'-') directive.left = true;
      else if (*p == u'+') directive.plus = true;
      else if (*p == u' ') directive.space = true;
      else if (*p == u'0') directive.zero = true;
      else if (*p == u'#') directive.alt = true;
      else break;
    }
    // A negative * width turns on left alignment, as the C rule has it.
    if (*p == u'*') { directive.width = va_arg(args, int); if (directive.width < 0) { directive.left = true; directive.width = -directive.width; } ++p; }
    else while (*p >= u'0' && *p <= u'9') directive.width = directive.width * 10 + (*p++ - u'0');
    if (*p == u'.') {
      ++p;
      directive.precision = 0;
      // A negative * precision stays negative and so counts as none.
      if (*p == u'*') { directive.precision = va_arg(args, int); ++p; }
      else while (*p >= u'0' && *p <= u'9') directive.precision = directive.precision * 10 + (*p++ - u'0');
    }
    bool narrow_text = false, wide_text = false;
    // h and l also choose narrow or wide text for %s and %S, and I64 is read as long long.
    if (*p == u'h') { directive.length = Directive::kShort; narrow_text = true; ++p; }
    else if (*p == u'l') { ++p; if (*p == u'l') { directive.length = Directive::kLongLong; ++p; } else { directive.length = Directive::kLong; wide_text = true; } }
    else if (*p == u'I' && p[1] == u'6' && p[2] == u'4') { directive.length = Directive::kLongLong; p += 3; }
    else if (*p == u'z') { directive.length = Directive::kSize; ++p; }
    WCHAR conv = *p;
    // A format that ends in the middle of a directive stops the output there.
    if (!conv) break;
    switch (conv) {
      case u'd': case u'i': {
        long long v;
        if (directive.length == Directive::kLongLong) v = va_arg(args, long long);
        else if (directive.length == Directive::kLong) v = va_arg(args, long);
        else if (directive.length == Directive::kSize) v = static_cast<long long>(va_arg(args, std::size_t));
        else v = va_arg(args, int);
        if (directive.length == Directive::kShort) v = static_cast<short>(v);
        // Negating through unsigned arithmetic keeps LLONG_MIN correct.
        unsigned long long mag = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        // The 0 flag is honored only without a precision, since numeric is false once one is
        // given.
        pad_and_append(out, integer_text(mag, v < 0, 10, false, directive), directive, directive.precision < 0);
        break;
      }
      case u'u': case u'x': case u'X': case u'o': {
        unsigned long long v;
        if (directive.length == Directive::kLongLong) v = va_arg(args, unsigned long long);
        else if (directive.length == Directive::kLong) v = va_arg(args, unsigned long);
        else if (directive.length == Directive::kSize) v = va_arg(args, std::size_t);
        else v = va_arg(args, unsigned int);
        if (directive.length == Directive::kShort) v = static_cast<unsigned short>(v);
        int base = conv == u'u' ? 10 : conv == u'o' ? 8 : 16;
        pad_and_append(out, integer_text(v, false, base, conv == u'X', directive), directive, directive.precision < 0);
        break;
      }
      case u'c': case u'C': {
        int c = va_arg(args, int);
        pad_and_append(out, std::u16string(1, static_cast<WCHAR>(c)), directive, false);
        break;
      }
      case u's': case u'S': {
        // %S reads a narrow string unless l is given, and %hs always does; a null pointer prints
        // "(null)".
        bool narrow = (conv == u'S' && !wide_text) || narrow_text;
        std::u16string text;
        if (narrow) {
          const char* s = va_arg(args, const char*);
          text = s ? from_ansi(s) : u"(null)";
        } else {
          const WCHAR* s = va_arg(args, const WCHAR*);
          text = s ? std::u16string(s) : u"(null)";
        }
        if (directive.precision >= 0 && text.size() > static_cast<std::size_t>(directive.precision)) text.resize(directive.precision);
        pad_and_append(out, text, directive, false);
        break;
      }
      case u'f': case u'g': case u'e': {
        double v = va_arg(args, double);
        char buf[64];
        char f[16];
        // The precision, 6 by default, is moved into a narrow format for snprintf, and the width
        // is applied afterwards: %8.2f of 3.14159 gives "3.14", padded to "    3.14".
        std::snprintf(f, sizeof f, "%%.%d%c", directive.precision < 0 ? 6 : directive.precision, static_cast<char>(conv));
        std::snprintf(buf, sizeof buf, f, v);
        pad_and_append(out, from_ansi(buf), directive, true);
        break;
      }
      default:
        // An unknown conversion is copied as it stands.
        out.push_back(u'%');
        out.push_back(conv);
        break;
    }
  }
  return out;
}

std::u16string format(const WCHAR* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::u16string s = vformat(fmt, args);
  va_end(args);
  return s;
}

}  // namespace zwin

int vswprintf_s(WCHAR* buffer, std::size_t count, const WCHAR* format, va_list args) {
  if (!buffer || count == 0 || !format) return -1;
  std::u16string s = zwin::vformat(format, args);
  // A result with no room for its terminator empties the buffer and returns -1.
  if (s.size() >= count) { buffer[0] = 0; return -1; }
  std::memcpy(buffer, s.data(), s.size() * sizeof(WCHAR));
  buffer[s.size()] = 0;
  return static_cast<int>(s.size());
}

int swprintf_s(WCHAR* buffer, std::size_t count, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int r = vswprintf_s(buffer, count, format, args);
  va_end(args);
  return r;
}
