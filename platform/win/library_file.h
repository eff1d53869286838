// A library file read with plain reads, never mapped: the loader checks a file this way before it
// lets the system map it, since touching a mapped page that lies past the end of a cut-short file
// kills the process with SIGBUS. The descriptor lives only as long as the check; the loader then
// maps the library by its path and confirms by the file's identity that it mapped the file it
// checked.
#pragma once
#include <link.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "win/file_identity.h"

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
  FileIdentity identity() const { return identity_; }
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
  FileIdentity identity_;
};

// Whether the file is a shared library this process can map: an ELF header of the process's own
// kind (read_own_kind_header) of a shared object, with the program header size of that class; a
// program header table inside the file with at least one loaded segment; and every segment's bytes
// inside the file.
bool is_mappable_library(const LibraryFile& file);

// The file mapped at an address of this process, as the system's table of this process's mappings
// gives it (its device and inode, see mapped_files); none when no file is mapped there or the
// table cannot be read.
std::optional<FileIdentity> file_mapped_at(const void* address);

}  // namespace zwin::detail
