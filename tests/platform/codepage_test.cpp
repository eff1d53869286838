// Wide text to code page 1252.
#include <gtest/gtest.h>

#include <string>

#include "win/win32.h"

namespace {

// Passing -1 as the length converts through the terminator, so 5 counts four characters and the
// null. Each of these characters has its own byte in 1252, so nothing is defaulted.
TEST(CodePage, ConvertsToCodePage1252WithItsOwnHighBytes) {
  char out[16] = {};
  BOOL defaulted = TRUE;
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"a\u00e9\u20ac\u0178", -1, out, sizeof out, nullptr, &defaulted), 5);
  EXPECT_EQ(std::string(out), "a\xe9\x80\x9f");
  EXPECT_FALSE(defaulted);

  // An explicit length of 3 converts no terminator, so only 3 bytes come back. The character with
  // no byte in the code page becomes '?' and sets defaulted.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"x\u4e2dy", 3, out, sizeof out, nullptr, &defaulted), 3);
  EXPECT_EQ(std::string(out, 3), "x?y");
  EXPECT_TRUE(defaulted);
}

TEST(CodePage, ReportsTheSizeAndRefusesWhatDoesNotFit) {
  // A null buffer of size 0 asks for the size: three letters plus the terminator make 4.
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"abc", -1, nullptr, 0, nullptr, nullptr), 4);
  char out[3] = {'x', 'x', 'x'};
  // A 3-byte buffer is one short of the 4 bytes needed, so the call returns 0.
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"abc", -1, out, sizeof out, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // Code page 65001 is refused as an invalid parameter.
  EXPECT_EQ(WideCharToMultiByte(65001, 0, u"abc", -1, out, sizeof out, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
