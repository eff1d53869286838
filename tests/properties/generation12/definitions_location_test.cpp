// The generation-12 driver keeps its advanced definitions file in the user's temporary folder and
// never reaches it through a link.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "properties/definitions_file.h"
#include "test_support/held_pipe.h"
#include "test_support/temp_dir.h"
#include "win/control.h"
#include "win/wcrt.h"

namespace {

using test_support::read_file;
using test_support::TempDir;
using test_support::wide;
using test_support::write_file;
namespace fs = std::filesystem;

// Each test points the temporary folder at its own TempDir; the definitions state is reset before
// and after, so no path or text carries over between tests.
class TemporaryFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    reset_definitions_state();
    // The trailing "/" matches the folder string the driver keeps, which definitions_folder is
    // compared with.
    zwin::control::set_temp_path(wide(temp_.path()) + u"/");
    ASSERT_TRUE(LocateDefinitions());
  }
  void TearDown() override { reset_definitions_state(); }
  fs::path file() const { return temp_.path() / "zarvo100.px_"; }

  TempDir temp_;
};

TEST_F(TemporaryFolderTest, TheFileLiesInTheTemporaryFolder) {
  EXPECT_EQ(zwin::to_utf8(definitions_folder), temp_.path().string() + "/");
  EXPECT_EQ(zwin::to_utf8(definitions_path), file().string());
  EXPECT_EQ(LoadDefinitions(), DefinitionsStatus::missing);
  ASSERT_TRUE(WriteDefaultDefinitions());
  EXPECT_EQ(LoadDefinitions(), DefinitionsStatus::valid);
}

// The valid file is moved away and a link to it put in its place.
TEST_F(TemporaryFolderTest, ALinkInThePlaceOfTheFileIsNeitherReadNorWrittenThrough) {
  fs::path elsewhere = temp_.path() / "elsewhere";
  ASSERT_TRUE(WriteDefaultDefinitions());
  fs::rename(file(), elsewhere);
  const std::string valid = read_file(elsewhere);
  fs::create_symlink(elsewhere, file());

  // The link is not followed: reading treats the file as missing.
  EXPECT_EQ(LoadDefinitions(), DefinitionsStatus::missing);
  StorePaperTuning(0, 360.0, 0, 2, 0, {1, 2, 3, 4, 1, 5, 2, 1});
  // Writing replaces the link itself with a plain file and leaves the file it pointed to
  // unchanged.
  EXPECT_TRUE(WriteDefinitionsFromBlocks());
  EXPECT_FALSE(fs::is_symlink(file()));
  EXPECT_NE(read_file(file()), valid);
  EXPECT_EQ(read_file(elsewhere), valid);
}

TEST_F(TemporaryFolderTest, APipeInThePlaceOfTheFileIsMissing) {
  test_support::HeldPipe pipe(file());
  EXPECT_EQ(LoadDefinitions(), DefinitionsStatus::missing);
}

// An empty override leaves the folder to GetTempPathW, compared character for character.
TEST_F(TemporaryFolderTest, WithoutAnOverrideTheFolderIsTheUsersOwn) {
  zwin::control::set_temp_path(u"");
  ASSERT_TRUE(LocateDefinitions());
  WCHAR expected[2048];
  ASSERT_GT(GetTempPathW(2048, expected), 0u);
  EXPECT_EQ(std::u16string(definitions_folder), std::u16string(expected));
}

}  // namespace
