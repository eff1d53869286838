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
  size_ = static_cast<std::uint64_t>(status.st_size);
  device_ = status.st_dev;
  inode_ = status.st_ino;
}

LibraryFile::~LibraryFile() {
  if (fd_ >= 0) ::close(fd_);
}

int LibraryFile::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

bool LibraryFile::read(std::uint64_t offset, std::uint64_t count, std::string& out) const {
  if (!is_open() || !holds(offset, count)) return false;
  out.resize(static_cast<std::size_t>(count));
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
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

namespace {

// The table of a mappable library's dynamic section, empty when it has none or it cannot be read.
std::vector<ElfW(Dyn)> dynamic_table(const LibraryFile& file, const std::vector<ElfW(Phdr)>& segments) {
  std::vector<ElfW(Dyn)> table;
  std::string bytes;
  for (const ElfW(Phdr)& segment : segments) {
    if (segment.p_type != PT_DYNAMIC || !file.read(segment.p_offset, segment.p_filesz, bytes)) continue;
    table.resize(bytes.size() / sizeof(ElfW(Dyn)));
    std::memcpy(table.data(), bytes.data(), table.size() * sizeof(ElfW(Dyn)));
  }
  return table;
}

// The file offset of an address of the library, or none when no loaded segment holds it.
bool offset_of(const std::vector<ElfW(Phdr)>& segments, std::uint64_t address, std::uint64_t& offset) {
  for (const ElfW(Phdr)& segment : segments) {
    if (segment.p_type == PT_LOAD && address >= segment.p_vaddr && address - segment.p_vaddr < segment.p_filesz) {
      offset = segment.p_offset + (address - segment.p_vaddr);
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<std::string> needed_beside(const LibraryFile& file, const std::string& folder) {
  ElfW(Ehdr) header;
  std::string bytes;
  if (!file.read_own_kind_header(header) || header.e_phentsize != sizeof(ElfW(Phdr)) ||
      !file.read(header.e_phoff, std::uint64_t{header.e_phnum} * sizeof(ElfW(Phdr)), bytes))
    return {};
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  std::memcpy(segments.data(), bytes.data(), bytes.size());
  std::uint64_t strings_at = 0, strings_size = 0, run_path = UINT64_MAX;
  std::vector<std::uint64_t> needed;
  for (const ElfW(Dyn)& entry : dynamic_table(file, segments)) {
    if (entry.d_tag == DT_STRTAB) strings_at = entry.d_un.d_ptr;
    if (entry.d_tag == DT_STRSZ) strings_size = entry.d_un.d_val;
    if (entry.d_tag == DT_RUNPATH || (entry.d_tag == DT_RPATH && run_path == UINT64_MAX)) run_path = entry.d_un.d_val;
    if (entry.d_tag == DT_NEEDED) needed.push_back(entry.d_un.d_val);
  }
  std::string strings;
  std::uint64_t offset = 0;
  if (run_path >= strings_size || !offset_of(segments, strings_at, offset) || !file.read(offset, strings_size, strings))
    return {};
  const auto string_at = [&](std::uint64_t at) { return at < strings.size() ? std::string(strings.c_str() + at) : std::string(); };
  std::vector<std::string> beside;
  const std::string path = string_at(run_path);
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = std::min(path.find(':', start), path.size());
    std::string entry = path.substr(start, end - start);
    start = end + 1;
    for (const char* token : {"$ORIGIN", "${ORIGIN}"}) {
      if (entry.rfind(token, 0) != 0) continue;
      const std::string place = folder + entry.substr(std::strlen(token));
      for (std::uint64_t name : needed) {
        const std::string candidate = place + "/" + string_at(name);
        if (::access(candidate.c_str(), F_OK) == 0) beside.push_back(candidate);
      }
    }
  }
  return beside;
}

}  // namespace zwin::detail
