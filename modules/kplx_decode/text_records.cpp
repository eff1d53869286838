/*
 * Splits a text block into "label value" lines and fills a job's or a page's records from them.
 * Lines::parse keeps each line, take hands out a value and marks its label used, and all_used then
 * reports the first line no one took. load_job and load_page run a Loader over each record's
 * fields through stream::visit_fields; it looks up each field's label, parses the value, and keeps
 * strings, lists and sub-records in the given JobRecords. A fault only stores the first message in
 * error and loading carries on, so the caller checks error afterwards.
 */
#include "text_records.h"

#include <charconv>
#include <limits>

#include "kplx/stream.h"

namespace kplx::decode {

namespace {

// Only the first fault is kept; returning false lets callers return it directly.
bool fail(std::string& error, const std::string& text) {
  if (error.empty()) error = text;
  return false;
}

}  // namespace

bool Lines::parse(std::span<const std::uint8_t> payload, std::string& error) {
  std::string_view text(reinterpret_cast<const char*>(payload.data()), payload.size());
  while (!text.empty()) {
    // Every line, the last too, must end in a newline: "a 1\nb" fails on "b".
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return fail(error, "a text block ends inside a line");
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    // The label ends at the first space; the rest, spaces included, is the value, which may be
    // empty.
    std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return fail(error, "a line without a value: " + shown(line));
    Field field{std::string(line.substr(0, space)), std::string(line.substr(space + 1))};
    // values_ refuses a repeated label; fields_ keeps the lines' order for dump_fields and
    // all_used.
    if (!values_.emplace(field.label, field.value).second) return fail(error, "a label twice: " + shown(field.label));
    fields_.push_back(std::move(field));
  }
  return true;
}

const std::string* Lines::take(const std::string& label) {
  auto found = values_.find(label);
  if (found == values_.end()) return nullptr;
  // The label counts as used even if the caller then rejects its value, so all_used names only
  // lines nobody asked for.
  used_.insert(label);
  return &found->second;
}

std::vector<Field> Lines::dump_fields() const {
  std::vector<Field> out;
  // Dump lines are told apart by a '+' in their label.
  for (const Field& f : fields_)
    if (f.label.find('+') != std::string::npos) out.push_back(f);
  return out;
}

bool Lines::all_used(std::string& error) const {
  for (const Field& f : fields_)
    if (!used_.count(f.label)) return fail(error, "an unexpected line: " + shown(f.label));
  return true;
}

namespace {

bool parse_integer(const std::string& text, std::int64_t& value, int base = 10) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (base == 16) {
    // Hexadecimal needs "0x" and at least one digit, since from_chars takes no prefix.
    if (text.size() < 3 || text.compare(0, 2, "0x") != 0) return false;
    first += 2;
  }
  auto [end, error] = std::from_chars(first, last, value, base);
  // The whole text must be the number: "12a" and "" fail.
  return error == std::errc() && end == last;
}

}  // namespace

// A block's own number ("page 1"), taken from its lines.
bool block_number(Lines& lines, const char* key, int& value, std::string& error) {
  std::int64_t n = 0;
  const std::string* text = lines.take(key);
  // A missing line, a value that is not a decimal integer, or one outside 0 to INT_MAX all give
  // the same message.
  if (!text || !parse_integer(*text, n) || n < 0 || n > std::numeric_limits<int>::max()) {
    if (error.empty()) error = std::string("a block without its ") + key;
    return false;
  }
  value = static_cast<int>(n);
  return true;
}

namespace {

// Sets a record's fields from the dump lines; the visitor of stream::visit_fields.
class Loader {
 public:
  Loader(Lines& lines, JobRecords* storage, const char* record, std::string& error)
      : lines_(lines), storage_(storage), record_(record), error_(error) {}

