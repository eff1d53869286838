// Resource compiler: turns resource scripts into a C++ source holding one self-contained blob.
// The blob lives in the ELF section ".zres" (so the version data can be read from a file without
// loading it) and is reachable through the exported symbol zarvo_resource_blob once loaded.
// The script and blob formats are described in docs/resources.md.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "win/wcrt.h"

namespace {

enum ResourceType : uint16_t { kString = 6, kDialog = 5, kVersion = 16, kBitmap = 2 };

struct Entry {
  uint16_t type;
  uint32_t id;
  std::vector<uint8_t> data;
};

struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Scripts must be valid UTF-8: a text that does not survive the round trip is refused.
std::u16string utf8_to_utf16(const std::string& s) {
  std::u16string wide = zwin::from_utf8(s);
  if (zwin::to_utf8(wide) != s) throw ScriptError("invalid UTF-8");
  return wide;
}

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Reads a quoted string with C escapes starting at s[pos] == '"'.
std::string parse_quoted(const std::string& s, size_t& pos) {
  if (pos >= s.size() || s[pos] != '"') throw ScriptError("expected a quoted text");
  std::string out;
  for (++pos; pos < s.size(); ++pos) {
    char c = s[pos];
    if (c == '"') { ++pos; return out; }
    if (c != '\\') { out.push_back(c); continue; }
    if (++pos >= s.size()) break;
    switch (s[pos]) {
      case 'n': out.push_back('\n'); break;
      case 't': out.push_back('\t'); break;
      case 'r': out.push_back('\r'); break;
      case '0': out.push_back('\0'); break;
      case '\\': out.push_back('\\'); break;
      case '"': out.push_back('"'); break;
      default: throw ScriptError(std::string("unknown escape \\") + s[pos]);
    }
  }
  throw ScriptError("unterminated text");
}

uint32_t parse_number(const std::string& text) {
  std::string t = trim(text);
  if (t.empty()) throw ScriptError("expected a number");
  size_t used = 0;
  unsigned long v = std::stoul(t, &used, 0);
  if (used != t.size()) throw ScriptError("bad number '" + t + "'");
  return static_cast<uint32_t>(v);
}

void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, static_cast<uint16_t>(v));
  put16(b, static_cast<uint16_t>(v >> 16));
}

class Compiler {
 public:
  void compile_file(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ScriptError("cannot open " + path);
    file_ = path;
    line_no_ = 0;
    std::string line;
    while (next_line(in, line)) {
      std::string t = trim(line);
      if (t.empty() || t[0] == '#') continue;
      std::istringstream words(t);
      std::string keyword;
      words >> keyword;
      if (keyword == "STRINGTABLE") string_table(in);
      else if (keyword == "DIALOG") verbatim_block(in, kDialog, rest_number(words), "END DIALOG");
      else if (keyword == "BITMAP") verbatim_block(in, kBitmap, rest_number(words), "END BITMAP");
      else if (keyword == "VERSIONINFO") version_info(in);
      else fail("unknown statement '" + keyword + "'");
    }
  }

  std::vector<uint8_t> blob() const {
    std::vector<uint8_t> b = {'Z', 'R', 'E', 'S'};
    put32(b, 1);
    put32(b, static_cast<uint32_t>(entries_.size()));
    uint32_t offset = 12 + 16 * static_cast<uint32_t>(entries_.size());
    for (const auto& [key, e] : entries_) {
      put16(b, e.type);
      put16(b, 0);
      put32(b, e.id);
      put32(b, offset);
      put32(b, static_cast<uint32_t>(e.data.size()));
      offset += static_cast<uint32_t>(e.data.size());
    }
    for (const auto& [key, e] : entries_) b.insert(b.end(), e.data.begin(), e.data.end());
    return b;
  }

 private:
  std::map<std::pair<uint16_t, uint32_t>, Entry> entries_;
  std::string file_;
  int line_no_ = 0;

  [[noreturn]] void fail(const std::string& what) const {
    throw ScriptError(file_ + ":" + std::to_string(line_no_) + ": " + what);
  }

  bool next_line(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    ++line_no_;
    return true;
  }

  uint32_t rest_number(std::istringstream& words) {
    std::string n;
    words >> n;
    try { return parse_number(n); } catch (const std::exception&) { fail("expected a resource id"); }
  }

  void add(uint16_t type, uint32_t id, std::vector<uint8_t> data) {
    auto key = std::make_pair(type, id);
    if (entries_.count(key)) fail("resource " + std::to_string(id) + " defined twice");
    entries_[key] = Entry{type, id, std::move(data)};
  }

