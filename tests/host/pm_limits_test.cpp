// The property-file library at the edges of what it reads: deep nesting and large or endless files
// are refused with a message of their own instead of exhausting the stack or the memory.
#include <gtest/gtest.h>

#include <string>

#include "pm/pm.h"
#include "test_support/temp_dir.h"

namespace {

using test_support::TempDir;
using test_support::wide;
using test_support::write_file;

// Nodes a { a { ... } } nested depth levels, on one line.
std::string nested(int depth) {
  std::string text;
  text.reserve(6 * static_cast<std::size_t>(depth));
  for (int i = 0; i < depth; ++i) text += "a { ";
  for (int i = 0; i < depth; ++i) text += "} ";
  return text + "\n";
}

std::u16string number(std::size_t n) {
  std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

// Spaces (an empty but well-formed file) of the given size.
std::string blank(std::size_t size) { return std::string(size, ' '); }

struct Outcome {
  bool loaded = false;
  std::u16string what;
};

Outcome load(const std::filesystem::path& path) {
  PM_Object file;
  try {
    return {file.load(wide(path).c_str(), PM_FILE_TYPE_TEXT, u"\\"), {}};
  } catch (const TV_Error& e) {
    EXPECT_EQ(e.get_message_id(), 103);
    EXPECT_EQ(std::u16string(e.get_where()), u"PM_Object::load");
    return {false, e.get_what()};
  }
}

TEST(PropertyFileLimits, NestingAndSizeAreBoundedWithAMessage) {
  TempDir dir;
  const std::u16string too_deep = u"line 1: nodes nested deeper than " + number(pm::max_nesting_depth);
  const std::u16string too_large = u"larger than " + number(pm::max_file_bytes) + u" bytes: ";
  struct Case {
    const char* what;
    std::string text;
    bool loads;
    std::u16string message_start;  // of the refusal
  } cases[] = {
      {"nested as deep as allowed", nested(pm::max_nesting_depth), true, u""},
      {"one level deeper", nested(pm::max_nesting_depth + 1), false, too_deep},
      {"deep enough to overflow the stack", nested(300000), false, too_deep},
      {"as large as allowed", blank(pm::max_file_bytes), true, u""},
      {"one byte larger", blank(pm::max_file_bytes + 1), false, too_large},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(dir / "f.txt", c.text);
    Outcome outcome = load(dir / "f.txt");
    EXPECT_EQ(outcome.loaded, c.loads);
    EXPECT_EQ(outcome.what.substr(0, c.message_start.size()), c.message_start);
  }
}

// A file that never ends (a link to an endless device) is refused without being read.
TEST(PropertyFileLimits, AnEndlessFileIsRefused) {
  TempDir dir;
  std::filesystem::create_symlink("/dev/zero", dir / "f.DRC");
  Outcome outcome = load(dir / "f.DRC");
  EXPECT_FALSE(outcome.loaded);
  EXPECT_EQ(outcome.what, wide(dir / "f.DRC"));
}

}  // namespace
