/*
 * Checks the records and module files passed to InitJob, InitPage and BandOut before the module
 * accepts them. Each record has a table of fixed offsets and values, and a FixedFields visitor
 * walked by stream::visit_fields checks the record against it. The same visitor fails a null
 * address, except the optional borderless one. Paths, path lists and ink codes must end within the
 * stream limits. Module files are found by turning ANSI Windows-form paths into native UTF-8 paths
 * and comparing their folder with the folder of the loaded module.
 */
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <string>
#include <vector>

#include "kplx/stream.h"
#include "module.h"

namespace kplx::module {

namespace {

namespace fs = std::filesystem;

// Offsets follow the original 32-bit layout. The value is 64-bit so that a field of any width,
// including an unsigned 16-bit 0xFFFF, compares exactly.
struct Fixed {
  std::uint32_t offset;
  std::int64_t value;
};

// The fields whose value never changes, by record. Every field not named here may vary; of the
// addresses only JobParameters +0x68 may be absent.
constexpr Fixed job_fixed[] = {{0x00, 8},  {0x02, 0},  {0x04, 7},  {0x34, 0},      {0x44, 1},
                               {0x50, 0},  {0x5C, 0xFFFF}, {0x5E, 0}, {0x60, 0}, {0x70, 0},
                               {0x7C, 0},  {0x80, 0},  {0x84, 0},  {0x88, 0}};
constexpr Fixed adjustments_fixed[] = {{0x00, 2}, {0x02, 0}, {0x04, 959}, {0x18, 0}, {0x1E, 0}};
constexpr Fixed ink_fixed[] = {{0x00, 1}, {0x02, 0}, {0x08, 1},  {0x0C, 0}, {0x10, 0},
                               {0x14, 0}, {0x18, 0}, {0x1C, 0}, {0x20, 0}};
constexpr Fixed borderless_fixed[] = {{0x00, 1}, {0x02, 2}, {0x04, 0}, {0x08, 0}};
constexpr Fixed modules_fixed[] = {{0x0C, 1}, {0x14, 0}};
constexpr Fixed page_fixed[] = {{0x00, 1}, {0x02, 0}, {0x08, 0}, {0x10, 0}, {0x14, 0}, {0x18, 0},
                                {0x1C, 0}, {0x20, 0}, {0x24, 0}, {0x2C, 0}, {0x30, 0}, {0x34, 0}};
constexpr std::uint32_t borderless_offset = 0x68;

// Visits a record and finds a fixed field with another value, or a required address missing.
class FixedFields {
 public:
  FixedFields(std::span<const Fixed> fixed, bool borderless_optional)
      : fixed_(fixed), borderless_optional_(borderless_optional) {}
  bool valid() const { return valid_; }

  template <class T>
  void number(std::uint32_t offset, const T& value) {
    // Every table entry with this offset is compared. A field missing from the table is never
    // checked, and once valid_ is false it stays false.
    for (const Fixed& f : fixed_)
      if (f.offset == offset && f.value != value) valid_ = false;
  }
  void flags(std::uint32_t offset, const std::int32_t& value) { number(offset, value); }
  template <class P>
  void address(std::uint32_t offset, const P& pointer) {
    // A null address fails the record unless it is the borderless field of a JobParameters record,
    // the only case where borderless_optional_ is true.
    if (!pointer && !(borderless_optional_ && offset == borderless_offset)) valid_ = false;
  }
  template <class P>
  void path(std::uint32_t offset, const P& pointer) { address(offset, pointer); }
  template <class P>
  void callback(std::uint32_t offset, const P& pointer) { address(offset, pointer); }

