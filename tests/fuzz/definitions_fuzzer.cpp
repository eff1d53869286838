// Fuzz target over the advanced definitions document: the tag scanner, the parsers, the validator,
// the splitter and the canonical writer. The input is the document text. Besides the sanitizers'
// checks (nothing is read or written out of bounds), it checks that
// - a document that validates splits into 38 blocks that all parse;
// - whatever was split, the writer gives a valid canonical document of 120 lines, and splitting
//   and writing that document again gives the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "properties/definitions_file.h"

namespace {

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "definitions invariant broken: %s\n", what);
  std::abort();
}

// The scanner's result agrees with the text, and a copy stays inside its exactly sized buffer.
void scan(const char* text, const char* open_tag, const char* close_tag, std::size_t start, std::size_t capacity) {
  std::size_t length = std::strlen(text);
  std::size_t content_start = 0, content_end = 0;
  if (FindTaggedText(text, open_tag, close_tag, start, content_start, content_end) == 0) {
    std::size_t open_length = std::strlen(open_tag);
    check(content_start >= start + open_length && content_start <= content_end && content_end <= length,
          "scanner offsets lie in the text");
    check(std::strncmp(text + content_start - open_length, open_tag, open_length) == 0, "open tag before content");
    check(std::strncmp(text + content_end, close_tag, std::strlen(close_tag)) == 0, "close tag after content");
  }
  auto destination = std::make_unique<char[]>(capacity);
  CopyTaggedText(text, open_tag, close_tag, start, destination.get(), capacity);
}

void scan_all(const std::string& document) {
  const char* text = document.c_str();
  std::size_t length = document.size();
  // A tag of the input's own first bytes gives the fuzzer tags of its choosing.
  std::string own_tag = document.substr(0, std::min<std::size_t>(length, 1 + length % 9));
  const char* tags[][2] = {{"<zarvo>", "</zarvo>"}, {"<dpi720>", "</dpi720>"}, {"<paper09>", "</paper09>"},
                           {"<gamma>", "</gamma>"},  {"<", ">"},                 {"", ""},
                           {own_tag.c_str(), ">"}};
  for (auto& tag : tags)
    for (std::size_t start : {std::size_t{0}, length / 3, length, length + 1})
      scan(text, tag[0], tag[1], start, 1 + length % 97);
}

void parse_all(const std::string& document) {
  const char* text = document.c_str();
  PaperTuning values{};
  ParsePaperTuning(text, values);
  for (int photo_black = 0; photo_black <= 1; ++photo_black)
    for (int index = -1; index <= 11; ++index) ParsePaperNumberBlock(text, photo_black, index, values);
  for (std::size_t capacity : {std::size_t{1}, std::size_t{300}, paper_block_size}) {
    auto destination = std::make_unique<char[]>(capacity);
    ExtractPaperBlock(text, "paper05", "dpi720", destination.get(), capacity);
  }
}

std::string split_and_write(const std::string& document) {
  reset_definitions_state();
  SplitDefinitions(document.c_str());
  build_document_from_blocks();
  return definitions_text;
}

bool all_blocks_parse() {
  for (auto& section : paper_blocks)
    for (const char* block : section) {
      PaperTuning values{};
      if (!ParsePaperTuning(block, values)) return false;
    }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The text ends at its first NUL, as a document read from a file does.
  std::string document(reinterpret_cast<const char*>(data), size);
  document.resize(std::strlen(document.c_str()));

  scan_all(document);
  parse_all(document);
  bool valid = ValidateDefinitions(document.c_str()) == 1;

  reset_definitions_state();
  SplitDefinitions(document.c_str());
  check(!valid || all_blocks_parse(), "a valid document splits into blocks that all parse");
  build_document_from_blocks();
  std::string canonical = definitions_text;

  check(ValidateDefinitions(canonical.c_str()) == 1, "the writer's document is valid");
  check(std::count(canonical.begin(), canonical.end(), '\n') == 120, "the writer's document has 120 lines");
  check(canonical.size() <= 13287, "the writer's document is at most 13,287 bytes");
  check(split_and_write(canonical) == canonical, "split and write of a canonical document is the same");
  return 0;
}
