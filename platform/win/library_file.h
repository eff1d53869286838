// A library file read with plain reads, never mapped: the loader checks a file this way before it
// lets the system map it, since touching a mapped page that lies past the end of a cut-short file
// kills the process with SIGBUS. The loader then maps the library through this same descriptor, so
// what it maps is the file it checked, whatever has become of the path since.
#pragma once
#include <link.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zwin::detail {

class LibraryFile {
 public:
  // Opens only a regular file (a FIFO or a device is never waited on); else is_open() is false.
  explicit LibraryFile(const std::string& native_path);
  ~LibraryFile();
  LibraryFile(const LibraryFile&) = delete;
  LibraryFile& operator=(const LibraryFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  // Why the file is not open: the system's error of the open, or 0 when it is not a regular file.
  int open_error() const { return open_error_; }
  int descriptor() const { return fd_; }
  // The file itself, whatever name it was opened by.
  dev_t device() const { return device_; }
  ino_t inode() const { return inode_; }
  // Hands the descriptor over to the caller, who closes it; the file is no longer open here.
  int release();
  // Whether the count bytes at offset all lie inside the file (without overflow).
  bool holds(std::uint64_t offset, std::uint64_t count) const { return offset <= size_ && count <= size_ - offset; }
  // Reads the count bytes at offset; false when they do not all lie inside the file or the read fails.
  bool read(std::uint64_t offset, std::uint64_t count, std::string& out) const;
  // Reads the ELF header; false unless it is one of this process's own class, byte order and
  // machine, with the ELF header size of that class.
  bool read_own_kind_header(ElfW(Ehdr) & header) const;

 private:
  int fd_ = -1;
  int open_error_ = 0;
  std::uint64_t size_ = 0;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

// Whether the file is a shared library this process can map: an ELF header of the process's own
// kind (read_own_kind_header) of a shared object, with the program header size of that class; a
// program header table inside the file with at least one loaded segment; and every segment's bytes
// inside the file.
bool is_mappable_library(const LibraryFile& file);

// The libraries a mappable library needs that its run path finds beside it ("$ORIGIN"), as paths
// in the folder given for its own. The system would look for them beside the name the library is
// mapped by, the descriptor's, so the loader loads them first from where the library lies.
std::vector<std::string> needed_beside(const LibraryFile& file, const std::string& folder);

}  // namespace zwin::detail
