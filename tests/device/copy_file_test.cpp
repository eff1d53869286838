// The copy file: chunks recorded while the first copy prints, read back for further copies.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "device/copy_file.h"
#include "test_support/held_pipe.h"
#include "test_support/temp_dir.h"

namespace {

using test_support::TempDir;
using test_support::wide;

// Each test gets a fresh temporary folder and a fresh CopyFile; path is that folder's zarvo.cpy as
// a UTF-16 string, the form start takes.
struct CopyFileTest : testing::Test {
  TempDir dir;
  CopyFile file;
  std::u16string path = wide(dir / "zarvo.cpy");

  void record(const std::string& bytes) { file.record(bytes.data(), static_cast<int>(bytes.size())); }
  // Reads the numbered chunk into a buffer one byte larger than the largest chunk, then keeps only
  // chunk_size(chunk) bytes, so an empty chunk gives an empty string.
  std::string next(int chunk) {
    std::vector<std::uint8_t> buffer(file.largest_chunk() + 1);
    EXPECT_TRUE(file.read_next(chunk, buffer.data()));
    return std::string(buffer.begin(), buffer.begin() + file.chunk_size(chunk));
  }
};

TEST_F(CopyFileTest, RecordsChunksAndReadsThemBack) {
  ASSERT_TRUE(file.start(path.c_str(), 2));
  record("job+");
  record("page");
  // Each boundary closes the current chunk, so the recording becomes job+page, row0, an empty
  // chunk and closing: last_chunk is 3 and largest_chunk is 8, the length of job+page.
  file.boundary();
  record("row0");
  file.boundary();
  file.boundary();  // a row that wrote nothing
  record("closing");
  file.close();
  EXPECT_EQ(test_support::read_file(dir / "zarvo.cpy"), "job+pagerow0closing");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "zarvo.cpy").c_str(), &st), 0);
  // The recorded file is readable and writable by its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  ASSERT_TRUE(file.open_for_replay());
  EXPECT_EQ(file.last_chunk(), 3);
  EXPECT_EQ(file.largest_chunk(), 8);
  // Calling rewind before each copy restarts reading at chunk 0, so both copies get the same four
  // chunks back.
  for (int copy = 0; copy < 2; ++copy) {
    ASSERT_TRUE(file.rewind());
    EXPECT_EQ(next(0), "job+page");
    EXPECT_EQ(next(1), "row0");
    EXPECT_EQ(next(2), "");
    EXPECT_EQ(next(3), "closing");
  }
  std::vector<std::uint8_t> last(8);
  // read_last fills a buffer of largest_chunk bytes, and only the first seven, the length of
  // closing, are compared.
  ASSERT_TRUE(file.read_last(last.data()));
  EXPECT_EQ(std::string(last.begin(), last.begin() + 7), "closing");
  file.clear();
  EXPECT_FALSE(file.has_table());
  EXPECT_FALSE(file.is_open());
}

TEST_F(CopyFileTest, ReplacesAnOldFileButNeverFollowsALink) {
  test_support::write_file(dir / "zarvo.cpy", "old content, longer");
  ASSERT_TRUE(file.start(path.c_str(), 1));
  record("new");
  file.close();
  // start truncates an existing file, so none of the longer old content is left behind the shorter
  // new recording.
  EXPECT_EQ(test_support::read_file(dir / "zarvo.cpy"), "new");
  file.clear();

  std::filesystem::remove(dir / "zarvo.cpy");
  test_support::write_file(dir / "target", "keep");
  std::filesystem::create_symlink(dir / "target", dir / "zarvo.cpy");
  // When the path is a symbolic link, start fails and builds no table, and the file the link
  // points to keeps its content.
  EXPECT_FALSE(file.start(path.c_str(), 1));
  EXPECT_FALSE(file.has_table());
  EXPECT_EQ(test_support::read_file(dir / "target"), "keep");
}

TEST_F(CopyFileTest, AFileThatNoLongerHoldsTheRecordingIsNotReplayed) {
  ASSERT_TRUE(file.start(path.c_str(), 1));
  record("abcdef");
  file.close();
  // Once the file is shorter than what was recorded, or has been removed, open_for_replay fails
  // and leaves nothing open.
  test_support::write_file(dir / "zarvo.cpy", "abc");
  EXPECT_FALSE(file.open_for_replay());
  std::filesystem::remove(dir / "zarvo.cpy");
  EXPECT_FALSE(file.open_for_replay());
  EXPECT_FALSE(file.is_open());
}

// A pipe in the copy file's place is refused, when the recording starts and when it is replayed,
// instead of taking the data and blocking once it is full or waiting for a writer.
TEST_F(CopyFileTest, APipeInTheFilesPlaceIsNeitherRecordedIntoNorReplayed) {
  {
    // HeldPipe puts a named pipe at the path for the length of this block; still_there shows that
    // start neither removed nor replaced it.
    test_support::HeldPipe pipe(dir / "zarvo.cpy");
    EXPECT_FALSE(file.start(path.c_str(), 1));
    EXPECT_FALSE(file.has_table());
    EXPECT_TRUE(pipe.still_there());
  }
  std::filesystem::remove(dir / "zarvo.cpy");
  ASSERT_TRUE(file.start(path.c_str(), 1));  // a page that wrote nothing: an empty recording
  file.close();
  std::filesystem::remove(dir / "zarvo.cpy");
  test_support::HeldPipe pipe(dir / "zarvo.cpy");
  EXPECT_FALSE(file.open_for_replay());
  EXPECT_FALSE(file.is_open());
}

TEST_F(CopyFileTest, BoundariesBeyondTheTableGoIntoTheLastChunk) {
  // Fifteen boundaries with only 10 chunks: chunks 0 to 8 get one x each and the last chunk, 9,
  // collects the other six, as chunk_size(9) of 6 shows.
  ASSERT_TRUE(file.start(path.c_str(), 0));  // 10 chunks
  for (int i = 0; i < 15; ++i) {
    record("x");
    file.boundary();
  }
  file.close();
  ASSERT_TRUE(file.open_for_replay());
  EXPECT_EQ(file.last_chunk(), 9);
  EXPECT_EQ(file.chunk_size(9), 6);
}

}  // namespace
