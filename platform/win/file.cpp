/*
 * Implements the Win32 file calls over POSIX file descriptors. `CreateFileW` opens a path through
 * `open_openable`, wraps the descriptor in a `FileObject`, and registers it as a handle. The read,
 * write, seek, size and flush calls find that object through `file_of`. `CloseHandle` releases the
 * object, and the object's destructor closes the descriptor. Failures map `errno` to Win32 codes
 * through the last error. Copies go through a temporary file and a rename. The temporary path
 * comes from an override set by `zwin::control::set_temp_path`, or else from a per-user folder.
 */
#include "win/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "handles.h"
#include "win/control.h"
#include "win/path.h"
#include "win/wcrt.h"

namespace {

struct FileObject : zwin::detail::KernelObject {
  int fd = -1;
  bool can_read = false;
  bool can_write = false;
  ~FileObject() override {
    if (fd >= 0) ::close(fd);
  }
};

// Any `errno` not listed becomes `ERROR_INVALID_PARAMETER`.
DWORD error_from_errno(int e) {
  switch (e) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EISDIR: case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    case ENOSPC: return ERROR_DISK_FULL;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INVALID_PARAMETER;
  }
}

// Always returns false, so a caller can write `return fail_with_errno();` as its `FALSE` result.
bool fail_with_errno() {
  SetLastError(error_from_errno(errno));
  return false;
}

FileObject* file_of(HANDLE h) {
  FileObject* f = zwin::detail::lookup<FileObject>(h);
  if (!f) SetLastError(ERROR_INVALID_HANDLE);
  return f;
}

std::string native(LPCWSTR path) { return path ? zwin::native_path(path) : std::string(); }

// A folder is never a file; a file read from must be a regular file. A regular file opened for
// reading gets its blocking reads back.
bool openable_kind(int fd, bool read) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return false;
  if (!read) return true;
  // Clearing `O_NONBLOCK`, which `open_openable` sets for reads, makes later reads of a regular
  // file block normally.
  if (!S_ISREG(st.st_mode)) return false;
  int status = ::fcntl(fd, F_GETFL);
  return status >= 0 && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0;
}

// Opens a file; one opened for reading that is not a regular file is refused (a pipe or device
// could block in open or in every read that follows, so it is opened without waiting and seen for
// what it is). -1 with the last error set when the file cannot be opened or is refused.
int open_openable(const std::string& path, int oflags, bool read) {
  // A file created here gets mode 0600 before the umask is applied.
  int fd = ::open(path.c_str(), read ? oflags | O_NONBLOCK : oflags, 0600);
  if (fd < 0) {
    fail_with_errno();
    return -1;
  }
  if (!openable_kind(fd, read)) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return -1;
  }
  return fd;
}

std::u16string temp_path_override;

}  // namespace

