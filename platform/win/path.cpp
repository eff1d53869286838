/*
 * Splits wide paths into drive, directory, name and extension, and joins them again. split_path
 * and make_path do the work behind _wsplitpath_s and _wmakepath_s, whose buffer checks leave the
 * outputs empty on failure.
 */
#include "win/path.h"

#include <cerrno>
#include <cstring>

#include "win/wcrt.h"

namespace zwin {

namespace {
bool is_separator(WCHAR c) { return c == u'\\' || c == u'/'; }
}  // namespace

// Example: u"C:\\a\\b.tar.gz" gives drive "C:", dir "\\a\\" with its separator kept, fname "b.tar"
// and ext ".gz"; a drive is taken only when the second unit is a colon.
PathParts split_path(std::u16string_view path) {
  PathParts parts;
  if (path.size() >= 2 && path[1] == u':') {
    parts.drive = path.substr(0, 2);
    path.remove_prefix(2);
  }
  std::size_t last_sep = std::u16string_view::npos;
  for (std::size_t i = 0; i < path.size(); ++i)
    if (is_separator(path[i])) last_sep = i;
  if (last_sep != std::u16string_view::npos) {
    parts.dir = path.substr(0, last_sep + 1);
    path.remove_prefix(last_sep + 1);
  }
  // The dot is searched only after the directory is removed, so a dot in a directory name never
  // starts the extension; ".profile" gives an empty fname and ext ".profile".
  std::size_t dot = path.rfind(u'.');
  if (dot != std::u16string_view::npos) {
    parts.ext = path.substr(dot);
    path = path.substr(0, dot);
  }
  parts.fname = path;
  return parts;
}

// Only the drive's first unit is used, and missing separators and dots are added: drive "D", dir
// "x", fname "f" and ext "c" give "D:x\\f.c".
std::u16string make_path(const PathParts& parts) {
  std::u16string out;
  if (!parts.drive.empty()) {
    out.push_back(parts.drive[0]);
    out.push_back(u':');
  }
  if (!parts.dir.empty()) {
    out += parts.dir;
    if (!is_separator(parts.dir.back())) out.push_back(u'\\');
  }
  out += parts.fname;
  if (!parts.ext.empty()) {
    if (parts.ext[0] != u'.') out.push_back(u'.');
    out += parts.ext;
  }
  return out;
}

std::string native_path(std::u16string_view path) {
  std::u16string copy(path);
  for (auto& c : copy)
    if (c == u'\\') c = u'/';
  return to_utf8(copy);
}

// Only a leading separator counts, so "C:\\x" is not absolute by this test.
bool is_absolute_path(std::u16string_view path) { return !path.empty() && is_separator(path[0]); }

}  // namespace zwin

namespace {

bool store_part(const std::u16string& part, WCHAR* buffer, std::size_t count) {
  // A null buffer means the part is not wanted; otherwise the buffer needs one unit more than the
  // part's length for the terminator.
  if (!buffer) return true;
  if (part.size() >= count) return false;
  std::memcpy(buffer, part.data(), part.size() * sizeof(WCHAR));
  buffer[part.size()] = 0;
  return true;
}

void clear_part(WCHAR* buffer, std::size_t count) {
  if (buffer && count) buffer[0] = 0;
}

}  // namespace

errno_t _wsplitpath_s(const WCHAR* path, WCHAR* drive, std::size_t drive_count, WCHAR* dir,
                      std::size_t dir_count, WCHAR* fname, std::size_t fname_count, WCHAR* ext,
                      std::size_t ext_count) {
  // A buffer and its count must be both given or both absent.
  auto bad_pair = [](WCHAR* b, std::size_t n) { return (b == nullptr) != (n == 0); };
  if (!path || bad_pair(drive, drive_count) || bad_pair(dir, dir_count) || bad_pair(fname, fname_count) ||
      bad_pair(ext, ext_count)) {
    clear_part(drive, drive_count);
    clear_part(dir, dir_count);
    clear_part(fname, fname_count);
    clear_part(ext, ext_count);
    return EINVAL;
  }
  zwin::PathParts parts = zwin::split_path(path);
  if (store_part(parts.drive, drive, drive_count) && store_part(parts.dir, dir, dir_count) &&
      store_part(parts.fname, fname, fname_count) && store_part(parts.ext, ext, ext_count))
    return 0;
  // Parts already stored are cleared too, so ERANGE never leaves a partial split behind.
  clear_part(drive, drive_count);
  clear_part(dir, dir_count);
  clear_part(fname, fname_count);
  clear_part(ext, ext_count);
  return ERANGE;
}

errno_t _wmakepath_s(WCHAR* path, std::size_t count, const WCHAR* drive, const WCHAR* dir,
                     const WCHAR* fname, const WCHAR* ext) {
  if (!path || count == 0) return EINVAL;
  zwin::PathParts parts;
  if (drive) parts.drive = drive;
  if (dir) parts.dir = dir;
  if (fname) parts.fname = fname;
  if (ext) parts.ext = ext;
  std::u16string joined = zwin::make_path(parts);
  if (joined.size() >= count) {
    path[0] = 0;
    return ERANGE;
  }
  std::memcpy(path, joined.data(), joined.size() * sizeof(WCHAR));
  path[joined.size()] = 0;
  return 0;
}
