/*
 * Opens every input through InputFile, reads a text file in chunks while checking each new chunk's
 * bytes, and cuts the text into lines of words with their columns. WordReader then turns one
 * line's words into values, and every fault becomes an InputError at the file, line and column
 * where it lies. InputFile owns its descriptor until it is released.
 */
#include "text_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

#include "file_identity.h"

namespace plothost {

InputError::InputError(const std::string& file, int line, int column, const std::string& message)
    : std::runtime_error(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message),
      file_(file), line_(line), column_(column), message_(message) {}

InputError::InputError(const std::string& file, const std::string& message)
    : std::runtime_error(file + ": " + message), file_(file), line_(0), column_(0), message_(message) {}

namespace {

// Commas count as blanks, so "1,2" and "1 2" give the same words, and a '\r' before the newline
// changes nothing.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == ','; }

Line split_line(const std::string& file, int number, std::string_view text) {
  Line line{number, {}};
  std::size_t i = 0;
  while (i < text.size()) {
    if (is_blank(text[i])) {
      ++i;
      continue;
    }
    // A '#' starts the comment only between words; it also ends an unquoted word, and inside
    // quotes it is text.
    if (text[i] == '#') break;
    // Columns count bytes from 1, so a character of several bytes takes several columns.
    Word word{{}, static_cast<int>(i) + 1};
    if (text[i] == '"') {
      std::size_t close = text.find('"', i + 1);
      // The closing quote is looked for on this line only, because the text handed in stops at the
      // line's newline.
      if (close == std::string_view::npos) throw InputError(file, number, word.column, "quote not closed");
      word.text = std::string(text.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      std::size_t end = i;
      while (end < text.size() && !is_blank(text[end]) && text[end] != '#' && text[end] != '"') ++end;
      word.text = std::string(text.substr(i, end - i));
      i = end;
    }
    line.words.push_back(std::move(word));
  }
  return line;
}

// Bytes that UTF-8 text never holds: 0, and those that start no character (0xC0 and 0xC1 would
// start an over-long form, 0xF5 to 0xFF a character beyond U+10FFFF). Control characters and
// malformed sequences are let through: they may stand in names the files give.
bool never_in_text(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte == 0 || byte == 0xC0 || byte == 0xC1 || byte >= 0xF5;
}

// The text without the UTF-8 byte-order mark that some editors write first.
std::string_view after_byte_order_mark(std::string_view text) {
  constexpr std::string_view mark = "\xEF\xBB\xBF";
  return text.starts_with(mark) ? text.substr(mark.size()) : text;
}

// Throws at the first byte from `from` on that a text file cannot hold, at its line and column.
void check_bytes(const std::string& file, std::string_view text, std::size_t from) {
  const std::string_view body = after_byte_order_mark(text);
  const std::size_t skipped = text.size() - body.size();
  // skipped is 3 after a byte-order mark and 0 without one; `from` counts in text, so it is moved
  // into body's offsets, and a `from` inside the mark starts at body's first byte.
  const auto bad = std::find_if(body.begin() + static_cast<std::ptrdiff_t>(from > skipped ? from - skipped : 0), body.end(),
                                never_in_text);
  if (bad == body.end()) return;
  const auto at = static_cast<std::size_t>(bad - body.begin());
  const std::size_t line_start = at == 0 ? 0 : body.rfind('\n', at - 1) + 1;  // npos + 1 is 0
  const int line = 1 + static_cast<int>(std::count(body.begin(), bad, '\n'));
  const int column = static_cast<int>(at - line_start) + 1;
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(*bad));
  throw InputError(file, line, column,
                   *bad == 0 ? std::string("byte 0 in a text file")
                             : std::string("byte ") + byte + " in a text file, which UTF-8 text never holds");
}

InputError too_large(const std::string& file) {
  return InputError(file, "larger than the " + std::to_string(text_file_limit >> 20) + " MiB a text file may have");
}

void refuse_other_kind(const std::string& file, mode_t mode, InputKind kind) {
  if (S_ISDIR(mode)) throw InputError(file, "is a folder");
  if (kind == InputKind::any || S_ISREG(mode)) return;
  throw InputError(file, std::string("is ") + kind_of_file(mode) + ", not a regular file");
}

}  // namespace

InputFile::InputFile(const std::string& file, InputKind kind) : file_(file) {
  // A FIFO is opened without waiting for its writer where it is refused anyway. The flag changes
  // nothing for the regular file that is kept.
  fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | (kind == InputKind::regular_file ? O_NONBLOCK : 0));
  if (fd_ < 0) throw unreadable();
  try {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) throw unreadable();
    refuse_other_kind(file, info.st_mode, kind);
    regular_ = S_ISREG(info.st_mode);
    // size_ is 0 for anything else, so read_text's limit check and reservation up front only take
    // effect for a regular file.
    size_ = regular_ ? static_cast<std::uint64_t>(info.st_size) : 0;
  } catch (const InputError&) {
    ::close(fd_);
    throw;
  }
}