HANDLE CreateFileW(LPCWSTR file_name, DWORD desired_access, DWORD, SECURITY_ATTRIBUTES*, DWORD creation,
                   DWORD flags, HANDLE) {
  if (!file_name || !*file_name) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // Access with neither read nor write opens the file read-only.
  bool read = desired_access & GENERIC_READ;
  bool write = desired_access & GENERIC_WRITE;
  int oflags = O_CLOEXEC | ((read && write) ? O_RDWR : write ? O_WRONLY : O_RDONLY);
  switch (creation) {
    case CREATE_NEW: oflags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: oflags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: oflags |= O_CREAT; break;
    case TRUNCATE_EXISTING: oflags |= O_TRUNC; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
  }
  // With `O_NOFOLLOW`, a symbolic link as the last path part fails with `ELOOP`, which maps to
  // `ERROR_CANT_RESOLVE_FILENAME`.
  if (flags & FILE_FLAG_OPEN_REPARSE_POINT) oflags |= O_NOFOLLOW;
  std::string path = native(file_name);
  // Existence is checked before opening, since after `O_CREAT` the file always exists. This check
  // decides the `ERROR_ALREADY_EXISTS` report below.
  bool existed = ::access(path.c_str(), F_OK) == 0;
  int fd = open_openable(path, oflags, read);
  if (fd < 0) return INVALID_HANDLE_VALUE;
  auto object = std::make_unique<FileObject>();
  object->fd = fd;
  object->can_read = read;
  object->can_write = write;
  // CREATE_ALWAYS and OPEN_ALWAYS report an existing file through the last error.
  SetLastError((existed && (creation == CREATE_ALWAYS || creation == OPEN_ALWAYS)) ? ERROR_ALREADY_EXISTS
                                                                                 : ERROR_SUCCESS);
  return zwin::detail::register_object(std::move(object));
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD to_read, LPDWORD read, OVERLAPPED*) {
  if (read) *read = 0;
  FileObject* f = file_of(file);
  if (!f) return FALSE;
  if (!f->can_read) { SetLastError(ERROR_ACCESS_DENIED); return FALSE; }
  DWORD done = 0;
  // Reads repeat until the count is met or end of file is reached. Reaching end of file still
  // returns `TRUE`, with `*read` below `to_read`. A failure reports the bytes already read.
  while (done < to_read) {
    ssize_t n = ::read(f->fd, static_cast<char*>(buffer) + done, to_read - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // On failure, the bytes already transferred are still reported before `FALSE` is returned.
      if (read) *read = done;
      return fail_with_errno();
    }
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  if (read) *read = done;
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD to_write, LPDWORD written, OVERLAPPED*) {
  if (written) *written = 0;
  FileObject* f = file_of(file);
  if (!f) return FALSE;
  if (!f->can_write) { SetLastError(ERROR_ACCESS_DENIED); return FALSE; }
  DWORD done = 0;
  while (done < to_write) {
    ssize_t n = ::write(f->fd, static_cast<const char*>(buffer) + done, to_write - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (written) *written = done;
      return fail_with_errno();
    }
    done += static_cast<DWORD>(n);
  }
  if (written) *written = done;
  return TRUE;
}

BOOL CloseHandle(HANDLE object) {
  if (!zwin::detail::close_object(object)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD size_high) {
  FileObject* f = file_of(file);
  struct stat st;
  if (!f || ::fstat(f->fd, &st) != 0) {
    if (f) fail_with_errno();
    return INVALID_FILE_SIZE;
  }
  auto size = static_cast<std::uint64_t>(st.st_size);
  // For example, a 5 GiB file (0x140000000) gives 1 through `size_high` and returns 0x40000000.
  // The success code lets callers tell a real low part equal to `INVALID_FILE_SIZE` from a
  // failure.
  if (size_high) *size_high = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distance_high, DWORD method) {
  FileObject* f = file_of(file);
  if (!f) return INVALID_SET_FILE_POINTER;
  // With `distance_high` present, the two halves form one 64-bit offset; for example, high 1 and
  // low 0 give 4 GiB. Without it, `distance` is a signed 32-bit offset.
  std::int64_t offset = distance_high ? (static_cast<std::int64_t>(*distance_high) << 32) |
                                            static_cast<std::uint32_t>(distance)
                                      : distance;
  int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
  if (whence < 0) { SetLastError(ERROR_INVALID_PARAMETER); return INVALID_SET_FILE_POINTER; }
  off_t pos = ::lseek(f->fd, offset, whence);
  if (pos < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // The new position is split the same way: the high half goes back through `distance_high` and
  // the low half is returned.
  if (distance_high) *distance_high = static_cast<LONG>(static_cast<std::uint64_t>(pos) >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(pos);
}

BOOL FlushFileBuffers(HANDLE file) {
  FileObject* f = file_of(file);
  if (!f) return FALSE;
  return ::fsync(f->fd) == 0 ? TRUE : fail_with_errno();
}

namespace {

// Writes all of [data, data + size) to fd.
bool write_all(int fd, const char* data, std::size_t size) {
  while (size) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {  // nothing written and no reason given: trying again would never end
      errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Copies the open source into a fresh temporary file beside target, then renames it over target.
bool copy_replacing(int source, const std::string& target) {
  // The `mkstemp` template puts the temporary file in the target's folder, so the final rename
  // stays on one file system and replaces the target in one step.
  std::string temp = target + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  int out = ::mkstemp(name.data());
  if (out < 0) return fail_with_errno();
  char buffer[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(source, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) { ok = n == 0; break; }
    if (!write_all(out, buffer, static_cast<std::size_t>(n))) { ok = false; break; }
  }
  // `errno` is saved because `close` and `unlink` may overwrite it before the failure is reported.
  int saved = errno;
  if (::close(out) != 0 && ok) { ok = false; saved = errno; }
  if (ok && ::rename(name.data(), target.c_str()) != 0) { ok = false; saved = errno; }
  if (!ok) {
    ::unlink(name.data());
    errno = saved;
    return fail_with_errno();
  }
  return true;
}

}  // namespace

BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL fail_if_exists) {
  if (!existing || !target) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
  std::string to = native(target);
  // This existence check happens before the source is opened. The copy itself always replaces an
  // existing target.
  if (fail_if_exists && ::access(to.c_str(), F_OK) == 0) {
    SetLastError(ERROR_FILE_EXISTS);
    return FALSE;
  }
  // The source must be a regular file, as for any file opened for reading.
  int in = open_openable(native(existing), O_RDONLY | O_CLOEXEC, true);
  if (in < 0) return FALSE;
  bool ok = copy_replacing(in, to);
  ::close(in);
  return ok ? TRUE : FALSE;
}

BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags) {
  if (!existing || !target) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
  std::string to = native(target);
  // Without `MOVEFILE_REPLACE_EXISTING`, an existing target is refused with
  // `ERROR_ALREADY_EXISTS`; other flags have no effect.
  if (!(flags & MOVEFILE_REPLACE_EXISTING) && ::access(to.c_str(), F_OK) == 0) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  return ::rename(native(existing).c_str(), to.c_str()) == 0 ? TRUE : fail_with_errno();
}

BOOL DeleteFileW(LPCWSTR file_name) {
  if (!file_name) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
  return ::unlink(native(file_name).c_str()) == 0 ? TRUE : fail_with_errno();
}

DWORD GetFileAttributesW(LPCWSTR file_name) {
  struct stat st;
  if (!file_name || ::stat(native(file_name).c_str(), &st) != 0) {
    fail_with_errno();
    return INVALID_FILE_ATTRIBUTES;
  }
  // Only the directory attribute is told apart; everything else is reported as a normal file.
  return S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

BOOL CreateDirectoryW(LPCWSTR path, SECURITY_ATTRIBUTES*) {
  if (!path) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
  // The new folder is created with mode 0700 before the umask is applied.
  if (::mkdir(native(path).c_str(), 0700) == 0) return TRUE;
  if (errno == EEXIST) { SetLastError(ERROR_ALREADY_EXISTS); return FALSE; }
  return fail_with_errno();
}

namespace {

// Writes text and its terminator when it fits; otherwise returns the size needed with the terminator.
DWORD give_text(const std::u16string& text, DWORD count, LPWSTR buffer) {
  // For example, "C:" with `count` 3 is written and 2 is returned. With `count` 2, or a null
  // buffer, nothing is written and 3 is returned.
  if (!buffer || text.size() + 1 > count) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.data(), text.size() * sizeof(WCHAR));
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

// The per-user temporary folder: <TMPDIR or /tmp>/zarvo-<uid>/, made 0700 and refused unless it is
// a real folder of this user that no one else can write to.
bool user_temp_folder(std::string& folder) {
  const char* base = ::getenv("TMPDIR");
  // An unset or empty `TMPDIR` falls back to /tmp.
  folder = std::string(base && *base ? base : "/tmp");
  if (folder.back() != '/') folder += '/';
  folder += "zarvo-" + std::to_string(::getuid());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  // `lstat` does not follow a symbolic link, so a link in place of the folder fails the `S_ISDIR`
  // test. Any group or other permission bit also rejects the folder.
  if (::lstat(folder.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 0077)) {
    errno = EACCES;
    return false;
  }
  folder += '/';
  return true;
}

}  // namespace

DWORD GetCurrentDirectoryW(DWORD count, LPWSTR buffer) {
  char cwd[PATH_MAX];
  if (!::getcwd(cwd, sizeof cwd)) {
    fail_with_errno();
    return 0;
  }
  // The working directory from `getcwd` is converted from UTF-8.
  return give_text(zwin::from_utf8(cwd), count, buffer);
}

DWORD GetTempPathW(DWORD count, LPWSTR buffer) {
  // A non-empty override is returned as given, without being checked or created.
  if (!temp_path_override.empty()) return give_text(temp_path_override, count, buffer);
  std::string folder;
  if (!user_temp_folder(folder)) {
    fail_with_errno();
    return 0;
  }
  return give_text(zwin::from_utf8(folder), count, buffer);
}

namespace zwin::control {
// Setting an empty path restores the per-user temporary folder.
void set_temp_path(const std::u16string& path) { temp_path_override = path; }
}  // namespace zwin::control
