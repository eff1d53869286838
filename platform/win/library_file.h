// A library file read with plain reads, never mapped: the loader checks a file this way before it
// lets the system map it, since touching a mapped page that lies past the end of a cut-short file
// kills the process with SIGBUS.
#pragma once
#include <cstdint>
#include <string>

namespace zwin::detail {

class LibraryFile {
 public:
  // Opens only a regular file (a FIFO or a device is never waited on); else is_open() is false.
  explicit LibraryFile(const std::string& native_path);
  ~LibraryFile();
  LibraryFile(const LibraryFile&) = delete;
  LibraryFile& operator=(const LibraryFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  std::uint64_t size() const { return size_; }
  // Whether the count bytes at offset all lie inside the file (without overflow).
  bool holds(std::uint64_t offset, std::uint64_t count) const { return offset <= size_ && count <= size_ - offset; }
  // Reads the count bytes at offset; false when they do not all lie inside the file or the read fails.
  bool read(std::uint64_t offset, std::uint64_t count, std::string& out) const;

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// Whether the file is a shared library this process can map: an ELF header of the process's own
// class, byte order and machine, of a shared object, with the header sizes of that class; a program
// header table inside the file with at least one loaded segment; and every segment's bytes inside
// the file.
bool is_mappable_library(const LibraryFile& file);

}  // namespace zwin::detail
