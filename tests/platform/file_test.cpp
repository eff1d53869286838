/*
 * Checks the Win32 file calls on native files inside a fresh temporary folder per test. The calls
 * covered are handles from CreateFileW that write, seek, read and close; the error each failed
 * open or call leaves in GetLastError; the modes of new files and of the temp folder; refusal to
 * open through a link; copies that replace all or nothing; and backslash paths reaching native
 * files. The two helpers open a path with read sharing and read a handle's whole file, so the
 * tests differ only in paths, access and creation modes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "test_support/temp_dir.h"
#include "win/control.h"
#include "win/file.h"
#include "win/wcrt.h"

using test_support::read_file;
using test_support::TempDir;
using test_support::wide;
using test_support::write_file;

namespace {

// Every open shares reading only and passes no security attributes or template. flags carries
// FILE_FLAG_OPEN_REPARSE_POINT where a test needs it.
HANDLE open_for(const std::u16string& path, DWORD access, DWORD creation, DWORD flags = 0) {
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, creation, flags, nullptr);
}

// Sizes the buffer from GetFileSize, then trims it to what ReadFile delivered, so a short read
// leaves no trailing zero bytes. It reads from the handle's current position.
std::string read_all(HANDLE h) {
  std::string data(GetFileSize(h, nullptr), '\0');
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(h, data.data(), static_cast<DWORD>(data.size()), &got, nullptr));
  data.resize(got);
  return data;
}

}  // namespace

TEST(Files, WriteSeekReadAndSize) {
  TempDir dir;
  auto path = wide(dir / "a.txt");
  HANDLE h = open_for(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(h, "hello world", 11, &written, nullptr));
  EXPECT_EQ(written, 11u);
  EXPECT_EQ(GetFileSize(h, nullptr), 11u);
  // The pointer moves to byte 6, so the 16-byte read stops at end of file after the 5 bytes of
  // "world".
  EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
  char buffer[16] = {};
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(std::string(buffer, got), "world");
  EXPECT_TRUE(CloseHandle(h));
  // A second close of the same handle fails with ERROR_INVALID_HANDLE, and the dead handle can no
  // longer be read.
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(ReadFile(h, buffer, 1, &got, nullptr));
}

TEST(Files, CreateAlwaysEmptiesAnExistingFileAndCreatesPrivateFiles) {
  TempDir dir;
  write_file(dir / "old.txt", "old content");
  HANDLE h = open_for(wide(dir / "old.txt"), GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // CREATE_ALWAYS on an existing file succeeds but sets ERROR_ALREADY_EXISTS, and it truncates the
  // file to 0 bytes.
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(GetFileSize(h, nullptr), 0u);
  CloseHandle(h);

  h = open_for(wide(dir / "new.txt"), GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  struct stat st;
  ASSERT_EQ(::stat((dir / "new.txt").c_str(), &st), 0);
  // A newly created file gets read and write for its owner only, mode 0600.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Files, OpenFailuresReportTheirCause) {
  TempDir dir;
  EXPECT_EQ(open_for(wide(dir / "missing"), GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // Opening the folder itself as a file fails; only the handle is checked here, not the error.
  HANDLE h = open_for(wide(dir.path()), GENERIC_READ, OPEN_EXISTING);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  write_file(dir / "ro.txt", "x");
  // This handle was opened for reading only, so a write through it fails with ERROR_ACCESS_DENIED.
  h = open_for(wide(dir / "ro.txt"), GENERIC_READ, OPEN_EXISTING);
  DWORD written = 0;
  EXPECT_FALSE(WriteFile(h, "y", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(h);
}

TEST(Files, NoFollowRefusesALinkAndLeavesItsTargetAlone) {
  TempDir dir;
  write_file(dir / "target.txt", "precious");
  std::filesystem::create_symlink(dir / "target.txt", dir / "link.txt");
  // With FILE_FLAG_OPEN_REPARSE_POINT a link path is refused with ERROR_CANT_RESOLVE_FILENAME.
  // CREATE_ALWAYS therefore never truncates through it, and the target keeps its content.
  HANDLE h = open_for(wide(dir / "link.txt"), GENERIC_WRITE, CREATE_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_CANT_RESOLVE_FILENAME);
  EXPECT_EQ(read_file(dir / "target.txt"), "precious");
}

TEST(Files, CopyReplacesTheTargetWholeOrNotAtAll) {
  TempDir dir;
  write_file(dir / "from.txt", "new");
  write_file(dir / "to.txt", "old and longer");
  // TRUE asks the copy to fail if the target exists: the target is kept and ERROR_FILE_EXISTS is
  // set.
  EXPECT_FALSE(CopyFileW(wide(dir / "from.txt").c_str(), wide(dir / "to.txt").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  ASSERT_TRUE(CopyFileW(wide(dir / "from.txt").c_str(), wide(dir / "to.txt").c_str(), FALSE));
  EXPECT_EQ(read_file(dir / "to.txt"), "new");
  // A missing source leaves the target as it was and no temporary file behind.
  EXPECT_FALSE(CopyFileW(wide(dir / "none.txt").c_str(), wide(dir / "to.txt").c_str(), FALSE));
  EXPECT_EQ(read_file(dir / "to.txt"), "new");
  // Only from.txt and to.txt remain in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(Files, BackslashPathsReachNativeFiles) {
  TempDir dir;
  write_file(dir / "sub" / "f.txt", "abc");
  // The native folder path is followed by backslash separators, as Windows code would write them.
  std::u16string path = wide(dir.path()) + u"\\sub\\f.txt";
  HANDLE h = open_for(path, GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(read_all(h), "abc");
  CloseHandle(h);
  // A plain file reports FILE_ATTRIBUTE_NORMAL. After deletion the same path gives
  // INVALID_FILE_ATTRIBUTES.
  EXPECT_EQ(GetFileAttributesW(path.c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(DeleteFileW(path.c_str()));
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Files, TempPathIsAPrivateFolderOfTheUser) {
  TempDir dir;
  ::setenv("TMPDIR", dir.path().c_str(), 1);
  WCHAR buffer[2048];
  DWORD n = GetTempPathW(2048, buffer);
  ASSERT_GT(n, 0u);
  std::string folder = zwin::to_utf8(std::u16string(buffer, n));
  // The folder comes back with a trailing slash. lstat, which does not follow a link, shows mode
  // 0700.
  EXPECT_EQ(folder.back(), '/');
  struct stat st;
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A folder others can write to is not used.
  ::chmod(folder.c_str(), 0777);
  // Once the folder is writable by everyone, GetTempPathW returns 0 instead of a length.
  EXPECT_EQ(GetTempPathW(2048, buffer), 0u);
  ::unsetenv("TMPDIR");
}
