// The document format: the default document, validation, field texts, the tag scanner and the
// canonical form the writer gives any valid document.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "definitions_fixture.h"

namespace {

using definitions_test::DefinitionsTest;
using definitions_test::golden_document;
using definitions_test::replace_after;
using definitions_test::replace_all;

TEST_F(DefinitionsTest, DefaultDocumentMatchesTheGoldenFileByteForByte) {
  std::string golden = golden_document();
  // These size and line-count checks guard the golden text itself before it is compared against.
  ASSERT_EQ(golden.size(), 9487u);
  ASSERT_EQ(std::count(golden.begin(), golden.end(), '\n'), 120);
  build_default_document();
  EXPECT_EQ(std::string(definitions_text), golden);
}

struct ValidationCase {
  const char* name;
  std::string document;
  int valid;
};

std::vector<ValidationCase> validation_cases() {
  const std::string golden = golden_document();
  // The sections are cut from their indented opening tags up to the next section or the root's
  // closing tag, so they can be reordered or moved whole.
  const std::string dpi360 = golden.substr(golden.find("  <dpi360>"), golden.find("  <dpi720>") - golden.find("  <dpi360>"));
  const std::string dpi720 = golden.substr(golden.find("  <dpi720>"), golden.find("</zarvo>") - golden.find("  <dpi720>"));
  const std::string padding(9000, ' ');
  return {
      {"default document", golden, 1},
      {"paper9 instead of paper09", replace_all(replace_all(golden, "<paper09>", "<paper9>"), "</paper09>", "</paper9>"), 0},
      {"missing closing root tag", replace_all(golden, "</zarvo>", ""), 0},
      {"missing opening root tag", replace_all(golden, "<zarvo>", ""), 0},
      {"sections swapped", "<zarvo>\n" + dpi720 + dpi360 + "</zarvo>\n", 1},
      {"sections outside the root pair", dpi360 + "<zarvo>\n</zarvo>\n" + dpi720, 1},
      {"one tag missing in one paper", replace_after(golden, "<dpi720>", "<paper05>", "<paperXX>"), 0},
      {"one field missing in one paper", replace_after(golden, "<paper14>", "<gap>0</gap>", ""), 0},
      {"section missing", "<zarvo>\n" + dpi360 + "</zarvo>\n", 0},
      {"CRLF line ends", replace_all(golden, "\n", "\r\n"), 1},
      {"fields reordered",
       replace_all(golden, "<gamma>1</gamma><bothway>1</bothway>", "<bothway>1</bothway><gamma>1</gamma>"), 1},
      {"value outside a dialog's range", replace_after(golden, "<paper03>", "<inkdensity>0", "<inkdensity>99"), 1},
      {"empty document", "", 0},
      // Working texts of validation: a paper's content holds 1,023 bytes, a section's 8,195.
      {"paper content too long", replace_after(golden, "<paper02>", "</roller>", "</roller>" + std::string(1000, ' ')), 0},
      {"section content too long", replace_after(golden, "<dpi720>", "</paper19>", "</paper19>" + padding), 0},
      {"document beyond the text buffer", golden + std::string(definitions_size_limit + 1 - golden.size(), ' '), 0},
      {"document filling the text buffer", golden + std::string(definitions_size_limit - golden.size(), ' '), 1},
  };
}

TEST_F(DefinitionsTest, ValidationTellsCompleteDocumentsFromDamagedOnes) {
  for (const ValidationCase& c : validation_cases())
    EXPECT_EQ(ValidateDefinitions(c.document.c_str()), c.valid) << c.name;
}

// Leading whitespace and a sign are taken, reading stops at the first non-digit, text with no
// digits gives 0, and overflow clamps to the int32 limits.
TEST_F(DefinitionsTest, FieldTextsParseLikeAtoiWithClampedRange) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  const Case cases[] = {{"", 0},   {" 7", 7},  {"7a", 7},        {"a", 0},
                        {"+5", 5}, {"01", 1},  {"-50", -50},     {"\n\t 12", 12},
                        {"2147483647", INT32_MAX}, {"2147483648", INT32_MAX}, {"-2147483648", INT32_MIN},
                        {"-99999999999999999999", INT32_MIN}};
  for (const Case& c : cases) {
    std::string block = std::string("<gamma>") + c.text +
                        "</gamma><bothway>1</bothway><inkdensity>0</inkdensity><delaytime>0</delaytime>"
                        "<feedoffset>0</feedoffset><vacuum>0</vacuum><adjustmode>0</adjustmode>"
                        "<paperthick>1</paperthick><gap>0</gap><roller>0</roller>";
    PaperTuning values{};
    ASSERT_EQ(ParsePaperTuning(block.c_str(), values), 1) << c.text;
    EXPECT_EQ(values.gamma, c.value) << '"' << c.text << '"';
  }
}

