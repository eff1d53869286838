// Which file a name reaches, and whether it still holds what it held when it was looked at: the host
// program knows its inputs by the files themselves, and reads a picture again only while it is the
// file that was checked.
#pragma once
#include <sys/stat.h>

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace plothost {

// A file as the system describes it at one look. Device and inode are the file itself, by whatever
// name or link it is reached; its size tells a file cut short or grown from the one looked at before.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;

  // The same file, whatever became of its content since.
  bool same_file(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
  // Equal: the same file with its content as it was, as far as the system tells.
  auto operator<=>(const FileIdentity&) const = default;
};

inline FileIdentity file_identity(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::int64_t>(info.st_size)};
}

// The file the path leads to now (through links); none when it cannot be looked up (reading it then
// says why).
inline std::optional<FileIdentity> file_identity(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return file_identity(info);
}

}  // namespace plothost
