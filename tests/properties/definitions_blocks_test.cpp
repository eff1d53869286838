// The 38 in-memory blocks: addressing by resolution, cartridge and list index, storing and loading
// values, splitting a document, and the defaults table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "definitions_fixture.h"

namespace {

using definitions_test::DefinitionsTest;
using definitions_test::golden_document;
using definitions_test::replace_after;

// One expected addressing result per combination of resolution, photo black value and list index.
struct Address {
  double resolution;
  int photo_black;
  int list_index;
  int row;       // PaperRowIndex, -1 for none
  int slot;      // section of the block, -1 for no block
  int paper;     // paper number of the block
};

// At 360 dpi, the 8 matte indexes take rows 0 to 7 and papers 1 to 8, and the 11 photo indexes
// take rows 8 to 18 and papers 9 to 19. 720 dpi adds 32 to the row. Photo black 5 counts as photo:
// index 3 gives row 40 + 3 = 43 and paper 12.
const Address addresses[] = {
    {360.0, 0, 0, 0, 0, 1},     {360.0, 0, 7, 7, 0, 8},     {360.0, 1, 0, 8, 0, 9},
    {360.0, 1, 10, 18, 0, 19},  {720.0, 0, 0, 32, 1, 1},    {720.0, 0, 7, 39, 1, 8},
    {720.0, 1, 0, 40, 1, 9},    {720.0, 1, 10, 50, 1, 19},  {720.0, 5, 3, 43, 1, 12},
    // Any other resolution counts as 360 dpi for the row and addresses no block.
    {300.0, 0, 2, 2, -1, 0},    {300.0, 1, 2, 10, -1, 0},   {720.5, 1, 2, 10, -1, 0},
    // Indexes outside the list address neither a row nor a block.
    {360.0, 0, 8, -1, -1, 0},   {720.0, 1, 11, -1, -1, 0},  {360.0, 0, -1, -1, -1, 0},
    {720.0, 1, 1000000, -1, -1, 0},
};

TEST_F(DefinitionsTest, RowsAndBlocksAreAddressedByResolutionCartridgeAndIndex) {
  for (const Address& a : addresses) {
    SCOPED_TRACE(testing::Message() << a.resolution << " dpi, photo " << a.photo_black << ", index " << a.list_index);
    EXPECT_EQ(PaperRowIndex(a.list_index, a.resolution, a.photo_black), a.row);
    // A valid address must point into paper_blocks itself, not into a copy, so equality of the
    // pointers is the check.
    char* block = PaperBlockBuffer(a.resolution, a.photo_black, a.list_index);
    if (a.slot < 0)
      EXPECT_EQ(block, nullptr);
    else
      EXPECT_EQ(block, paper_blocks[a.slot][a.paper - 1]);
  }
}

TEST_F(DefinitionsTest, DefaultRowsGiveEachPaperItsThicknessAndTheRestIsZero) {
  const int thickness[19] = {1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 2, 2, 1, 3, 3, 3};
  for (int row = 0; row < tuning_row_count; ++row) {
    // Each section spans 32 rows, but only the first 19 correspond to papers; rows 19 to 31 of
    // each section are all zero.
    int paper = row % 32;
    PaperTuning expected{};
    // The defaults are gamma 1 and bothway 1, with paper thickness as the eighth field.
    if (paper < 19) expected = {1, 1, 0, 0, 0, 0, 0, thickness[paper], 0, 0};
    ASSERT_NE(DefaultTuningRow(row), nullptr);
    EXPECT_EQ(*DefaultTuningRow(row), expected) << "row " << row;
  }
  EXPECT_EQ(DefaultTuningRow(-1), nullptr);
  EXPECT_EQ(DefaultTuningRow(tuning_row_count), nullptr);
}

TEST_F(DefinitionsTest, StoredValuesLoadBackIntoTheReceivingVariables) {
  // Index 4 with photo black at 720 dpi is paper 9 + 4 = 13 of the 720 section.
  StorePaperTuning(4, 720.0, 1, 2, 0, {-50, 50, 70, 4, 3, 15, 4, 3});
  // The nines are overwritten on a successful load, which proves that the load filled these
  // variables.
  int gamma = 9, bothway = 9;
  PaperConfigTuning config{};
  EXPECT_EQ(LoadPaperTuning(4, 720.0, 1, gamma, bothway, config), 1);
  EXPECT_EQ(gamma, 2);
  EXPECT_EQ(bothway, 0);
  EXPECT_EQ(config, (PaperConfigTuning{-50, 50, 70, 4, 3, 15, 4, 3}));
  // The other cartridge's and the other resolution's blocks of the same index are untouched.
  EXPECT_STREQ(PaperBlockBuffer(720.0, 0, 4), "");
  EXPECT_STREQ(PaperBlockBuffer(360.0, 1, 4), "");
}

// 300 dpi, index 8 of the 8-entry matte list, and index -1 each address no block, so the rebuilt
// document must equal the golden one.
TEST_F(DefinitionsTest, AnAddressWithoutABlockStoresNothingAndLoadsNothing) {
  SplitDefinitions(golden_document().c_str());
  StorePaperTuning(2, 300.0, 0, 2, 0, {7, 7, 7, 7, 7, 7, 7, 7});
  StorePaperTuning(8, 360.0, 0, 2, 0, {7, 7, 7, 7, 7, 7, 7, 7});
  StorePaperTuning(-1, 720.0, 1, 2, 0, {7, 7, 7, 7, 7, 7, 7, 7});
  build_document_from_blocks();
  EXPECT_EQ(std::string(definitions_text), golden_document());

  int gamma = 5, bothway = 6;
  PaperConfigTuning config{1, 2, 3, 4, 5, 6, 7, 8};
  // A failing load returns 0 and leaves all three receiving variables exactly as they were.
  EXPECT_EQ(LoadPaperTuning(11, 360.0, 1, gamma, bothway, config), 0);
  EXPECT_EQ(LoadPaperTuning(0, 300.0, 0, gamma, bothway, config), 0);
  EXPECT_EQ(gamma, 5);
  EXPECT_EQ(bothway, 6);
  EXPECT_EQ(config, (PaperConfigTuning{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(DefinitionsTest, SplittingKeepsTheExactTextBetweenThePaperTags) {
  // Paper 17 is index 8 of the photo list at 360 dpi; its block must keep the inserted CR, space
  // and tab, and the closing indentation, verbatim.
  std::string document = replace_after(golden_document(), "<paper17>", "\n      <gamma>", "\r\n \t<gamma>");
  SplitDefinitions(document.c_str());
  EXPECT_STREQ(PaperBlockBuffer(360.0, 1, 8),
               "\r\n \t<gamma>1</gamma><bothway>1</bothway><inkdensity>0</inkdensity><delaytime>0</delaytime>"
               "<feedoffset>0</feedoffset><vacuum>0</vacuum><adjustmode>0</adjustmode><paperthick>3</paperthick>"
               "<gap>0</gap><roller>0</roller>\n    ");
  PaperTuning values{};
  for (int slot = 0; slot < 2; ++slot)
    for (int p = 0; p < paper_number_count; ++p)
      EXPECT_EQ(ParsePaperTuning(paper_blocks[slot][p], values), 1) << slot << " " << p;
}

TEST_F(DefinitionsTest, APaperTheDocumentLacksKeepsItsPreviousBlock) {
  // A 720 paper whose tag is damaged keeps its earlier block, while the same index at 360 dpi is
  // still replaced. Splitting therefore works paper by paper and does not refuse the whole
  // document.
  std::strcpy(PaperBlockBuffer(720.0, 0, 4), "before");
  std::strcpy(PaperBlockBuffer(360.0, 0, 4), "before");
  SplitDefinitions(replace_after(golden_document(), "<dpi720>", "<paper05>", "<paperXX>").c_str());
  EXPECT_STREQ(PaperBlockBuffer(720.0, 0, 4), "before");
  EXPECT_STRNE(PaperBlockBuffer(360.0, 0, 4), "before");
}

TEST_F(DefinitionsTest, BlocksThatDoNotParseAreWrittenWithThePapersDefaults) {
  // Straight after loading the blocks are empty; writing from them still gives a valid document.
  build_document_from_blocks();
  EXPECT_EQ(std::string(definitions_text), golden_document());
  // Photo index 9 at 720 dpi is paper 18. Only gamma and bothway are present, so those two take
  // the stored values and the rest come from the paper's defaults.
  std::strcpy(PaperBlockBuffer(720.0, 1, 9), "<gamma>2</gamma><bothway>0</bothway>");
  build_document_from_blocks();
  EXPECT_EQ(std::string(definitions_text),
            replace_after(golden_document(), "<dpi720>", "<paper18>\n      <gamma>1</gamma><bothway>1</bothway>",
                          "<paper18>\n      <gamma>2</gamma><bothway>0</bothway>"));
}

}  // namespace