// Fields are taken in a fixed order, whatever their position in the text. Parsing stops at
// delaytime, which is missing, and returns 0. Gamma, bothway and inkdensity are set, while
// feedoffset and roller keep 15 and 20 although the text has them.
TEST_F(DefinitionsTest, AMissingFieldKeepsItAndTheLaterValuesUntouched) {
  const char* block = "<roller>3</roller><gamma>2</gamma><bothway>0</bothway><inkdensity>-7</inkdensity>"
                      "<feedoffset>9</feedoffset>";
  PaperTuning values = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  EXPECT_EQ(ParsePaperTuning(block, values), 0);
  EXPECT_EQ(values, (PaperTuning{2, 0, -7, 14, 15, 16, 17, 18, 19, 20}));
}

TEST_F(DefinitionsTest, ScannerTakesTheFirstOpenTagAndTheFirstCloseTagAfterIt) {
  const char* text = "x<a>one</a><a>two</a><b></b><c>open";
  std::size_t start = 0, end = 0;
  // An offset of 2 lies past the first "<a>", which begins at 1, so the second pair is found. A
  // start beyond the text's length returns -1 rather than reading on.
  ASSERT_EQ(FindTaggedText(text, "<a>", "</a>", 0, start, end), 0);
  EXPECT_EQ(std::string(text + start, end - start), "one");
  ASSERT_EQ(FindTaggedText(text, "<a>", "</a>", 2, start, end), 0);
  EXPECT_EQ(std::string(text + start, end - start), "two");
  ASSERT_EQ(FindTaggedText(text, "<b>", "</b>", 0, start, end), 0);
  EXPECT_EQ(start, end);
  EXPECT_EQ(FindTaggedText(text, "<c>", "</c>", 0, start, end), -1);
  EXPECT_EQ(FindTaggedText(text, "<d>", "</d>", 0, start, end), -1);
  EXPECT_EQ(FindTaggedText(text, "<a>", "</a>", std::strlen(text) + 5, start, end), -1);
}

TEST_F(DefinitionsTest, CopyKeepsTheDestinationWhenTheTagIsMissingOrTheContentDoesNotFit) {
  // A 4-byte destination holds at most 3 characters plus the terminator, so "long" cannot fit;
  // "abc" fits exactly.
  char destination[4] = "old";
  EXPECT_EQ(CopyTaggedText("<a>long</a>", "<a>", "</a>", 0, destination, sizeof destination), -1);
  EXPECT_STREQ(destination, "old");
  EXPECT_EQ(CopyTaggedText("<a>abc", "<a>", "</a>", 0, destination, sizeof destination), -1);
  EXPECT_STREQ(destination, "old");
  EXPECT_EQ(CopyTaggedText("<a>abc</a>", "<a>", "</a>", 0, destination, sizeof destination), 0);
  EXPECT_STREQ(destination, "abc");
}