InputFile::InputFile(const std::string& file, int fd) : file_(file) {
  struct stat info {};
  // The copy is marked close-on-exec and owned by this object; the caller's fd stays open and
  // stays the caller's.
  fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) {
    // Built before the close, so that errno still holds the reason of the call that failed.
    const InputError error = unreadable();
    if (fd_ >= 0) ::close(fd_);
    throw error;
  }
  regular_ = S_ISREG(info.st_mode);
  size_ = regular_ ? static_cast<std::uint64_t>(info.st_size) : 0;
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

InputError InputFile::unreadable(int error) const { return plothost::unreadable(file_, error); }

// fd_ becomes -1, so the destructor closes nothing.
int InputFile::release() { return std::exchange(fd_, -1); }

InputError unreadable(const std::string& file, int error) {
  return InputError(file, std::string("cannot be read: ") + std::strerror(error));
}

std::vector<Line> split_lines(const std::string& file, std::string_view text) {
  // The whole text is checked before it is split, so a bad byte is reported before a fault in the
  // words of an earlier line.
  check_bytes(file, text, 0);
  text = after_byte_order_mark(text);
  std::vector<Line> lines;
  int number = 0;
  std::size_t start = 0;
  // start may equal the size, so a last line without a newline is still read. Numbers count every
  // line, though only lines with words are kept.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++number;
    Line line = split_line(file, number, text.substr(start, end - start));
    if (!line.words.empty()) lines.push_back(std::move(line));
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

std::string read_text(const std::string& file) {
  const InputFile in(file);
  // Only a regular file's size is known ahead; for a pipe it is 0 and the limit is checked at each
  // chunk below.
  if (in.size() > text_file_limit) throw too_large(file);
  std::string text;
  text.reserve(static_cast<std::size_t>(in.size()));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(in.fd(), buffer, sizeof buffer);
    if (n == 0) return text;
    // A read broken by a signal is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw in.unreadable();
    // Checked before the append, so the text never grows past the limit.
    if (text.size() + static_cast<std::size_t>(n) > text_file_limit) throw too_large(file);
    const std::size_t from = text.size();
    text.append(buffer, static_cast<std::size_t>(n));
    // Only the bytes just added are scanned, so each byte is checked once, while its line and
    // column still count from the start of the text.
    check_bytes(file, text, from);
  }
}

std::string counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

const Word& WordReader::word(const char* what) {
  if (at_end()) fail_here(std::string("expected ") + what);
  return line_.words[next_++];
}

std::int64_t WordReader::integer(const char* what, std::int64_t low, std::int64_t high) {
  const Word& w = word(what);
  const char* text = w.text.c_str();
  bool negative = *text == '-';
  const char* digits = negative || *text == '+' ? text + 1 : text;
  // 0x after the sign chooses hex, so "-0x10" gives -16.
  int base = (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) ? 16 : 10;
  if (base == 16) digits += 2;
  char* end = nullptr;
  errno = 0;
  unsigned long long magnitude = std::strtoull(digits, &end, base);
  // The sign is already taken, so a second one, which strtoull would accept, is refused; "0x"
  // alone leaves no digits and fails.
  if (*digits == '\0' || *digits == '-' || *digits == '+' || *end != '\0')
    fail(w, std::string("expected ") + what + ", found \"" + w.text + "\"");
  // The cap of 2^62 keeps the negation and cast below within int64_t; a larger value fails even
  // where the range would allow it.
  if (errno == ERANGE || magnitude > (1ull << 62)) fail(w, std::string(what) + " out of range");
  std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  if (value < low || value > high)
    fail(w, std::string(what) + " " + w.text + " out of range " + std::to_string(low) + " to " + std::to_string(high));
  return value;
}

double WordReader::number(const char* what) {
  const Word& w = word(what);
  char* end = nullptr;
  double value = std::strtod(w.text.c_str(), &end);
  // strtod also reads inf and nan, which isfinite refuses here.
  if (w.text.empty() || *end != '\0' || !std::isfinite(value))
    fail(w, std::string("expected ") + what + ", found \"" + w.text + "\"");
  return value;
}

bool WordReader::boolean(const char* what) {
  const Word& w = word(what);
  for (const char* yes : {"true", "yes", "on", "1"})
    if (w.text == yes) return true;
  for (const char* no : {"false", "no", "off", "0"})
    if (w.text == no) return false;
  fail(w, std::string("expected ") + what + " (true or false), found \"" + w.text + "\"");
}

void WordReader::end() {
  if (!at_end()) fail(line_.words[next_], "unexpected \"" + line_.words[next_].text + "\"");
}

void WordReader::fail(const Word& at, const std::string& message) const {
  throw InputError(file_, line_.number, at.column, message);
}

void WordReader::fail_here(const std::string& message) const {
  int column = 1;
  if (!line_.words.empty()) {
    const Word& last = line_.words.back();
    // With no word left, the fault points just past the last word: a word "12" at column 5 gives
    // column 7.
    column = last.column + static_cast<int>(last.text.size());
  }
  throw InputError(file_, line_.number, column, message);
}

}  // namespace plothost
