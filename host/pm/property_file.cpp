/*
 * Reads a text property file into a tree of nodes and properties, and answers path lookups on it.
 * load reads the bytes with a size limit, converts them from UTF-8 and runs a recursive-descent
 * Parser into a new root, which replaces the old tree only on success. find walks separator-split
 * paths from the root; the iterator and text accessors all build on it. File-scope state records
 * every load call and can make the next load throw.
 */
#include <algorithm>
#include <cstring>
#include <utility>

#include "pm/pm.h"
#include "win/file.h"
#include "win/wcrt.h"

// A node holds children; a property holds its values in file order.
struct PM_Object::Node {
  std::u16string name;
  bool property = false;
  std::vector<std::u16string> values;
  std::vector<Node> children;

  int type() const {
    if (!property) return PM_NODE;
    // One value is a text property; two or more make a compound property.
    return values.size() == 1 ? PM_TEXT_PROPERTY : PM_COMPOUND_PROPERTY;
  }
  // The whole value: one value as it is, several as a compound text.
  std::u16string text() const;
};

namespace {

const WCHAR* const pm_revision = u"$Workfile: pm $";

// Each load call is appended here, including calls that are refused or throw.
std::vector<pm::control::LoadCall> load_record;
// -1 means no failure is pending.
int injected_trace = -1;
bool injected_severe = false;

[[noreturn]] void fail(const std::u16string& what) { throw TV_Error(nullptr, 103, u"PM_Object::load", what.c_str(), pm_revision); }

// Escapes quotes and backslashes: a"b becomes "a\"b".
std::u16string quoted(const std::u16string& value) {
  std::u16string out = u"\"";
  for (char16_t c : value) {
    if (c == u'"' || c == u'\\') out += u'\\';
    out += c;
  }
  return out + u"\"";
}

// Reads the whole file, refusing one larger than pm::max_file_bytes while it is read: a device or
// a growing file has no size to ask for beforehand.
void read_whole_file(const WCHAR* path, std::string& bytes) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) fail(path);
  char chunk[4096];
  DWORD got = 0;
  bool ok = true;
  // Stops at end of file, on a read error, or once the text has passed the limit; at most one
  // 4096-byte chunk beyond the limit is read. A file one byte over 4 MiB therefore ends the loop
  // with more than the limit held, and throws below.
  while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr)) && got > 0 && bytes.size() <= pm::max_file_bytes)
    bytes.append(chunk, got);
  CloseHandle(file);
  // A read error throws with the path as what.
  if (!ok) fail(path);
  if (bytes.size() > pm::max_file_bytes)
    fail(zwin::format(u"larger than %d bytes: %s", static_cast<int>(pm::max_file_bytes), path));
}

// The text format: names, '{' '}' '=' ',' ';', quoted strings and bare words; '#' starts a comment.
class Parser {
 public:
  explicit Parser(std::u16string text) : text_(std::move(text)) {}

  // nested is true inside braces: end of text there is an error, and so is a '}' at top level.
  void parse_body(PM_Object::Node& node, bool nested) {
    for (;;) {
      Token t = next();
      if (t.kind == End) {
        if (nested) error(u"missing '}'");
        return;
      }
      if (t.kind == Close) {
        if (!nested) error(u"unexpected '}'");
        return;
      }
      if (t.kind == Semicolon) continue;
      // A name may be a bare word or a quoted string.
      if (t.kind != Word && t.kind != String) error(u"expected a name");
      parse_statement(node, t.text);
    }
  }

 private:
  enum Kind { End, Word, String, Open, Close, Equals, Comma, Semicolon };
  struct Token {
    Kind kind;
    std::u16string text;
  };

  void parse_statement(PM_Object::Node& parent, const std::u16string& name) {
    PM_Object::Node child;
    child.name = name;
    Token t = next();
    if (t.kind == Open) {
      // Each level costs stack here and in the tree's own clean-up: deeper files are refused.
      if (depth_ == pm::max_nesting_depth) error(zwin::format(u"nodes nested deeper than %d levels", pm::max_nesting_depth).c_str());
      // depth_ counts open braces; with the limit 1000, a thousand nested levels load and the next
      // one throws.
      ++depth_;
      parse_body(child, true);
      --depth_;
    } else if (t.kind == Equals) {
      child.property = true;
      // Values are comma-separated and there is at least one: "a = 1, 2" gives two values.
      do {
        Token v = next();
        if (v.kind != Word && v.kind != String) error(u"expected a value");
        child.values.push_back(v.text);
      } while (peek_is(Comma) && (next(), true));
    } else {
      error(u"expected '{' or '='");
    }
    // Siblings may share a name; find returns the first of them.
    parent.children.push_back(std::move(child));
  }

