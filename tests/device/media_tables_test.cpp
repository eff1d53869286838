// Media sources, size names, the geometry the job record gets and the paper-type rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "device/media_size_names.h"
#include "device/media_tables.h"
#include "test_support/temp_dir.h"
#include "win/wcrt.h"

namespace {

namespace fs = std::filesystem;

// media_source_of matches only the exact texts P0 to P4; a lower-case letter, a trailing space, an
// unknown number, the empty string and null all give Roll.
TEST(MediaTables, SourceTextsAreExactAndAnythingElseIsRoll) {
  const struct {
    const char16_t* text;
    MediaSource source;
  } cases[] = {{u"P0", Roll}, {u"P1", SaveRoll}, {u"P2", RollBorderless}, {u"P3", ManualFeed},
               {u"P4", PaperTray}, {u"p2", Roll}, {u"P5", Roll}, {u"P2 ", Roll}, {u"", Roll}};
  for (const auto& c : cases) EXPECT_EQ(media_source_of(c.text), c.source) << std::string(c.text, c.text + 2);
  EXPECT_EQ(media_source_of(nullptr), Roll);
}

// find_media_index returns true and writes the index only on a match; with no match the caller's
// index is left as it was, which is why index starts at 99. A name beginning with User- takes the
// list's UserDefined index, which is 12 on Roll, 8 on SaveRoll and 10 on RollBorderless, while
// lower-case user-1 does not match.
TEST(MediaTables, SizeNamesMatchByPrefixAndUserNamesAreUserDefined) {
  const struct {
    int source;
    const char16_t* name;
    int index;  // -1: no match, the index stays
  } cases[] = {
      {Roll, u"User-1", 12},
      {SaveRoll, u"User-xyz", 8},
      {RollBorderless, u"User-", 10},
      {Roll, u"A4_Roll_Paper_Portrait", 1},
      {Roll, u"A4_Roll_Paper_Portrait_extra", 1},
      {SaveRoll, u"A4_Roll_Paper_Portrait", -1},
      {PaperTray, u"ARCH_B_Paper_Tray", 7},
      {ManualFeed, u"UserDefined", 8},
      {Roll, u"user-1", -1},
      {Roll, u"A4_Roll", -1},
  };
  // A4_Roll_Paper_Portrait_extra still finds index 1 because the list name is its prefix, but
  // A4_Roll, which is shorter than any list name, finds nothing, and the same portrait name is
  // absent from the SaveRoll list.
  for (const auto& c : cases) {
    // The trace turns each name into text one character at a time, which is enough for these ASCII
    // names.
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    int index = 99;
    EXPECT_EQ(find_media_index(c.source, c.name, index), c.index >= 0);
    EXPECT_EQ(index, c.index >= 0 ? c.index : 99);
  }
}

// For every source, the names list and the geometry table have the same length and both end with
// UserDefined, whose paper size code is 256.
TEST(MediaTables, EveryListEndsWithUserDefinedAndMatchesItsGeometryTable) {
  for (int source = 0; source < media_source_count; ++source) {
    const auto names = media_size_names(source);
    const auto rows = media_geometry_table(source);
    ASSERT_EQ(names.size(), rows.size());
    EXPECT_EQ(std::u16string(names.back()), u"UserDefined");
    EXPECT_EQ(std::u16string(rows.back().name), u"UserDefined");
    EXPECT_EQ(rows.back().code, 256);
  }
  EXPECT_EQ(media_geometry_table(ManualFeed)[0].printable_height, 3720);
  EXPECT_EQ(std::u16string(media_geometry_table(PaperTray)[4].name), u"ANSI B Paper Tray");
}

// One expected record: the MediaGeometry input, followed by the values write_media_geometry must
// leave in JobParameters.
struct GeometryCase {
  const char* name;
  MediaGeometry media;
  int paper_width, paper_height, printable_width, printable_height, top, bottom, code;
  std::uint32_t flags;
  int source_code;
};

TEST(MediaTables, GeometryOfTableRowsAndUserDefinedSizes) {
  // Expected sizes scale with the resolution: A4 at 720 dpi is twice its size at 360, and its
  // printable width is the paper width less 168 at 720 and less 84 at 360. For the user roll, 100
  // mm at 360 dpi is 100 / 25.4 × 360, about 1417.3, which gives the 1417 printable dots.
  const GeometryCase cases[] = {
      {"A4 portrait roll at 720", {Roll, 1, 720, 0, 0, false}, 5952, 8418, 5784, 8250, 84, 0, 9, 0x80000000u, 530},
      {"A4 portrait roll at 360", {Roll, 1, 360, 0, 0, true}, 2976, 4209, 2892, 4125, 42, 0, 9, 0x80000020u, 530},
      {"user manual feed at 360", {ManualFeed, 8, 360, 200.0f, 300.0f, true}, 2918, 4491, 2834, 4251, 42, 0, 256,
       0x80000010u, 4},
      {"user borderless at 720", {RollBorderless, 10, 720, 100.0f, 100.0f, false}, 2666, 2834, 2834, 2834, 0, 84,
       256, 0x80000401u, 256},
      {"user roll at 360", {Roll, 12, 360, 100.0f, 100.0f, false}, 1501, 1501, 1417, 1417, 42, 0, 256, 0x80000000u,
       530},
      {"user save roll at 720", {SaveRoll, 8, 720, 100.0f, 100.0f, true}, 3002, 2834, 2834, 2834, 0, 0, 256,
       0x80000821u, 256},
      {"user paper tray at 720", {PaperTray, 8, 720, 100.0f, 100.0f, false}, 3002, 3314, 2834, 2834, 84, 0, 256,
       0x80000010u, 7},
      {"save roll A2 at 360", {SaveRoll, 3, 360, 0, 0, false}, 5953, 8419, 5869, 8419, 0, 0, 257, 0x80000801u, 256},
      // A media index left from another source's longer list falls back to the first row.
      {"index 12 on save roll", {SaveRoll, 12, 360, 0, 0, false}, 3060, 3960, 2976, 3960, 0, 0, 1, 0x80000801u, 256},
      {"negative index", {Roll, -1, 360, 0, 0, false}, 3060, 3960, 2976, 3876, 42, 0, 1, 0x80000000u, 530},
      // A source outside the five reads as Roll.
      {"source 7", {7, 0, 360, 0, 0, false}, 3060, 3960, 2976, 3876, 42, 0, 1, 0x80000000u, 530},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JobParameters job;
    // write_media_geometry fills a fresh JobParameters; in every case the printable width and
    // height must also appear in their _again copies, and value_34 must stay 0.
    write_media_geometry(c.media, job);
    EXPECT_EQ(job.paper_width, c.paper_width);
    EXPECT_EQ(job.paper_height, c.paper_height);
    EXPECT_EQ(job.printable_width, c.printable_width);
    EXPECT_EQ(job.printable_width_again, c.printable_width);
    EXPECT_EQ(job.printable_height, c.printable_height);
    EXPECT_EQ(job.printable_height_again, c.printable_height);
    EXPECT_EQ(job.value_34, 0);
    EXPECT_EQ(job.top_margin, c.top);
    EXPECT_EQ(job.bottom_margin, c.bottom);
    EXPECT_EQ(job.paper_size_code, c.code);
    EXPECT_EQ(static_cast<std::uint32_t>(job.source_flags), c.flags);
    EXPECT_EQ(job.source_code, c.source_code);
  }
}

// At a resolution of 100, which is neither 360 nor 720, the paper width and margins keep their
// earlier values and the printable height reads 0, yet the size code, flags and source code are
// still written.
TEST(MediaTables, OtherResolutionsWriteNoSizesOrMarginsButTheCodes) {
  JobParameters job;
  job.paper_width = job.top_margin = job.bottom_margin = -7;
  write_media_geometry({RollBorderless, 2, 100, 50.0f, 50.0f, true}, job);
  EXPECT_EQ(job.paper_width, -7);
  EXPECT_EQ(job.printable_height, 0);
  EXPECT_EQ(job.top_margin, -7);
  EXPECT_EQ(job.bottom_margin, -7);
  EXPECT_EQ(job.paper_size_code, 256);
  EXPECT_EQ(static_cast<std::uint32_t>(job.source_flags), 0x80000421u);
  EXPECT_EQ(job.source_code, 256);
}

struct PaperCase {
  bool color8;
  bool quality;
  int row;
  PaperTypeRow expected;
};

// paper_type_row picks a table by color8 and quality: false and true is table A, true and true
// table B, false and false table C, true and false table D. Row 16 is one past the 16 rows of the
// color8-false tables and -2 is negative, so both fall back to row 0.
TEST(MediaTables, PaperTypeRows) {
  const PaperCase cases[] = {
      // Plain Paper, table A at 360 and 720.
      {false, true, 0, {0, 1, 7, 1, 1, 360, 360, 720, 360, 3, 2, 2, 1024, 1, 100, 0, 0}},
      {false, true, 1, {0, 1, 7, 1, 1, 720, 720, 720, 720, 3, 2, 2, 1024, 1, 100, 0, 0}},
      // Plain Paper, table D; draft plain paper, table C.
      {true, false, 0, {0, 1, 7, 9, 0, 360, 360, 360, 360, 1, 2, 0, 1024, 1, 100, 0, 0}},
      {false, false, 4, {0, 1, 7, 1, 0, 360, 360, 360, 360, 0, 1, 0, 1024, 1, 100, 0, 0}},
      // Enhanced Matte Paper in tables A, B and D.
      {false, true, 10, {0, 306, 7, 1, 1, 360, 360, 360, 720, 3, 2, 2, 1024, 2, 100, 0, 0}},
      {true, true, 10, {0, 306, 7, 9, 9, 360, 360, 720, 360, 3, 2, 2, 1024, 2, 100, 0, 0}},
      {true, false, 10, {0, 306, 7, 9, 0, 360, 360, 720, 720, 3, 2, 0, 1024, 2, 100, 0, 0}},
      // Premium Semigloss Photo Paper at 720, table B.
      {true, true, 21, {0, 308, 7, 9, 9, 720, 720, 720, 720, 3, 2, 2, 1024, 3, 100, 0, 0}},
      // Rows outside the table fall back to the first row.
      {false, true, 16, {0, 1, 7, 1, 1, 360, 360, 720, 360, 3, 2, 2, 1024, 1, 100, 0, 0}},
      {true, false, -2, {0, 1, 7, 9, 0, 360, 360, 360, 360, 1, 2, 0, 1024, 1, 100, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.color8 << c.quality << " row " << c.row);
    EXPECT_EQ(paper_type_row(c.color8, c.quality, c.row), c.expected);
  }
  // Tables for color8 false have 16 rows and tables for color8 true have 22, so row 21 is the last
  // valid row in the color8 tables.
  EXPECT_EQ(paper_type_row_count(false), 16);
  EXPECT_EQ(paper_type_row_count(true), 22);
}

}  // namespace

namespace {

// The size keys of each media source ("P0".."P4") of a DRC file, in file order.
std::vector<std::vector<std::u16string>> drc_size_keys(const std::string& text) {
  std::vector<std::vector<std::u16string>> keys;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // A line that starts with four spaces and P and also holds a brace begins the next source's
    // list of keys.
    if (line.rfind("    P", 0) == 0 && line.find('{') != std::string::npos) keys.emplace_back();
    std::size_t at = line.find(" = mm,");
    // The key is the text from column 8 up to the " = mm," marker, so a key line must have eight
    // characters of indentation before the name.
    if (at != std::string::npos) keys.back().push_back(zwin::from_utf8(line.substr(8, at - 8)));
  }
  return keys;
}

}  // namespace

