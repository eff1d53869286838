// The file of the generation-10 driver: where it lies, reading it at opening, and replacing it
// atomically.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "definitions_fixture.h"
#include "test_support/held_pipe.h"
#include "win/control.h"
#include "win/wcrt.h"

namespace {

using definitions_test::golden_document;
using definitions_test::replace_after;
using test_support::read_file;
using test_support::TempDir;
using test_support::wide;
using test_support::write_file;
namespace fs = std::filesystem;

// The driver lies in its own folder of a temporary folder; in the unit tests the driver's module
// is the test program, whose path the platform reports as the driver's.
class DefinitionsFileTest : public definitions_test::DefinitionsTest {
 protected:
  void SetUp() override {
    DefinitionsTest::SetUp();
    fs::create_directories(folder());
    zwin::control::set_executable_path(wide(folder() / "zarvo_qa100_en11_32_10.tvk"));
    ASSERT_TRUE(LocateDefinitions());
  }
  fs::path folder() const { return temp_.path() / "drivers"; }
  fs::path file() const { return folder() / "zarvo100.px_"; }

  TempDir temp_;
};

TEST_F(DefinitionsFileTest, TheFileLiesInTheDriversFolder) {
  EXPECT_EQ(zwin::to_utf8(definitions_folder), folder().string() + "/");
  EXPECT_EQ(zwin::to_utf8(definitions_path), file().string());
  EXPECT_EQ(std::u16string(definitions_file_name()), u"zarvo100.px_");
}

TEST_F(DefinitionsFileTest, AMissingFileIsReplacedByTheDefaultDocument) {
  EXPECT_EQ(LoadDefinitions(), DefinitionsStatus::missing);
  EXPECT_TRUE(WriteDefaultDefinitions());
  EXPECT_EQ(read_file(file()), golden_document());
  EXPECT_FALSE(fs::exists(file().string() + ".tmp"));
  reset_definitions_state();
  ASSERT_TRUE(LocateDefinitions());
  EXPECT_EQ(LoadDefinitions(), DefinitionsStatus::valid);
  EXPECT_EQ(std::string(definitions_text), golden_document());
}

TEST_F(DefinitionsFileTest, ReadingJudgesTheWholeFile) {
  struct Case {
    const char* name;
    std::string content;
    DefinitionsStatus status;
  };
  const std::string golden = golden_document();
  const Case cases[] = {
      {"valid", golden, DefinitionsStatus::valid},
      {"empty", "", DefinitionsStatus::invalid},
      {"damaged", replace_after(golden, "<dpi720>", "<paper11>", "<paper1>"), DefinitionsStatus::invalid},
      {"fills the buffer", golden + std::string(definitions_size_limit - golden.size(), '\n'), DefinitionsStatus::valid},
      // Too large to be read whole: refused, not cut to a prefix that would validate.
      {"one byte too large", golden + std::string(definitions_size_limit + 1 - golden.size(), '\n'),
       DefinitionsStatus::invalid},
  };
  for (const Case& c : cases) {
    write_file(file(), c.content);
    EXPECT_EQ(LoadDefinitions(), c.status) << c.name;
  }
}

// A pipe in the file's place is not waited on: it is read as a file that cannot be read, and the
// default document then takes its place.
TEST_F(DefinitionsFileTest, APipeInThePlaceOfTheFileIsMissing) {
  test_support::HeldPipe pipe(file());
  EXPECT_EQ(LoadDefinitions(), DefinitionsStatus::missing);
  EXPECT_TRUE(WriteDefaultDefinitions());
  EXPECT_EQ(read_file(file()), golden_document());
}

TEST_F(DefinitionsFileTest, OkWritesTheBlocksInCanonicalForm) {
  write_file(file(), golden_document());
  ASSERT_EQ(LoadDefinitions(), DefinitionsStatus::valid);
  SplitDefinitions(definitions_text);
  StorePaperTuning(2, 360.0, 0, 0, 0, {10, 20, 30, 1, 2, 3, 4, 3});
  EXPECT_TRUE(WriteDefinitionsFromBlocks());
  EXPECT_EQ(read_file(file()),
            replace_after(golden_document(), "<paper03>",
                          "<gamma>1</gamma><bothway>1</bothway><inkdensity>0</inkdensity><delaytime>0</delaytime>"
                          "<feedoffset>0</feedoffset><vacuum>0</vacuum><adjustmode>0</adjustmode>"
                          "<paperthick>1</paperthick><gap>0</gap><roller>0</roller>",
                          "<gamma>0</gamma><bothway>0</bothway><inkdensity>10</inkdensity><delaytime>20</delaytime>"
                          "<feedoffset>30</feedoffset><vacuum>1</vacuum><adjustmode>2</adjustmode>"
                          "<paperthick>3</paperthick><gap>4</gap><roller>3</roller>"));
}

TEST_F(DefinitionsFileTest, AFailedWriteLeavesTheOldFileWholeAndIsReported) {
  const std::string old_content = "the user's old file";
  write_file(file(), old_content);
  // The temporary file cannot be created: a folder stands in its place.
  fs::create_directories(file().string() + ".tmp/inside");
  EXPECT_FALSE(WriteDefaultDefinitions());
  EXPECT_EQ(read_file(file()), old_content);
  // The document was built all the same, so the blocks can still be split from it.
  EXPECT_EQ(std::string(definitions_text), golden_document());
}

TEST_F(DefinitionsFileTest, AFailedRenameLeavesNoTemporaryFileBehind) {
  // The file's own name is taken by a folder that is not empty, so the rename fails.
  fs::create_directories(file() / "inside");
  EXPECT_FALSE(WriteDefaultDefinitions());
  EXPECT_TRUE(fs::is_directory(file()));
  EXPECT_FALSE(fs::exists(file().string() + ".tmp"));
}

TEST_F(DefinitionsFileTest, ADriverFolderThatCannotBeSplitOffLocatesNothingAndWritesNothing) {
  // The run-time library's folder part holds 255 characters.
  fs::path deep = temp_.path() / std::string(200, 'd') / std::string(100, 'e');
  zwin::control::set_executable_path(wide(deep / "driver.tvk"));
  EXPECT_FALSE(LocateDefinitions());
  EXPECT_EQ(definitions_folder[0], u'\0');
  EXPECT_EQ(definitions_path[0], u'\0');
  EXPECT_EQ(LoadDefinitions(), DefinitionsStatus::missing);
  EXPECT_FALSE(WriteDefaultDefinitions());
}

}  // namespace
