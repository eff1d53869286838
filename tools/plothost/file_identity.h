// Which file a name reaches, and whether it still holds what it held when it was looked at: the host
// program knows its inputs by the files themselves, and reads a picture again only while it is the
// file that was checked. It describes a file as the platform's loader does (win/file_identity.h).
#pragma once
#include <sys/stat.h>

#include "win/file_identity.h"

namespace plothost {

using zwin::file_identity;
using zwin::FileIdentity;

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