// The device finds the selected size by its name, so every language's lists must name exactly the
// sizes of that language's DRC files, in order, with "UserDefined" last.
TEST(MediaTables, EveryLanguagesListsNameTheSizesOfItsDrcFiles) {
  // For each language, every .DRC file in resources/<code> must list the same names as the
  // device's five lists, source by source and in order.
  for (const LanguageRow<MediaSizeNames>& language : media_size_name_languages) {
    const MediaSizeNames& n = language.texts;
    std::vector<std::span<const WCHAR* const>> lists = {n.roll, n.save_roll, n.borderless, n.manual_feed, n.paper_tray};
    fs::path folder = test_support::source_path("resources/" + zwin::to_utf8(std::u16string(language.code)));
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() != ".DRC") continue;
      SCOPED_TRACE(entry.path().string());
      ++files;
      auto keys = drc_size_keys(test_support::read_file(entry.path()));
      ASSERT_EQ(keys.size(), lists.size());
      for (std::size_t s = 0; s < lists.size(); ++s) {
        std::vector<std::u16string> names(lists[s].begin(), lists[s].end());
        // UserDefined is appended because the DRC keys do not include it, while every device list
        // ends with it.
        keys[s].push_back(u"UserDefined");
        EXPECT_EQ(keys[s], names) << "source " << s;
      }
    }
    // Without this check, a language folder with no DRC files would pass without checking
    // anything.
    EXPECT_GT(files, 0);
  }
}
