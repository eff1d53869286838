// Shared pieces of the advanced definitions tests: the golden default document and a fixture that
// starts every test with the definitions state as the driver has it when it is loaded.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "properties/definitions_file.h"
#include "test_support/temp_dir.h"

namespace definitions_test {

// The default document, written out by hand from the file format (not by the program).
inline std::string golden_document() {
  return test_support::read_file(test_support::source_path("tests/properties/data/default_definitions.px_"));
}

// text with every occurrence of from replaced by to.
inline std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// text with the first occurrence of from, at or after the first occurrence of after, replaced.
inline std::string replace_after(std::string text, const std::string& after, const std::string& from,
                                 const std::string& to) {
  std::size_t at = text.find(from, text.find(after));
  text.replace(at, from.size(), to);
  return text;
}

class DefinitionsTest : public testing::Test {
 protected:
  void SetUp() override { reset_definitions_state(); }
  void TearDown() override { reset_definitions_state(); }
};

}  // namespace definitions_test
