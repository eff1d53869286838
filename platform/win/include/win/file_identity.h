// Which file a name reaches, and whether it still holds what it held when it was looked at; and the
// files mapped into this process. The loader knows a library by the file itself, and so does the
// host program its inputs: both by this one description of a file.
#pragma once
#include <sys/stat.h>

#include <compare>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace zwin {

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

FileIdentity file_identity(const struct stat& info);

// The file the path leads to now (through links); none when it cannot be looked up (reading it then
// says why).
std::optional<FileIdentity> file_identity(const std::string& path);

// A file mapped into this process: the addresses it is mapped at, the path it was mapped by, and
// the file itself as the system gave it then, never looked up again by the path, which may name
// another file by now. The system tells only its device and inode (the rest of its identity is 0):
// compare it with same_file.
struct MappedFile {
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;  // just past the mapping
  std::string path;
  FileIdentity file;
};

// Every mapping of a file in this process now, in address order, as the system's table of this
// process's mappings (/proc/self/maps) lists them; empty when the table cannot be read. Memory
// that no file holds is left out.
std::vector<MappedFile> mapped_files();

}  // namespace zwin
