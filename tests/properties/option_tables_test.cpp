// The option tables and paper lists shared by the dialogs and the plot device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/option_tables.h"

namespace {

// A comparable copy of one table row, so whole tables can be checked with one EXPECT_EQ.
struct Row {
  std::u16string name;
  int code;
  bool operator==(const Row&) const = default;
};

// Copies the option_row_count rows before the table's empty end row.
std::vector<Row> rows_of(const OptionRow* table) {
  std::vector<Row> rows;
  for (int i = 0; i < option_row_count(table); ++i) rows.push_back({table[i].name, table[i].code});
  return rows;
}

TEST(OptionTables, EnglishNamesAndCodes) {
  OptionTables t = option_tables();
  // Each gamma's code is its value times 100.
  EXPECT_EQ(rows_of(t.gamma), (std::vector<Row>{{u"1.5", 150}, {u"1.8", 180}, {u"2.2", 220}}));
  // The two color corrections have codes 0 and 2; no row has code 1.
  EXPECT_EQ(rows_of(t.color_correction), (std::vector<Row>{{u"Photo-realistic", 0}, {u"Vivid", 2}}));
  EXPECT_EQ(rows_of(t.cut_method), (std::vector<Row>{{u"Standard", 0}, {u"Thin Paper", 1},
                                                     {u"Thick Paper, Fast", 2}, {u"Thick Paper, Slow", 3}}));
  EXPECT_EQ(rows_of(t.platen_gap), (std::vector<Row>{{u"Auto", 0}, {u"Wider", 1}, {u"Wide", 2}, {u"Standard", 3},
                                                     {u"Narrow", 4}}));
  EXPECT_EQ(rows_of(t.eject_roller), (std::vector<Row>{{u"Auto", 0}, {u"Starwheel-Sheet", 1},
                                                       {u"Starwheel-Roll Curled", 2}, {u"No Roller-Roll Normal", 3}}));
}

// The photo black list is the matte black list, with the same codes, followed by three papers with
// codes 8 to 10.
TEST(OptionTables, PaperListsRepeatTheMatteBlackPapersInThePhotoBlackList) {
  const std::vector<Row> matte = {{u"Plain Paper", 0},
                                  {u"Plain Paper (line drawing)", 1},
                                  {u"Plain Paper (draft)", 2},
                                  {u"Tracing Paper", 3},
                                  {u"Photo Quality Ink Jet Paper", 4},
                                  {u"Enhanced Matte Paper", 5},
                                  {u"Archival Matte Paper", 6},
                                  {u"Singleweight Matte Paper", 7}};
  std::vector<Row> photo = matte;
  photo.push_back({u"Premium Luster Photo Paper (260)", 8});
  photo.push_back({u"Premium Glossy Photo Paper (250)", 9});
  photo.push_back({u"Premium Semigloss Photo Paper (250)", 10});
  OptionTables t = option_tables();
  EXPECT_EQ(rows_of(t.matte_black_papers), matte);
  EXPECT_EQ(rows_of(t.photo_black_papers), photo);
}

// Each known language must give all seven tables; an unknown code gives no tables at all.
TEST(OptionTables, EveryLanguageEndsEachTableWithAZeroFilledEmptyRow) {
  for (const char16_t* language : {u"en", u"fr", u"ge", u"it", u"sp", u"sc", u"tc"}) {
    std::optional<OptionTables> t = option_tables_for_language(language);
    ASSERT_TRUE(t.has_value());
    for (const OptionRow* table : {t->gamma, t->color_correction, t->cut_method, t->platen_gap, t->eject_roller,
                                   t->matte_black_papers, t->photo_black_papers}) {
      // table[count] is the end row itself, whose whole name buffer must be zero; each row before
      // it must also end its name with a zero in the last slot, so a name that fills the buffer
      // still ends.
      const OptionRow& end = table[option_row_count(table)];
      for (WCHAR c : end.name) EXPECT_EQ(c, 0);
      for (int i = 0; i < option_row_count(table); ++i)
        EXPECT_EQ(table[i].name[option_name_size - 1], 0) << "row " << i;
    }
  }
  EXPECT_FALSE(option_tables_for_language(u"xx").has_value());
}

// Index 1 reads the second row.
TEST(OptionTables, AnIndexOutsideTheTableReadsNoRow) {
  const OptionRow* gamma = option_tables().gamma;
  EXPECT_EQ(option_code(gamma, 1), 180);
  // Below zero, at the row count, or far past it, no row is read, and option_code falls back to
  // the first row's code, 150.
  for (int index : {-1, 3, 1000000}) {
    EXPECT_EQ(option_row(gamma, index), nullptr) << index;
    EXPECT_EQ(option_code(gamma, index), 150) << index;
  }
}

}  // namespace
