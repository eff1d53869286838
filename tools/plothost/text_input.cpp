#include "text_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace plothost {

InputError::InputError(const std::string& file, int line, int column, const std::string& message)
    : std::runtime_error(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message),
      file_(file), line_(line), column_(column), message_(message) {}

InputError::InputError(const std::string& file, const std::string& message)
    : std::runtime_error(file + ": " + message), file_(file), line_(0), column_(0), message_(message) {}

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == ','; }

Line split_line(const std::string& file, int number, std::string_view text) {
  Line line{number, {}};
  std::size_t i = 0;
  while (i < text.size()) {
    if (is_blank(text[i])) {
      ++i;
      continue;
    }
    if (text[i] == '#') break;
    Word word{{}, static_cast<int>(i) + 1};
    if (text[i] == '"') {
      std::size_t close = text.find('"', i + 1);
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

// A file descriptor, closed when it goes.
struct OpenFile {
  int fd;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::vector<Line> split_lines(const std::string& file, std::string_view text) {
  std::vector<Line> lines;
  int number = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++number;
    std::string_view content = text.substr(start, end - start);
    std::size_t zero = content.find('\0');
    if (zero != std::string_view::npos) throw InputError(file, number, static_cast<int>(zero) + 1, "byte 0 in a text file");
    Line line = split_line(file, number, content);
    if (!line.words.empty()) lines.push_back(std::move(line));
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

std::string read_text(const std::string& file) {
  auto unreadable = [&file] { return InputError(file, std::string("cannot be read: ") + std::strerror(errno)); };
  const OpenFile in{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) throw unreadable();
  struct stat info {};
  if (::fstat(in.fd, &info) != 0) throw unreadable();
  if (S_ISDIR(info.st_mode)) throw InputError(file, "is a folder");
  std::string text;
  if (S_ISREG(info.st_mode)) text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
    if (n == 0) return text;
    if (n < 0 && errno != EINTR) throw unreadable();
    if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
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
  int base = (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) ? 16 : 10;
  if (base == 16) digits += 2;
  char* end = nullptr;
  errno = 0;
  unsigned long long magnitude = std::strtoull(digits, &end, base);
  if (*digits == '\0' || *digits == '-' || *digits == '+' || *end != '\0')
    fail(w, std::string("expected ") + what + ", found \"" + w.text + "\"");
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
    column = last.column + static_cast<int>(last.text.size());
  }
  throw InputError(file_, line_.number, column, message);
}

}  // namespace plothost
