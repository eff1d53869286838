// The copy file "zarvo.cpy": the printer data of a page's first copy, recorded in chunks as the
// module writes them, so that further copies are sent again without running the module. The file
// holds the bytes only; the chunk sizes live in the table. It stays on disk after the page.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "win/types.h"

inline constexpr WCHAR copy_file_name[] = u"zarvo.cpy";

class CopyFile {
 public:
  CopyFile() = default;
  ~CopyFile();
  CopyFile(const CopyFile&) = delete;
  CopyFile& operator=(const CopyFile&) = delete;

  // Starts a recording for a page of rows rows: creates the file (replacing one of that name,
  // never through a link) and a table of rows + 10 chunks, chunk 0 open. False, with nothing
  // held, when the file cannot be made.
  bool start(const WCHAR* path, int rows);
  bool is_open() const { return file_ != nullptr; }
  bool has_table() const { return table_ != nullptr; }
  // Appends the bytes to the file and to the current chunk. A write that fails spoils the
  // recording, which is then never replayed.
  void record(const void* data, int length);
  // Closes the current chunk and opens the next.
  void boundary();
  // Closes the file; the table stays for the replay.
  void close();
  // Closes the file and frees the table.
  void clear();

  // Opens the recorded file for reading. False (nothing open) when the recording was spoilt or
  // the file does not hold exactly the bytes recorded.
  bool open_for_replay();
  // Index of the last chunk; the chunks run from 0 to it.
  int last_chunk() const { return count_; }
  int largest_chunk() const { return largest_; }
  int chunk_size(int chunk) const;
  // Moves to the start of the file.
  bool rewind();
  // Reads the next chunk's bytes into buffer (at least largest_chunk() bytes); false when they
  // cannot be read whole.
  bool read_next(int chunk, std::uint8_t* buffer);
  // Reads the last chunk (the module's closing data) from its place; false when it cannot.
  bool read_last(std::uint8_t* buffer);

 private:
  bool read_exactly(std::uint8_t* buffer, int length);

  std::u16string path_;
  HANDLE file_ = nullptr;
  std::unique_ptr<std::int32_t[]> table_;
  int capacity_ = 0;
  int count_ = 0;
  std::int64_t offset_ = 0;  // where the current chunk starts
  std::int64_t recorded_ = 0;
  int largest_ = 0;
  bool spoilt_ = false;
};

// The copy-file state of the page being printed (process-wide: the write callback reaches it).
extern CopyFile copy_file;