  // line_ is counted by skip_space, so the number is the line of the last token read.
  [[noreturn]] void error(const char16_t* problem) { fail(zwin::format(u"line %d: %s", line_, problem)); }

  void skip_space() {
    while (pos_ < text_.size()) {
      char16_t c = text_[pos_];
      // A comment stops before its '\n', so that newline is counted on the next pass.
      if (c == u'\n') ++line_;
      if (c == u'#') {
        while (pos_ < text_.size() && text_[pos_] != u'\n') ++pos_;
      } else if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xFEFF) {
        ++pos_;
      } else {
        return;
      }
    }
  }

  // Restores the position and line afterwards, so a look-ahead neither consumes a token nor counts
  // lines twice.
  bool peek_is(Kind kind) {
    std::size_t pos = pos_;
    int line = line_;
    Kind k = next().kind;
    pos_ = pos;
    line_ = line;
    return k == kind;
  }

  Token next() {
    skip_space();
    if (pos_ >= text_.size()) return {End, {}};
    char16_t c = text_[pos_++];
    switch (c) {
      case u'{': return {Open, {}};
      case u'}': return {Close, {}};
      case u'=': return {Equals, {}};
      case u',': return {Comma, {}};
      case u';': return {Semicolon, {}};
      case u'"': return {String, read_string()};
      default: break;
    }
    // A bare word runs until whitespace, punctuation, '#' or a quote: "a4=1" gives the word "a4".
    std::u16string word(1, c);
    while (pos_ < text_.size() && std::u16string_view(u" \t\r\n{}=,;#\"").find(text_[pos_]) == std::u16string_view::npos) word += text_[pos_++];
    return {Word, word};
  }

  std::u16string read_string() {
    std::u16string out;
    while (pos_ < text_.size()) {
      char16_t c = text_[pos_++];
      if (c == u'"') return out;
      // A string may not span lines; a newline makes it unterminated.
      if (c == u'\n') break;
      // A backslash takes the next character as it is.
      if (c == u'\\' && pos_ < text_.size()) c = text_[pos_++];
      out += c;
    }
    error(u"unterminated string");
  }

  std::u16string text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int depth_ = 0;
};

}  // namespace

std::u16string PM_Object::Node::text() const {
  if (values.size() == 1) return values[0];
  std::u16string out;
  // Values 1 and x give "1","x", the form that extract_compound_str_ex splits.
  for (const auto& v : values) out += (out.empty() ? u"" : u",") + quoted(v);
  return out;
}

const WCHAR* PM_Iterator::nextNode(int& node_type) {
  if (next_ >= entries_.size()) return nullptr;
  const Entry& e = entries_[next_++];
  node_type = e.type;
  return e.name.c_str();
}

PM_Object::PM_Object(TV_Smart_Pointer<TV_Error_Handler> handler)
    : handler_(handler), root_(std::make_unique<Node>()), separator_(u"\\") {}
PM_Object::~PM_Object() = default;

bool PM_Object::load(const WCHAR* path, int file_type, const WCHAR* separator) {
  load_record.push_back({path ? path : u"", file_type, separator ? separator : u""});
  if (injected_trace >= 0) {
    // exchange clears the injection, so only one load fails.
    int names = std::exchange(injected_trace, -1);
    auto fill = [names](TV_Exception& e) {
      // Adds names PM_Parser::step1 up to stepN to the exception's trace.
      for (int i = 1; i <= names; ++i) e.add_trace(zwin::format(u"PM_Parser::step%d", i).c_str());
    };
    if (injected_severe) {
      TV_Severe_Error e(nullptr, 103, u"PM_Object::load", u"injected", pm_revision);
      fill(e);
      throw e;
    }
    TV_Error e(nullptr, 103, u"PM_Object::load", u"injected", pm_revision);
    fill(e);
    throw e;
  }
  // Refused calls return false but are still recorded above.
  if (file_type != PM_FILE_TYPE_TEXT || !path) return false;
  std::string bytes;
  read_whole_file(path, bytes);
  auto root = std::make_unique<Node>();
  // A parse error throws before root_ is replaced, so the earlier tree stays.
  Parser(zwin::from_utf8(bytes)).parse_body(*root, false);
  root_ = std::move(root);
  // A null or empty separator falls back to a backslash.
  separator_ = (separator && *separator) ? separator : u"\\";
  return true;
}

