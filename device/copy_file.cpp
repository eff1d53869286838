/*
 * Records the printer data of a page's first copy into a file, keeps the size of each chunk in a
 * table, and reads both back for further copies. Calls run start, then record and boundary while
 * the module writes, then close, which keeps the table and path. open_for_replay reopens the file
 * read-only only if nothing was spoilt and the file size equals recorded_. After that, rewind and
 * read_next go chunk by chunk, or read_last seeks to offset_.
 */
#include "device/copy_file.h"

#include <limits>

#include "win/win32.h"

CopyFile copy_file;

namespace {

// Moves to a 64-bit offset from the start.
bool seek(HANDLE file, std::int64_t offset) {
  // A low part of all ones is also a valid position, so a failure is taken only when GetLastError
  // reports an error as well.
  LONG high = static_cast<LONG>(offset >> 32);
  const DWORD low = SetFilePointer(file, static_cast<LONG>(offset & 0xFFFFFFFF), &high, FILE_BEGIN);
  return !(low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS);
}

}  // namespace

CopyFile::~CopyFile() { clear(); }

bool CopyFile::start(const WCHAR* path, int rows) {
  clear();
  HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  file_ = file;
  path_ = path;
  // Negative rows count as 0; e.g. 100 rows give 110 entries, all zeroed by make_unique.
  capacity_ = (rows > 0 ? rows : 0) + 10;
  table_ = std::make_unique<std::int32_t[]>(capacity_);
  count_ = 0;
  offset_ = 0;
  recorded_ = 0;
  largest_ = 0;
  spoilt_ = false;
  return true;
}

void CopyFile::record(const void* data, int length) {
  if (!file_ || length <= 0) return;
  DWORD written = 0;
  if (!WriteFile(file_, data, static_cast<DWORD>(length), &written, nullptr) ||
      written != static_cast<DWORD>(length))
    spoilt_ = true;
  recorded_ += length;
  if (!table_) return;
  std::int32_t& size = table_[count_];
  // Adding would pass INT32_MAX, e.g. 2,147,483,000 plus 1,000, so the chunk keeps its old size
  // and the recording is spoilt.
  if (size > std::numeric_limits<std::int32_t>::max() - length) {
    spoilt_ = true;  // a chunk the table cannot count
    return;
  }
  size += length;
  if (size > largest_) largest_ = size;
}

void CopyFile::boundary() {
  if (!table_) return;
  // A page uses at most rows + 3 chunks; should more boundaries come, the last chunk takes them.
  if (count_ + 1 >= capacity_) return;
  // e.g. chunks of 10 and 20 bytes leave offset_ at 30 when chunk 2 opens, which is where
  // read_last later seeks.
  offset_ += table_[count_];
  ++count_;
  table_[count_] = 0;
}

void CopyFile::close() {
  if (file_) CloseHandle(file_);
  file_ = nullptr;
}

void CopyFile::clear() {
  close();
  table_.reset();
  capacity_ = 0;
  count_ = 0;
}

bool CopyFile::open_for_replay() {
  close();
  if (!table_ || spoilt_) return false;
  // The file this page made, opened again without following a link.
  HANDLE file = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  const std::int64_t size = (static_cast<std::int64_t>(high) << 32) | low;
  if ((low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) || size != recorded_) {
    CloseHandle(file);
    return false;
  }
  file_ = file;
  return true;
}

int CopyFile::chunk_size(int chunk) const {
  // An index outside 0..count_ gives 0, and read_exactly treats a length of 0 as a read of nothing
  // that succeeds.
  return table_ && chunk >= 0 && chunk <= count_ ? table_[chunk] : 0;
}

bool CopyFile::rewind() { return file_ && seek(file_, 0); }

bool CopyFile::read_exactly(std::uint8_t* buffer, int length) {
  if (!file_) return false;
  DWORD read = 0;
  return length == 0 ||
         (ReadFile(file_, buffer, static_cast<DWORD>(length), &read, nullptr) && read == static_cast<DWORD>(length));
}

// Reads from the current file position, so after rewind the chunks must be read in order; chunk
// only picks the size.
bool CopyFile::read_next(int chunk, std::uint8_t* buffer) { return read_exactly(buffer, chunk_size(chunk)); }

bool CopyFile::read_last(std::uint8_t* buffer) {
  return file_ && seek(file_, offset_) && read_exactly(buffer, chunk_size(count_));
}
