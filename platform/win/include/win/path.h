// Path splitting and composing with the run-time library's rules, and the native form of a path.
#pragma once
#include <string>
#include <string_view>

#include "win/types.h"

constexpr std::size_t _MAX_DRIVE = 3;
constexpr std::size_t _MAX_DIR = 256;
constexpr std::size_t _MAX_FNAME = 256;
constexpr std::size_t _MAX_EXT = 256;

// Splits a path into drive ("C:"), folder (up to and with the last separator, '\' or '/'), file
// name and extension (from the last full stop of the name). A null buffer with count 0 skips a
// part. A part that does not fit gives ERANGE and empties every part.
errno_t _wsplitpath_s(const WCHAR* path, WCHAR* drive, std::size_t drive_count, WCHAR* dir,
                      std::size_t dir_count, WCHAR* fname, std::size_t fname_count, WCHAR* ext,
                      std::size_t ext_count);

// Joins the parts: a drive letter gets its ':', a folder without a final separator gets '\', an
// extension without its full stop gets one. ERANGE (and an empty result) when it does not fit.
errno_t _wmakepath_s(WCHAR* path, std::size_t count, const WCHAR* drive, const WCHAR* dir,
                     const WCHAR* fname, const WCHAR* ext);

namespace zwin {

struct PathParts {
  std::u16string drive, dir, fname, ext;
};
// The same split rules without size limits.
PathParts split_path(std::u16string_view path);
std::u16string make_path(const PathParts& parts);

// The operating system's form of a path: '\' becomes '/', UTF-8.
std::string native_path(std::u16string_view path);
// True for a path that names a place without any search (an absolute native path).
bool is_absolute_path(std::u16string_view path);

}  // namespace zwin