  template <class T>
  void number(std::uint32_t offset, T& field) {
    std::int64_t n = 0;
    const std::string* text = value(offset);
    if (!text) return;
    // A value outside T's range is refused, not narrowed; a missing line was already noted by
    // value.
    if (!parse_integer(*text, n) || n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
      return fail(offset, "a bad number");
    field = static_cast<T>(n);
  }
  void flags(std::uint32_t offset, std::int32_t& field) {
    std::int64_t n = 0;
    const std::string* text = value(offset);
    if (!text) return;
    // Flags must fit 32 unsigned bits; "0xFFFFFFFF" is stored as -1.
    if (!parse_integer(*text, n, 16) || n < 0 || n > std::numeric_limits<std::uint32_t>::max())
      return fail(offset, "bad flags");
    field = static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
  }
  // A present sub-record points at its copy in storage, which load_job fills afterwards from its
  // own lines.
  void address(std::uint32_t offset, const BorderlessParameters*& p) { p = present(offset) ? &storage_->borderless : nullptr; }
  void address(std::uint32_t offset, const PaperAdjustments*& p) { p = present(offset) ? &storage_->adjustments : nullptr; }
  void address(std::uint32_t offset, const InkSet*& p) { p = present(offset) ? &storage_->ink_set : nullptr; }
  void address(std::uint32_t offset, const std::uint16_t*& codes) {
    codes = nullptr;
    if (!present(offset)) return;
    // Entries are labelled with [0], [1] and on; the list ends at the first missing entry, after a
    // 0 code, which is kept, or at ink_code_limit.
    for (int i = 0; i < stream::ink_code_limit; ++i) {
      std::uint16_t code = 0;
      const std::string* text = entry(offset, i);
      std::int64_t n = 0;
      if (!text) break;
      if (!parse_integer(*text, n) || n < 0 || n > 0xFFFF) return fail(offset, "a bad ink code");
      code = static_cast<std::uint16_t>(n);
      storage_->ink_codes.push_back(code);
      if (code == 0) break;
    }
    codes = storage_->ink_codes.data();
  }
  void address(std::uint32_t offset, const char* const*& list) {
    list = nullptr;
    if (!present(offset)) return;
    for (int i = 0; i < stream::path_list_limit; ++i) {
      const std::string* text = entry(offset, i);
      if (!text) break;
      // "absent" is stored as a null pointer and ends the list; other entries point at copies kept
      // in names.
      storage_->path_list.push_back(*text == "absent" ? nullptr : name(*text));
      if (*text == "absent") break;
    }
    list = storage_->path_list.data();
  }
  void path(std::uint32_t offset, const char*& p) {
    const std::string* text = value(offset);
    p = text && *text != "absent" ? name(*text) : nullptr;
  }
  void callback(std::uint32_t offset, WritePrintData& callback) {
    callback = present(offset) ? &placeholder_write : nullptr;
  }

 private:
  const std::string* value(std::uint32_t offset) {
    // A missing line is a fault here but not in entry, where a missing index just ends a list.
    const std::string* text = lines_.take(stream::label(record_, offset));
    if (!text) fail(offset, "a missing line");
    return text;
  }
  const std::string* entry(std::uint32_t offset, int index) {
    return lines_.take(stream::label(record_, offset) + '[' + std::to_string(index) + ']');
  }
  bool present(std::uint32_t offset) {
    const std::string* text = value(offset);
    // Any other text is a fault and counts as absent.
    if (text && *text != "present" && *text != "absent") fail(offset, "neither present nor absent");
    return text && *text == "present";
  }
  const char* name(const std::string& text) { return storage_->names.emplace_back(text).c_str(); }
  void fail(std::uint32_t offset, const char* what) {
    if (error_.empty()) error_ = std::string(what) + " at " + stream::label(record_, offset);
  }

  Lines& lines_;
  JobRecords* storage_;
  const char* record_;
  std::string& error_;
};

template <class Record>
void load(Lines& lines, JobRecords* storage, Record& record, std::string& error) {
  Loader loader(lines, storage, stream::record_name<Record>, error);
  stream::visit_fields(record, loader);
}

}  // namespace

std::unique_ptr<JobRecords> load_job(Lines& lines, std::string& error) {
  auto r = std::make_unique<JobRecords>();
  load(lines, r.get(), r->job, error);
  // A sub-record's lines are taken only when the job marks it present; otherwise they stay unused
  // and all_used reports them.
  if (r->job.borderless) load(lines, r.get(), r->borderless, error);
  if (r->job.adjustments) load(lines, r.get(), r->adjustments, error);
  if (r->job.ink_set) load(lines, r.get(), r->ink_set, error);
  load(lines, r.get(), r->modules, error);
  r->fields = lines.dump_fields();
  return r;
}

PageRecords load_page(Lines& lines, std::string& error) {
  PageRecords r;
  load(lines, nullptr, r.page, error);
  r.fields = lines.dump_fields();
  return r;
}

std::string shown(std::string_view bytes) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    // Printable ASCII stays, a backslash is doubled and any other byte becomes \xNN in lowercase
    // hex, so a newline shows as \x0a.
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') text += "\\\\";
    else if (byte >= 0x20 && byte < 0x7F) text += c;
    else text += {'\\', 'x', hex[byte >> 4], hex[byte & 0xF]};
  }
  return text;
}

}  // namespace kplx::decode