 private:
  std::span<const Fixed> fixed_;
  bool borderless_optional_;
  bool valid_ = true;
};

template <class Record>
bool fixed_fields_valid(const Record* record, std::span<const Fixed> fixed) {
  if (!record) return false;
  // A null record fails before any field is visited.
  FixedFields checker(fixed, std::is_same_v<Record, JobParameters>);
  stream::visit_fields(*record, checker);
  return checker.valid();
}

// True only when a NUL lies within the first path_limit bytes, so a path of exactly path_limit
// characters fails.
bool path_terminated(const char* path) { return strnlen(path, stream::path_limit) < stream::path_limit; }

// Looks no further than ink_code_limit entries; a list with no 0 among them fails.
bool ink_codes_terminated(const std::uint16_t* codes) {
  for (int i = 0; i < stream::ink_code_limit; ++i)
    if (codes[i] == 0) return true;
  return false;
}

// The paths of the list, when it holds at least one and ends within the limit.
std::optional<std::vector<const char*>> listed_paths(const char* const* list) {
  // Example: {"a", "b", null} gives two paths. A list whose first entry is null gives nothing, and
  // so does a list with no null among the first path_list_limit entries.
  std::vector<const char*> paths;
  for (int i = 0; i < stream::path_list_limit; ++i) {
    if (!list[i]) {
      if (paths.empty()) return std::nullopt;
      return paths;
    }
    paths.push_back(list[i]);
  }
  return std::nullopt;
}

bool paths_terminated(const JobParameters& job, const ModuleSet& modules) {
  auto listed = listed_paths(modules.path_list);
  if (!listed) return false;
  listed->insert(listed->end(), {job.module_path, modules.first_path, modules.second_path});
  return std::all_of(listed->begin(), listed->end(), path_terminated);
}

// Windows code page 1252 to UTF-8; the bytes 0x80 to 0x9F are the ones that differ from Latin-1.
constexpr char16_t cp1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Takes code points below 0x10000 only, which is all native_path can pass. For example, 0xE9
// becomes 0xC3 0xA9, from 0xC0 | 3 and 0x80 | 0x29.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The native form of an ANSI Windows-form path: UTF-8, '/' for '\'.
fs::path native_path(const char* ansi) {
  std::string out;
  for (const char* p = ansi; *p; ++p) {
    auto byte = static_cast<unsigned char>(*p);
    // Bytes 0xA0 to 0xFF keep their own value as the code point; only 0x80 to 0x9F go through the
    // table.
    if (byte == '\\')
      out += '/';
    else if (byte >= 0x80 && byte < 0xA0)
      append_utf8(out, cp1252_high[byte - 0x80]);
    else
      append_utf8(out, byte);
  }
  return fs::path(out);
}

fs::path own_folder() {
  Dl_info info{};
  // dladdr on one of this module's own functions gives the file the module was loaded from; on
  // failure the folder is empty.
  if (!::dladdr(reinterpret_cast<void*>(&own_folder), &info) || !info.dli_fname) return {};
  return fs::path(info.dli_fname).parent_path();
}

bool in_own_folder(const fs::path& file) {
  std::error_code error;
  // Compares the folders as filesystem objects, not as text; an empty or missing folder reports an
  // error and counts as false.
  return fs::equivalent(file.parent_path(), own_folder(), error);
}

// A module file: a regular file of the expected name in this module's folder that starts with
// the module files' signature.
bool module_file_present(const char* ansi_path, std::initializer_list<std::string_view> names) {
  fs::path file = native_path(ansi_path);
  // The name is taken from the ANSI form. A file shorter than the four-byte signature fails the
  // read.
  if (std::find(names.begin(), names.end(), stream::base_name(ansi_path)) == names.end()) return false;
  std::error_code error;
  if (!in_own_folder(file) || !fs::is_regular_file(file, error)) return false;
  char signature[4] = {};
  std::ifstream in(file, std::ios::binary);
  return in.read(signature, sizeof signature) && std::memcmp(signature, "KPLX", 4) == 0;
}

}  // namespace

bool job_records_valid(const JobParameters* job, const ModuleSet* modules) {
  // The job record is checked first, so job is non-null before its addresses are followed; a null
  // adjustments or ink set fails inside fixed_fields_valid.
  if (!fixed_fields_valid(job, job_fixed) || !fixed_fields_valid(modules, modules_fixed)) return false;
  if (!fixed_fields_valid(job->adjustments, adjustments_fixed) || !fixed_fields_valid(job->ink_set, ink_fixed))
    return false;
  // The borderless record is optional, but when present it must hold its fixed values.
  if (job->borderless && !fixed_fields_valid(job->borderless, borderless_fixed)) return false;
  return ink_codes_terminated(job->ink_set->ink_codes) && paths_terminated(*job, *modules);
}

bool module_files_present(const JobParameters& job, const ModuleSet& modules) {
  std::error_code error;
  fs::path own = native_path(job.module_path);
  // The module's own file only has to exist in this folder; it gets no regular-file or signature
  // check.
  if (stream::base_name(job.module_path) != "Z_KPLX01.DLL" || !in_own_folder(own) || !fs::exists(own, error))
    return false;
  if (!module_file_present(modules.first_path, {"Z_KPLX02.DLL"})) return false;
  if (!module_file_present(modules.second_path, {"Z_KPLX03.DLL"})) return false;
  // Walks the list to its null entry with no limit, so job_records_valid must have passed first,
  // as InitJob ensures.
  for (const char* const* entry = modules.path_list; *entry; ++entry)
    if (!module_file_present(*entry, {"Z_KPLX04.DLL", "Z_KPLX05.DLL", "Z_KPLX06.DLL"})) return false;
  return true;
}

bool page_record_valid(const PageParameters* page) { return fixed_fields_valid(page, page_fixed); }

bool band_extra_valid(const BandExtra* extra) {
  return extra && extra->value_00 == 0 && extra->value_02 == 0 && extra->value_04 == 0 && extra->value_08 == 0;
}

}  // namespace kplx::module
