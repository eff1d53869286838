// Line-oriented reading of the host program's text files with exact positions, so that a fault is
// reported as "file:line:column: message" before anything is loaded.
#pragma once
#include <cerrno>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace plothost {

// A fault in an input file, with its place (line and column from 1), or of the file as a whole
// (line and column 0: "file: message").
class InputError : public std::runtime_error {
 public:
  InputError(const std::string& file, int line, int column, const std::string& message);
  InputError(const std::string& file, const std::string& message);
  const std::string& file() const { return file_; }
  int line() const { return line_; }
  int column() const { return column_; }
  const std::string& message() const { return message_; }

 private:
  std::string file_;
  int line_;
  int column_;
  std::string message_;
};

// One word of a line: its text and the column it starts at. Words are separated by blanks and
// commas; a word in double quotes keeps its blanks and may be empty.
struct Word {
  std::string text;
  int column = 0;
};

// The words of one line, without its comment (from a '#' outside quotes to the end).
struct Line {
  int number = 0;
  std::vector<Word> words;
};

// What an input may be. A configuration or page file may come from anything read once from the
// front (a pipe, a device), and a FIFO is waited for until its writer comes. A picture is read again
// while the plot runs, so it must be a regular file; anything else is refused at once, without
// waiting for a FIFO's writer.
enum class InputKind { any, regular_file };

// An input opened for reading, closed when it goes: the one way the program opens the files a
// command reads (configuration, page file, pictures, printer data). Throws InputError for a folder
// ("FILE: is a folder"), a kind of file the input may not be ("FILE: is a FIFO, not a regular file")
// and a file that cannot be opened (with the system's reason).
class InputFile {
 public:
  explicit InputFile(const std::string& file, InputKind kind = InputKind::any);
  // The file open at fd, read through a copy of the descriptor, named file in messages: a file
  // this program has open is read as it is, wherever its name leads by now.
  InputFile(const std::string& file, int fd);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  int fd() const { return fd_; }
  // A regular file, and its size then; anything else (a pipe, a device) is read once from the front.
  bool regular() const { return regular_; }
  std::uint64_t size() const { return size_; }
  // "FILE: cannot be read: <the system's reason>", by default for errno.
  InputError unreadable(int error = errno) const;
  // Hands the descriptor over to the caller, who closes it from then on.
  int release();

 private:
  std::string file_;
  int fd_ = -1;
  bool regular_ = false;
  std::uint64_t size_ = 0;
};

// "FILE: cannot be read: <the system's reason>".
InputError unreadable(const std::string& file, int error);

// The most bytes a configuration or page file may have. A larger one is refused before it is read,
// or as soon as it passes this where its size cannot be known first.
inline constexpr std::size_t text_file_limit = std::size_t{64} << 20;

// The whole file as bytes; throws InputError for a folder, a file that cannot be read (with the
// system's reason) or one larger than text_file_limit. The file is UTF-8 text: it is read no further
// than the first byte that such text never holds (0, 0xC0, 0xC1, 0xF5 to 0xFF), which is a fault at
// its line and column.
std::string read_text(const std::string& file);
// The lines of a text file's bytes (named file in messages), with the same faults as read_text. A
// UTF-8 byte-order mark at the start is passed over, and the columns of the first line count from
// after it.
std::vector<Line> split_lines(const std::string& file, std::string_view text);

// "1 page", "2 pages": a count with its noun.
std::string counted(std::size_t count, const char* one, const char* many);

// Reads the words of a line one by one, with faults reported at the word's place.
class WordReader {
 public:
  WordReader(const std::string& file, const Line& line) : file_(file), line_(line) {}

  bool at_end() const { return next_ >= line_.words.size(); }
  // The next word without reading it; null at the end.
  const Word* peek() const { return at_end() ? nullptr : &line_.words[next_]; }
  // The next word; what names what was expected when there is none.
  const Word& word(const char* what);
  // Integers in decimal or 0x hex, within the given range.
  std::int64_t integer(const char* what, std::int64_t low, std::int64_t high);
  double number(const char* what);
  // true/false, yes/no, on/off, 1/0.
  bool boolean(const char* what);
  // Fails unless every word was read.
  void end();

  [[noreturn]] void fail(const Word& at, const std::string& message) const;
  [[noreturn]] void fail_here(const std::string& message) const;
  const std::string& file() const { return file_; }
  const Line& line() const { return line_; }

 private:
  const std::string& file_;
  const Line& line_;
  std::size_t next_ = 0;
};

}  // namespace plothost