const PM_Object::Node* PM_Object::find(const WCHAR* path) const {
  if (!path) return nullptr;
  const Node* node = root_.get();
  std::u16string_view rest(path);
  while (!rest.empty()) {
    // With "\", the path "\media\A4" splits into "", "media" and "A4"; empty parts are skipped, so
    // an empty path names the root.
    std::size_t cut = rest.find(separator_);
    std::u16string_view part = rest.substr(0, cut);
    rest = cut == std::u16string_view::npos ? std::u16string_view() : rest.substr(cut + separator_.size());
    if (part.empty()) continue;
    const Node* found = nullptr;
    for (const Node& child : node->children)
      if (child.name == part) {
        found = &child;
        break;
      }
    if (!found) return nullptr;
    node = found;
  }
  return node;
}

namespace {
// Depth first: each child is listed before its own children.
void list_children(const PM_Object::Node& node, bool deep, std::vector<PM_Iterator::Entry>& out) {
  for (const PM_Object::Node& child : node.children) {
    out.push_back({child.name, child.type()});
    if (deep) list_children(child, deep, out);
  }
}
}  // namespace

PM_Iterator* PM_Object::newIterator(const WCHAR* path, int mode) const {
  const Node* node = find(path);
  // A path that names a property gives null; any mode other than 1 lists every level below the
  // node.
  if (!node || node->property) return nullptr;
  std::vector<PM_Iterator::Entry> entries;
  list_children(*node, mode != 1, entries);
  return new PM_Iterator(std::move(entries));
}

bool PM_Object::get_text(const WCHAR* path, int index, std::u16string& text) const {
  const Node* node = find(path);
  if (!node || !node->property) return false;
  // A negative index gives the whole text, compound-quoted when there are several values.
  if (index < 0) {
    text = node->text();
    return true;
  }
  if (static_cast<std::size_t>(index) >= node->values.size()) return false;
  text = node->values[index];
  return true;
}

long PM_Object::getPropertySize(const WCHAR* path, int index) const {
  std::u16string text;
  if (!get_text(path, index, text)) return -1;
  // Counts bytes, not characters: "A4" gives 4.
  return static_cast<long>(text.size() * sizeof(WCHAR));
}

long PM_Object::GetProperty(const WCHAR* path, void* buffer, long size, int index) const {
  std::u16string text;
  if (!get_text(path, index, text) || !buffer || size < 0) return -1;
  // Copies at most size bytes and adds no terminator.
  long bytes = std::min<long>(size, static_cast<long>(text.size() * sizeof(WCHAR)));
  std::memcpy(buffer, text.data(), bytes);
  return bytes;
}

bool extract_compound_str_ex(const WCHAR* text, TV_String& first, TV_String& second) {
  // Cleared first, so every false return leaves both parts empty.
  first = u"";
  second = u"";
  if (!text) return false;
  std::vector<std::u16string> parts;
  const WCHAR* p = text;
  for (;;) {
    // Each part must start with a quote. "\"a\",\"b\"" gives a and b; a single part, or text after
    // the last quote other than a comma, returns false.
    if (*p++ != u'"') return false;
    std::u16string part;
    while (*p && *p != u'"') {
      // A backslash keeps the next character, so an escaped quote does not end the part.
      if (*p == u'\\' && p[1]) ++p;
      part += *p++;
    }
    if (*p++ != u'"') return false;
    parts.push_back(part);
    if (*p == 0) break;
    if (*p++ != u',') return false;
  }
  if (parts.size() != 2) return false;
  first = parts[0].c_str();
  second = parts[1].c_str();
  return true;
}

namespace pm::control {
const std::vector<LoadCall>& loads() { return load_record; }
// Arms a one-time failure for the next PM_Object::load; reset disarms it and clears the load
// record.
void fail_next_load(int trace_names, bool severe) {
  injected_trace = trace_names;
  injected_severe = severe;
}
void reset() {
  load_record.clear();
  injected_trace = -1;
  injected_severe = false;
}
}  // namespace pm::control