  void expect_begin(std::istream& in) {
    std::string line;
    while (next_line(in, line)) {
      std::string t = trim(line);
      if (t.empty() || t[0] == '#') continue;
      if (t == "BEGIN") return;
      fail("expected BEGIN");
    }
    fail("unexpected end of file");
  }

  void string_table(std::istream& in) {
    expect_begin(in);
    std::string line;
    while (next_line(in, line)) {
      std::string t = trim(line);
      if (t.empty() || t[0] == '#') continue;
      if (t == "END") return;
      size_t comma = t.find(',');
      if (comma == std::string::npos) fail("expected 'id, \"text\"'");
      uint32_t id = 0;
      try { id = parse_number(t.substr(0, comma)); } catch (const std::exception&) { fail("bad string id"); }
      size_t pos = t.find_first_not_of(" \t", comma + 1);
      std::u16string text;
      try {
        std::string raw = parse_quoted(t, pos);
        if (trim(t.substr(pos)) != "") fail("text after the string");
        text = utf8_to_utf16(raw);
      } catch (const ScriptError& e) { fail(e.what()); }
      std::vector<uint8_t> data;
      for (char16_t c : text) put16(data, c);
      add(kString, id, std::move(data));
    }
    fail("STRINGTABLE without END");
  }

  void verbatim_block(std::istream& in, uint16_t type, uint32_t id, const std::string& end) {
    std::string line, body;
    while (next_line(in, line)) {
      if (trim(line) == end) {
        add(type, id, std::vector<uint8_t>(body.begin(), body.end()));
        return;
      }
      body += line;
      body += '\n';
    }
    fail("block without '" + end + "'");
  }

  // Version data: "ZVER", four 16-bit file version parts, the translation count, then one 32-bit
  // word per translation (language in the low half, code page in the high half).
  void version_info(std::istream& in) {
    expect_begin(in);
    uint16_t version[4] = {0, 0, 0, 0};
    std::vector<uint32_t> translations;
    std::string line;
    while (next_line(in, line)) {
      std::string t = trim(line);
      if (t.empty() || t[0] == '#') continue;
      if (t == "END") {
        std::vector<uint8_t> data = {'Z', 'V', 'E', 'R'};
        for (uint16_t v : version) put16(data, v);
        put32(data, static_cast<uint32_t>(translations.size()));
        for (uint32_t tr : translations) put32(data, tr);
        add(kVersion, 1, std::move(data));
        return;
      }
      std::istringstream words(t);
      std::string keyword, rest;
      words >> keyword;
      std::getline(words, rest);
      std::vector<uint32_t> numbers;
      std::stringstream parts(rest);
      std::string part;
      try {
        while (std::getline(parts, part, ',')) numbers.push_back(parse_number(part));
      } catch (const std::exception&) { fail("bad number list"); }
      if (keyword == "FILEVERSION" && numbers.size() == 4) {
        for (int i = 0; i < 4; ++i) version[i] = static_cast<uint16_t>(numbers[i]);
      } else if (keyword == "TRANSLATION" && numbers.size() % 2 == 0 && !numbers.empty()) {
        for (size_t i = 0; i < numbers.size(); i += 2)
          translations.push_back((numbers[i] & 0xFFFF) | (numbers[i + 1] << 16));
      } else {
        fail("expected FILEVERSION a,b,c,d or TRANSLATION language, codepage");
      }
    }
    fail("VERSIONINFO without END");
  }
};

void write_source(const std::string& path, const std::vector<uint8_t>& blob) {
  std::ostringstream out;
  out << "// Generated by zarvo_rescomp. Do not edit.\n#include <cstddef>\n\n"
      << "extern \"C\" {\n"
      << "__attribute__((visibility(\"default\"), used, section(\".zres\"), aligned(8)))\n"
      << "extern const unsigned char zarvo_resource_blob[" << blob.size() << "] = {";
  for (size_t i = 0; i < blob.size(); ++i) {
    if (i % 16 == 0) out << "\n  ";
    out << static_cast<unsigned>(blob[i]) << ",";
  }
  out << "\n};\n"
      << "__attribute__((visibility(\"default\"), used))\n"
      << "extern const std::size_t zarvo_resource_blob_size = sizeof zarvo_resource_blob;\n}\n";
  std::string text = out.str();
  // Only replace the output when it changes, so an unchanged script rebuilds nothing.
  std::ifstream old(path, std::ios::binary);
  std::string previous((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
  if (previous == text) return;
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  if (!f) throw ScriptError("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: zarvo_rescomp OUTPUT.cpp SCRIPT.rc...\n";
    return 2;
  }
  try {
    Compiler compiler;
    for (int i = 2; i < argc; ++i) compiler.compile_file(argv[i]);
    write_source(argv[1], compiler.blob());
  } catch (const std::exception& e) {
    std::cerr << "zarvo_rescomp: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
