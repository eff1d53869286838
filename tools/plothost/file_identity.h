// Which file a name reaches, and whether it still holds what it held when it was looked at: the host
// program knows its inputs by the files themselves, and reads a picture again only while it is the
// file that was checked.
#pragma once
#include <sys/stat.h>

#include <compare>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace plothost {

// A file as the system describes it at one look. Device and inode are the file itself, by whatever
// name or link it is reached. Its size and the times its content and its entry last changed, to the
// nanosecond, tell a file rewritten in place (copied over, also with the same size) from the one
// looked at before: rewriting it keeps device and inode but always sets the change time, which no
// program can set back.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified = 0;  // its content's last change, in nanoseconds since 1970
  std::int64_t changed = 0;   // its entry's last change (content, mode, links, times), the same way

  // The same file, whatever became of its content since.
  bool same_file(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
  // Equal: the same file with its content as it was, as far as the system tells.
  auto operator<=>(const FileIdentity&) const = default;
};

inline std::int64_t nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

inline FileIdentity file_identity(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::int64_t>(info.st_size), nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

// The file the path leads to now (through links); none when it cannot be looked up (reading it then
// says why).
inline std::optional<FileIdentity> file_identity(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return file_identity(info);
}

// What a file that is not a regular file is, for a message: "a folder", "a symbolic link", "a
// device", "a FIFO", "a socket", else "of another kind".
inline const char* kind_of_file(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "of another kind";
}

}  // namespace plothost
