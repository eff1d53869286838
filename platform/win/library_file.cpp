/*
 * Checks a library file by reading it with pread instead of mapping it. The constructor opens the
 * file and records its size and identity, and every read is first bounded by holds() against that
 * recorded size. read_own_kind_header compares the file's ELF header with this library's own
 * header. is_mappable_library builds on that and walks the program header table. file_mapped_at
 * searches the process's mapping table by address range.
 */
#include "library_file.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// The ELF header of this library itself, placed by the linker: it gives the class, byte order and
// machine that a library must have to be mapped into this process.
extern "C" const ElfW(Ehdr) __ehdr_start __attribute__((visibility("hidden")));

namespace zwin::detail {

LibraryFile::LibraryFile(const std::string& native_path) {
  int fd = ::open(native_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    open_error_ = errno;
    return;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return;
  }
  fd_ = fd;
  // The size is taken once, at open. A file cut short afterwards is caught by pread returning 0 in
  // read(), not by holds().
  size_ = static_cast<std::uint64_t>(status.st_size);
  identity_ = file_identity(status);
}

LibraryFile::~LibraryFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool LibraryFile::read(std::uint64_t offset, std::uint64_t count, std::string& out) const {
  if (!is_open() || !holds(offset, count)) return false;
  out.resize(static_cast<std::size_t>(count));
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    // A read interrupted by a signal is retried at the same position; any other failure ends the
    // read.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // an error, or the file became shorter
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool LibraryFile::read_own_kind_header(ElfW(Ehdr) & header) const {
  const ElfW(Ehdr)& own = __ehdr_start;
  std::string bytes;
  if (!read(0, sizeof header, bytes)) return false;
  std::memcpy(&header, bytes.data(), sizeof header);
  return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == own.e_ident[EI_CLASS] &&
         header.e_ident[EI_DATA] == own.e_ident[EI_DATA] && header.e_machine == own.e_machine &&
         header.e_ehsize == sizeof(ElfW(Ehdr));
}

bool is_mappable_library(const LibraryFile& file) {
  ElfW(Ehdr) header;
  if (!file.read_own_kind_header(header) || header.e_type != ET_DYN || header.e_phentsize != sizeof(ElfW(Phdr)) ||
      header.e_phnum == 0)
    return false;
  std::string table;
  // e_phnum is 16-bit and the product is taken in 64 bits, so the table size cannot overflow
  // before holds() checks it.
  if (!file.read(header.e_phoff, std::uint64_t{header.e_phnum} * sizeof(ElfW(Phdr)), table)) return false;
  bool any_loaded = false;
  for (std::size_t at = 0; at < table.size(); at += sizeof(ElfW(Phdr))) {
    ElfW(Phdr) segment;
    std::memcpy(&segment, table.data() + at, sizeof segment);
    if (!file.holds(segment.p_offset, segment.p_filesz)) return false;
    any_loaded = any_loaded || segment.p_type == PT_LOAD;
  }
  return any_loaded;
}

std::optional<FileIdentity> file_mapped_at(const void* address) {
  const auto wanted = reinterpret_cast<std::uintptr_t>(address);
  for (const MappedFile& mapped : mapped_files())
    if (wanted >= mapped.start && wanted < mapped.end) return mapped.file;
  return std::nullopt;
}

}  // namespace zwin::detail
