// Files that are not regular files: a pipe or a device opened for reading is refused at once,
// never waited on.
#include <gtest/gtest.h>

#include "test_support/held_pipe.h"
#include "test_support/temp_dir.h"
#include "win/file.h"
#include "win/types.h"

using test_support::HeldPipe;
using test_support::TempDir;
using test_support::wide;

TEST(SpecialFiles, ReadingAnythingButARegularFileIsRefused) {
  TempDir dir;
  HeldPipe pipe(dir / "pipe");
  struct Case {
    const char* what;
    std::u16string path;
    DWORD access;
    DWORD creation;
  } cases[] = {
      {"pipe, read", wide(pipe.path()), GENERIC_READ, OPEN_EXISTING},
      {"pipe, read and write", wide(pipe.path()), GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING},
      {"pipe, replaced for reading and writing", wide(pipe.path()), GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS},
      {"device that never ends", u"/dev/zero", GENERIC_READ, OPEN_EXISTING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetLastError(ERROR_SUCCESS);
    HANDLE h = CreateFileW(c.path.c_str(), c.access, FILE_SHARE_READ, nullptr, c.creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  EXPECT_TRUE(pipe.still_there());  // refused, not replaced

  // A device that would copy as an empty file (a pipe or endless device would never end the copy).
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(CopyFileW(u"/dev/null", wide(dir / "copy").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(std::filesystem::exists(dir / "copy"));
}

// A regular file read after the refusal check reads as before, and a device is still a place to
// write to.
TEST(SpecialFiles, RegularFilesReadAndDevicesTakeWrites) {
  TempDir dir;
  test_support::write_file(dir / "a.txt", "some text");
  HANDLE h = CreateFileW(wide(dir / "a.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buffer[32] = {};
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(std::string(buffer, got), "some text");
  CloseHandle(h);

  h = CreateFileW(u"/dev/null", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(h, "x", 1, &written, nullptr));
  CloseHandle(h);
}
