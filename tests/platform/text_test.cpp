/*
 * Checks the text helpers of the wide run time: UTF-8 and ANSI conversion, swprintf_s with its
 * count and its too-small-buffer failure, _wtoi's lenient parsing, and the bounded copy, join and
 * case-blind compare functions.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "win/wcrt.h"

TEST(Text, Utf8RoundTripKeepsSurrogatePairs) {
  std::u16string text = u"A\u00e9\u4e2d\U0001F600";
  EXPECT_EQ(zwin::to_utf8(text), "A\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80");
  EXPECT_EQ(zwin::from_utf8(zwin::to_utf8(text)), text);
  // An invalid UTF-8 byte becomes U+FFFD and decoding goes on with the next byte.
  EXPECT_EQ(zwin::from_utf8("\xff" "a"), u"\ufffd" u"a");
  // A character with no ANSI byte becomes a question mark.
  EXPECT_EQ(zwin::to_ansi(u"x\u00e9\u4e2d"), "x\xe9?");
}

struct FormatCase {
  const char16_t* format;
  int a, b, c;
  const char16_t* expected;
};

TEST(Text, SwprintfFormatsLikeThePlatform) {
  const FormatCase cases[] = {
      {u"%d,%d,%d", 2, 6, 1, u"2,6,1"},
      {u"Print Spool Status (%d Copies)", 3, 0, 0, u"Print Spool Status (3 Copies)"},
      {u"%05d|%-4d|%x", -42, 7, 255, u"-0042|7   |ff"},
      {u"%%%X", 0xAB, 0, 0, u"%AB"},
  };
  for (const auto& c : cases) {
    WCHAR buffer[64];
    int n = swprintf_s(buffer, 64, c.format, c.a, c.b, c.c);
    EXPECT_EQ(std::u16string(buffer), c.expected) << zwin::to_utf8(c.format);
    // The return value counts the characters written, not the terminator.
    EXPECT_EQ(n, static_cast<int>(std::u16string(c.expected).size()));
  }
  WCHAR buffer[32];
  swprintf_s(buffer, 32, u"%s by %hs", u"wide", "narrow");
  EXPECT_EQ(std::u16string(buffer), u"wide by narrow");
}

TEST(Text, SwprintfRefusesATooSmallBuffer) {
  WCHAR buffer[4] = {u'x', u'x', u'x', u'x'};
  // "12345" needs six units with its terminator, two more than the buffer holds.
  EXPECT_EQ(swprintf_s(buffer, 4, u"%d", 12345), -1);
  EXPECT_EQ(buffer[0], 0);
}

TEST(Text, WtoiParsesLikeTheRunTime) {
  const std::pair<const char16_t*, int> cases[] = {
      {u"", 0}, {u" 7", 7}, {u"7a", 7}, {u"a", 0}, {u"+5", 5}, {u"01", 1}, {u"-50", -50},
      {u"99999999999", 2147483647}, {u"-99999999999", -2147483647 - 1},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(_wtoi(text), value) << zwin::to_utf8(text);
}

TEST(Text, SecureCopiesNeverOverrun) {
  WCHAR small[4];
  EXPECT_EQ(wcscpy_s(small, 4, u"abc"), 0);
  EXPECT_EQ(std::u16string(small), u"abc");
  EXPECT_EQ(wcscpy_s(small, 4, u"abcd"), ERANGE);
  EXPECT_EQ(small[0], 0);
  WCHAR joined[8] = u"ab";
  // Seven characters and the terminator fill all eight units exactly, so one more character in the
  // next call gives ERANGE.
  EXPECT_EQ(wcscat_s(joined, 8, u"cdefg"), 0);
  EXPECT_EQ(std::u16string(joined), u"abcdefg");
  EXPECT_EQ(wcscat_s(joined, 8, u"h"), ERANGE);
  EXPECT_EQ(_wcsicmp(u"Zarvo.PX_", u"zarvo.px_"), 0);
}