TEST_F(DefinitionsTest, FormattedBlocksAreCanonicalAndAtMost312Bytes) {
  char block[formatted_block_size];
  FormatPaperTuning(block, sizeof block, {1, 1, 0, 0, 0, 0, 0, 2, 0, 0});
  EXPECT_STREQ(block,
               "<gamma>1</gamma><bothway>1</bothway><inkdensity>0</inkdensity><delaytime>0</delaytime>"
               "<feedoffset>0</feedoffset><vacuum>0</vacuum><adjustmode>0</adjustmode>"
               "<paperthick>2</paperthick><gap>0</gap><roller>0</roller>");
  // The canonical field order with single-digit values gives 212 bytes. Each INT32_MIN takes 11
  // characters instead of 1, so ten of them add 100 bytes, for 312.
  EXPECT_EQ(std::strlen(block), 212u);
  FormatPaperTuning(block, sizeof block, {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN,
                                          INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN});
  EXPECT_EQ(std::strlen(block), 312u);
}

// A valid file as a person might have edited it: CRLF and tab indentation, fields in another
// order with blanks and line ends between them, signs and leading zeros, text outside the tags,
// a repeated tag, the sections swapped and a value outside the dialogs' range.
std::string messy_document() {
  // The first gamma tag wins, so paper01 reads gamma 2 and bothway 0 despite the later "<gamma>1".
  // "-70 units" reads as -70.
  std::string golden = golden_document();
  std::string text = replace_all(golden, "\n", "\r\n");
  text = replace_all(text, "      <gamma>", "\t\t<gamma>");
  text = replace_after(text, "<paper01>",
                       "<gamma>1</gamma><bothway>1</bothway>",
                       "<bothway> +0</bothway>\r\n  <gamma>002</gamma> note <gamma>1</gamma>");
  text = replace_after(text, "<paper17>", "<inkdensity>0</inkdensity>", "<inkdensity>99</inkdensity>");
  text = replace_after(text, "<dpi720>", "<feedoffset>0</feedoffset>", "<feedoffset>-70 units</feedoffset>");
  std::size_t split = text.find("  <dpi720>");
  std::size_t end = text.find("</zarvo>");
  // The pieces are joined in this order: the head before the 360 section, the 720 section, the 360
  // section, then the root close and the trailer.
  return "comment\r\n" + text.substr(0, text.find("  <dpi360>")) + text.substr(split, end - split) +
         text.substr(text.find("  <dpi360>"), split - text.find("  <dpi360>")) + "</zarvo>\r\ntrailer";
}

TEST_F(DefinitionsTest, AMessyValidFileRoundTripsToTheCanonicalForm) {
  std::string messy = messy_document();
  ASSERT_EQ(ValidateDefinitions(messy.c_str()), 1);
  SplitDefinitions(messy.c_str());
  build_document_from_blocks();

  std::string expected = golden_document();
  // Only the values read from the messy file survive; spacing, comments, the repeated tag and the
  // section order all return to the golden layout.
  expected = replace_after(expected, "<paper01>", "<gamma>1</gamma><bothway>1</bothway>",
                           "<gamma>2</gamma><bothway>0</bothway>");
  expected = replace_after(expected, "<paper17>", "<inkdensity>0</inkdensity>", "<inkdensity>99</inkdensity>");
  expected = replace_after(expected, "<dpi720>", "<feedoffset>0</feedoffset>", "<feedoffset>-70</feedoffset>");
  EXPECT_EQ(std::string(definitions_text), expected);
}

TEST_F(DefinitionsTest, TheCanonicalFormIsAFixedPoint) {
  std::string messy = messy_document();
  SplitDefinitions(messy.c_str());
  build_document_from_blocks();
  std::string first = definitions_text;
  ASSERT_EQ(ValidateDefinitions(first.c_str()), 1);
  // The blocks left from the first pass are dropped, so the second build depends only on the first
  // build's text.
  reset_definitions_state();
  SplitDefinitions(first.c_str());
  build_document_from_blocks();
  EXPECT_EQ(std::string(definitions_text), first);
}

}  // namespace
