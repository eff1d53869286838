/*
 * Checks the path helpers against the run-time library's rules: splitting a wide path into drive,
 * folder, name and extension; refusing a part that does not fit; composing a path; and turning a
 * path into native form. Each case is traced with the UTF-8 form of its input.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "win/path.h"
#include "win/wcrt.h"

struct SplitCase {
  const char16_t* path;
  const char16_t *drive, *dir, *fname, *ext;
};

// The extension starts at the last full stop after the last separator, so "/opt/v1.2/driver" has
// none, and both slash and backslash end the folder part.
TEST(Path, SplitsWithTheRunTimeRules) {
  const SplitCase cases[] = {
      {u"C:\\drv\\zarvo.tvk", u"C:", u"\\drv\\", u"zarvo", u".tvk"},
      {u"/opt/host/zarvo_qa100_en11_32_10.tvk", u"", u"/opt/host/", u"zarvo_qa100_en11_32_10", u".tvk"},
      {u"/opt/v1.2/driver", u"", u"/opt/v1.2/", u"driver", u""},
      {u"/opt/v1.2/driver.tvk", u"", u"/opt/v1.2/", u"driver", u".tvk"},
      {u"mixed\\sep/name.a.b", u"", u"mixed\\sep/", u"name.a", u".b"},
      {u"plain", u"", u"", u"plain", u""},
      {u"", u"", u"", u"", u""},
  };
  for (const auto& c : cases) {
    WCHAR drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    ASSERT_EQ(_wsplitpath_s(c.path, drive, _MAX_DRIVE, dir, _MAX_DIR, fname, _MAX_FNAME, ext, _MAX_EXT), 0);
    EXPECT_EQ(std::u16string(drive), c.drive) << zwin::to_utf8(c.path);
    EXPECT_EQ(std::u16string(dir), c.dir) << zwin::to_utf8(c.path);
    EXPECT_EQ(std::u16string(fname), c.fname) << zwin::to_utf8(c.path);
    EXPECT_EQ(std::u16string(ext), c.ext) << zwin::to_utf8(c.path);
  }
}

TEST(Path, SplitRefusesAPartThatDoesNotFitAndEmptiesAll) {
  // The folder part, a slash, 300 letters and a slash, is longer than _MAX_DIR, while "x" and
  // ".tvk" fit.
  std::u16string long_folder = u"/" + std::u16string(300, u'a') + u"/x.tvk";
  WCHAR drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
  EXPECT_EQ(_wsplitpath_s(long_folder.c_str(), drive, _MAX_DRIVE, dir, _MAX_DIR, fname, _MAX_FNAME, ext, _MAX_EXT),
            ERANGE);
  EXPECT_EQ(dir[0], 0);
  EXPECT_EQ(fname[0], 0);
  // A part not asked for is not limited.
  EXPECT_EQ(_wsplitpath_s(long_folder.c_str(), nullptr, 0, nullptr, 0, fname, _MAX_FNAME, nullptr, 0), 0);
  EXPECT_EQ(std::u16string(fname), u"x");
}

// A drive gets a colon, a folder without a trailing separator gets a backslash, and an extension
// without a full stop gets one; a trailing slash or a given full stop is kept.
TEST(Path, ComposesWithSeparatorsAndFullStops) {
  const struct {
    const char16_t *drive, *dir, *fname, *ext, *expected;
  } cases[] = {
      {u"C", u"\\drv", u"zarvo", u"DRC", u"C:\\drv\\zarvo.DRC"},
      {u"", u"/opt/host/en", u"zarvoRes", u"dll", u"/opt/host/en\\zarvoRes.dll"},
      {u"", u"/opt/host/", u"zarvoRes", u".dll", u"/opt/host/zarvoRes.dll"},
      {u"", u"", u"zarvo.cpy", u"", u"zarvo.cpy"},
  };
  for (const auto& c : cases) {
    WCHAR out[MAX_PATH];
    ASSERT_EQ(_wmakepath_s(out, MAX_PATH, c.drive, c.dir, c.fname, c.ext), 0);
    EXPECT_EQ(std::u16string(out), c.expected);
  }
  WCHAR tiny[5];
  // "/a", a backslash and "bcd" make seven characters plus the terminator, more than five, so the
  // call fails and leaves an empty string.
  EXPECT_EQ(_wmakepath_s(tiny, 5, nullptr, u"/a", u"bcd", nullptr), ERANGE);
  EXPECT_EQ(tiny[0], 0);
}

TEST(Path, NativeFormTurnsBackslashesIntoSlashes) {
  EXPECT_EQ(zwin::native_path(u"/opt/host/drv\\Z_KPLX01.DLL"), "/opt/host/drv/Z_KPLX01.DLL");
  EXPECT_TRUE(zwin::is_absolute_path(u"/opt"));
  EXPECT_TRUE(zwin::is_absolute_path(u"\\opt"));
  EXPECT_FALSE(zwin::is_absolute_path(u"Res.dll"));
  EXPECT_FALSE(zwin::is_absolute_path(u"C:\\x"));
}
