// The property-file library: the text format, paths, property texts and compound texts.
#include <gtest/gtest.h>

#include "pm/pm.h"
#include "test_support/temp_dir.h"

namespace {

using test_support::TempDir;
using test_support::wide;
using test_support::write_file;

// Each test loads its text from dir/f.txt, passing a backslash as the last argument; property
// paths are written with backslashes too.
struct PropertyFileTest : testing::Test {
  TempDir dir;
  PM_Object file;
  void load(const std::string& text) {
    write_file(dir / "f.txt", text);
    ASSERT_TRUE(file.load(wide(dir / "f.txt").c_str(), PM_FILE_TYPE_TEXT, u"\\"));
  }
  // getPropertySize gives bytes, so the text holds size / 2 UTF-16 units. A negative size is shown
  // as "<absent>". Index -1 asks for the whole text; an index n asks for part n.
  std::u16string text(const WCHAR* path, int index = -1) {
    long size = file.getPropertySize(path, index);
    if (size < 0) return u"<absent>";
    std::u16string out(size / 2, u'\0');
    EXPECT_EQ(file.GetProperty(path, out.data(), size, index), size);
    return out;
  }
};

TEST_F(PropertyFileTest, NodesPropertiesAndTheirTexts) {
  load("# comment\n"
       "top {\n"
       "  first { descriptor = \"ZARVO\", \"QA \\\"100\\\"\"; plain = word }\n"
       "  second { }\n"
       "  \"spaced name\" = 1.5\n"
       "}\n");
  // The whole text keeps the quotes and escapes but not the space after the comma; index 1 is the
  // second quoted part with its escapes undone.
  EXPECT_EQ(text(u"\\top\\first\\descriptor"), u"\"ZARVO\",\"QA \\\"100\\\"\"");
  EXPECT_EQ(text(u"\\top\\first\\descriptor", 1), u"QA \"100\"");
  EXPECT_EQ(text(u"\\top\\first\\plain"), u"word");
  EXPECT_EQ(text(u"\\top\\spaced name"), u"1.5");
  EXPECT_EQ(text(u"\\top\\first\\descriptor", 2), u"<absent>");
  // Nodes, missing paths and an index past the last part all report a negative size.
  EXPECT_EQ(text(u"\\top\\first"), u"<absent>");  // a node has no text
  EXPECT_EQ(text(u"\\top\\missing"), u"<absent>");

  // Children of \top come in file order, with their type set through the reference; nextNode
  // returns null after the last one. A property path or a missing path gives no iterator.
  std::unique_ptr<PM_Iterator> it(file.newIterator(u"\\top", 1));
  ASSERT_TRUE(it);
  std::vector<std::pair<std::u16string, int>> seen;
  int type = 0;
  while (const WCHAR* name = it->nextNode(type)) seen.emplace_back(name, type);
  EXPECT_EQ(seen, (std::vector<std::pair<std::u16string, int>>{{u"first", PM_NODE}, {u"second", PM_NODE}, {u"spaced name", PM_TEXT_PROPERTY}}));
  EXPECT_EQ(file.newIterator(u"\\top\\spaced name", 1), nullptr);
  EXPECT_EQ(file.newIterator(u"\\nothing", 1), nullptr);
}

// The size argument is in bytes: 4 bytes copy two characters, "ab", and the third x is left
// untouched.
TEST_F(PropertyFileTest, GetPropertyCopiesNoMoreThanAsked) {
  load("p = abcdef\n");
  WCHAR buffer[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
  EXPECT_EQ(file.GetProperty(u"\\p", buffer, 4, -1), 4);
  EXPECT_EQ(std::u16string(buffer, 3), u"abx");
}

TEST_F(PropertyFileTest, SyntaxErrorsNameTheirLine) {
  struct Case {
    const char* text;
    const char16_t* what;
  } cases[] = {
      {"a {\n b = 1\n", u"line 3: missing '}'"},
      {"a = 1\n}\n", u"line 2: unexpected '}'"},
      {"a =\n", u"line 2: expected a value"},
      {"a b\n", u"line 1: expected '{' or '='"},
      {"a = \"open\nb = 1\n", u"line 1: unterminated string"},
      {"= 1\n", u"line 1: expected a name"},
  };
  for (const Case& c : cases) {
    write_file(dir / "bad.txt", c.text);
    try {
      file.load(wide(dir / "bad.txt").c_str(), PM_FILE_TYPE_TEXT, u"\\");
      ADD_FAILURE() << c.text;
    } catch (const TV_Error& e) {
      EXPECT_EQ(e.get_message_id(), 103);
      EXPECT_EQ(std::u16string(e.get_where()), u"PM_Object::load");
      EXPECT_EQ(std::u16string(e.get_what()), c.what) << c.text;
    }
  }
}

// The injected failure throws a severe error carrying the given trace count 31; an unknown file
// type gives false; a real missing file throws. All three attempts are recorded.
TEST_F(PropertyFileTest, LoadsAreRecordedAndAFailureCanBeInjected) {
  pm::control::fail_next_load(31, true);
  try {
    file.load(u"/nowhere", PM_FILE_TYPE_TEXT, u"\\");
    FAIL();
  } catch (const TV_Severe_Error& e) {
    EXPECT_EQ(e.get_trace_count(), 31);
  }
  EXPECT_FALSE(file.load(u"/nowhere", 4, u"\\"));  // only type 5 is known
  EXPECT_THROW(file.load(u"/nowhere", PM_FILE_TYPE_TEXT, u"\\"), TV_Error);
  ASSERT_EQ(pm::control::loads().size(), 3u);
  EXPECT_EQ(pm::control::loads()[1].file_type, 4);
}

// Success needs exactly two quoted parts joined by a comma; every failing case also empties both
// outputs, which start as "old".
TEST(CompoundText, SplitsExactlyTwoQuotedParts) {
  struct Case {
    const char16_t* text;
    bool ok;
    const char16_t* first;
    const char16_t* second;
  } cases[] = {
      {u"\"ZARVO\",\"QA100 Series\"", true, u"ZARVO", u"QA100 Series"},
      {u"\"a\\\"b\",\"\"", true, u"a\"b", u""},
      {u"\"one\"", false, u"", u""},
      {u"\"a\",\"b\",\"c\"", false, u"", u""},
      {u"", false, u"", u""},
      {u"plain text", false, u"", u""},
      {u"\"a\",", false, u"", u""},
  };
  for (const Case& c : cases) {
    TV_String first(u"old"), second(u"old");
    EXPECT_EQ(extract_compound_str_ex(c.text, first, second), c.ok);
    EXPECT_EQ(first.str(), c.first);
    EXPECT_EQ(second.str(), c.second);
  }
}

}  // namespace
