#include "win/file_identity.h"

#include <sys/sysmacros.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>

namespace zwin {

namespace {

std::int64_t nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// One line of the table: "start-end permissions offset major:minor inode path", the numbers but
// the inode in hex; a mapping of no file has inode 0 (and maybe a name such as "[heap]").
std::optional<MappedFile> mapping_of(const std::string& line) {
  MappedFile mapped;
  unsigned major_number = 0, minor_number = 0;
  unsigned long long inode = 0;
  int path_at = 0;
  if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %*s %*s %x:%x %llu %n", &mapped.start, &mapped.end,
                  &major_number, &minor_number, &inode, &path_at) != 5 ||
      inode == 0)
    return std::nullopt;
  mapped.path = line.substr(static_cast<std::size_t>(path_at));
  mapped.file.device = makedev(major_number, minor_number);
  mapped.file.inode = inode;
  return mapped;
}

}  // namespace

FileIdentity file_identity(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::int64_t>(info.st_size), nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

std::optional<FileIdentity> file_identity(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return file_identity(info);
}

std::vector<MappedFile> mapped_files() {
  std::vector<MappedFile> files;
  std::ifstream table("/proc/self/maps");
  for (std::string line; std::getline(table, line);)
    if (std::optional<MappedFile> mapped = mapping_of(line)) files.push_back(std::move(*mapped));
  return files;
}

}  // namespace zwin
