#include "win/loader.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library_file.h"
#include "loader_seam.h"
#include "win/control.h"
#include "win/path.h"
#include "win/wcrt.h"

namespace {

using DllMainEntry = BOOL (*)(HINSTANCE, DWORD, LPVOID);

struct Module {
  void* dl = nullptr;
  std::u16string path;
  int references = 0;
  bool executable = false;
};

std::vector<std::unique_ptr<Module>>& modules() {
  static std::vector<std::unique_ptr<Module>> list;
  return list;
}

std::u16string executable_override;

Module& executable_module() {
  static Module exe = [] {
    Module m;
    m.dl = ::dlopen(nullptr, RTLD_NOW);
    m.executable = true;
    m.references = 1;
    return m;
  }();
  return exe;
}

HMODULE handle_of(Module* m) { return reinterpret_cast<HMODULE>(m); }

Module* module_of(HMODULE h) {
  if (!h) return &executable_module();
  if (reinterpret_cast<Module*>(h) == &executable_module()) return &executable_module();
  for (auto& m : modules())
    if (handle_of(m.get()) == h) return m.get();
  return nullptr;
}

std::u16string executable_path() {
  if (!executable_override.empty()) return executable_override;
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n < 0) return {};
  return zwin::from_utf8(std::string(buffer, static_cast<std::size_t>(n)));
}

const std::u16string& path_of(Module* m) {
  static std::u16string exe;
  if (m->executable) {
    exe = executable_path();
    return exe;
  }
  return m->path;
}

DllMainEntry start_up_entry(void* dl) {
  void* symbol = ::dlsym(dl, "DllMain");
  DllMainEntry entry = nullptr;
  static_assert(sizeof entry == sizeof symbol);
  std::memcpy(&entry, &symbol, sizeof entry);
  return entry;
}

void remove_module(Module* m) {
  auto& list = modules();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == m) {
      list.erase(it);
      return;
    }
  }
}

// The tests' step between the check of a library file and its mapping (loader_seam.h).
std::function<void()>& between_check_and_map() {
  static std::function<void()> step;
  return step;
}

// Why a library file could not be opened.
DWORD open_failure(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return ERROR_MOD_NOT_FOUND;
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    default:  // also 0: not a regular file
      return ERROR_BAD_EXE_FORMAT;
  }
}

// Unloads a library whose last reference is gone.
void unload(Module* m) {
  void* dl = m->dl;
  remove_module(m);
  ::dlclose(dl);
}

// Checks the file at the path before the system maps it: the system maps what the file's headers
// say without looking whether the file holds it, so a damaged file is turned away here. Gives the
// checked file's identity, or the error of a file that may not be mapped. The file is closed again
// at once: nothing of it is kept open while the library is mapped.
DWORD check_library_file(const std::string& native, zwin::FileIdentity& identity) {
  const zwin::detail::LibraryFile file(native);
  if (!file.is_open()) return open_failure(file.open_error());
  if (!zwin::detail::is_mappable_library(file)) return ERROR_BAD_EXE_FORMAT;
  identity = file.identity();
  return ERROR_SUCCESS;
}

// The system loader's words for the last library this thread's LoadLibraryW could not map.
std::string& load_failure_words_of_thread() {
  thread_local std::string words;
  return words;
}

// Why the system did not map a library that passed the check, in the system loader's words: a
// library that cannot be opened (said "NAME: cannot open shared object file: REASON") is one the
// checked library needs, not found where its run path and the system look; or the checked file
// itself, gone since its check. Either way the module is not found. Anything else is a library
// the system cannot take.
DWORD map_failure(const std::string& words) {
  return words.find(": cannot open shared object file: ") != std::string::npos ? ERROR_MOD_NOT_FOUND : ERROR_BAD_EXE_FORMAT;
}

// Whether the library the system mapped is the file that was checked, also when another file took
// the path's place in between. The system's table of this process's mappings tells which file
// (device and inode) lies under the library's dynamic section, which is always mapped from it; the
// map's public address of that section is only read. The file at the path now cannot tell, as it
// may have been put back since. A library the system already had under the path's name is given
// back without the file being opened again, and it too must be the file checked.
bool maps_checked_file(void* dl, const zwin::FileIdentity& checked) {
  link_map* map = nullptr;
  if (::dlinfo(dl, RTLD_DI_LINKMAP, &map) != 0 || !map) return false;
  const std::optional<zwin::FileIdentity> mapped = zwin::detail::file_mapped_at(map->l_ld);
  return mapped && mapped->same_file(checked);
}

}  // namespace

HMODULE LoadLibraryW(LPCWSTR file_name) {
  if (!file_name || !zwin::is_absolute_path(file_name)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  load_failure_words_of_thread().clear();
  const std::string native = zwin::native_path(file_name);
  zwin::FileIdentity checked;
  if (const DWORD refused = check_library_file(native, checked)) {
    SetLastError(refused);
    return nullptr;
  }
  if (between_check_and_map()) between_check_and_map()();
  void* dl = ::dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!dl) {
    const char* words = ::dlerror();
    load_failure_words_of_thread() = words ? words : "";
    SetLastError(map_failure(load_failure_words_of_thread()));
    return nullptr;
  }
  // dlopen has run the ELF constructors of what it mapped before this check can look at it: a file
  // put in the path's place has run them by the time it is refused. The check keeps it from being
  // started (its start-up entry is never called) and from being used, not from running; nor was
  // its bytes' reach checked before the system mapped it.
  if (!maps_checked_file(dl, checked)) {
    ::dlclose(dl);
    SetLastError(ERROR_FILE_INVALID);
    return nullptr;
  }
  for (auto& m : modules()) {
    if (m->dl == dl) {
      ::dlclose(dl);  // dlopen counted one more reference of its own
      ++m->references;
      return handle_of(m.get());
    }
  }
  auto record = std::make_unique<Module>();
  record->dl = dl;
  record->path = file_name;
  record->references = 1;
  Module* m = record.get();
  modules().push_back(std::move(record));
  if (DllMainEntry entry = start_up_entry(dl)) {
    if (!entry(handle_of(m), DLL_PROCESS_ATTACH, nullptr)) {
      entry(handle_of(m), DLL_PROCESS_DETACH, nullptr);
      unload(m);
      SetLastError(ERROR_DLL_INIT_FAILED);
      return nullptr;
    }
  }
  return handle_of(m);
}

BOOL FreeLibrary(HMODULE module) {
  Module* m = module ? module_of(module) : nullptr;
  if (!m || m->executable) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (--m->references > 0) return TRUE;
  if (DllMainEntry entry = start_up_entry(m->dl)) entry(module, DLL_PROCESS_DETACH, nullptr);
  unload(m);
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  Module* m = module_of(module);
  if (!m || !name) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* symbol = ::dlsym(m->dl, name);
  if (!symbol) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  FARPROC proc;
  std::memcpy(&proc, &symbol, sizeof proc);
  return proc;
}

namespace {
std::vector<zwin::control::ModuleFileNameCall>& module_file_name_record() {
  static std::vector<zwin::control::ModuleFileNameCall> record;
  return record;
}
}  // namespace

const std::vector<zwin::control::ModuleFileNameCall>& zwin::control::module_file_name_calls() {
  return module_file_name_record();
}
void zwin::control::clear_module_file_name_calls() { module_file_name_record().clear(); }

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD count) {
  module_file_name_record().push_back({module, count});
  Module* m = module_of(module);
  if (!m) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  const std::u16string& path = path_of(m);
  if (count == 0 || !buffer) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() < count) {
    std::memcpy(buffer, path.data(), path.size() * sizeof(WCHAR));
    buffer[path.size()] = 0;
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
  }
  std::memcpy(buffer, path.data(), (count - 1) * sizeof(WCHAR));
  buffer[count - 1] = 0;
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return count;
}

HMODULE GetModuleHandleW(LPCWSTR module_name) {
  if (!module_name) return handle_of(&executable_module());
  std::string wanted = zwin::native_path(module_name);
  for (auto& m : modules())
    if (zwin::native_path(m->path) == wanted) return handle_of(m.get());
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

namespace zwin {

namespace {

// Calls f(type, id, bytes) for each resource of a blob, in the blob's order, while f returns true.
// A blob whose table or whose entry runs past its end yields no resource from there on.
template <typename F>
void for_each_in_blob(std::span<const std::uint8_t> blob, F f) {
  auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(blob[at] | (blob[at + 1] << 8)); };
  auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
  if (blob.size() < 12 || std::memcmp(blob.data(), "ZRES", 4) != 0) return;
  std::uint32_t count = u32(8);
  if (count > (blob.size() - 12) / 16) return;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::size_t at = 12 + 16 * static_cast<std::size_t>(i);
    std::uint64_t offset = u32(at + 8), size = u32(at + 12);
    if (offset + size > blob.size()) return;
    if (!f(static_cast<WORD>(u16(at)), u32(at + 4), blob.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size))))
      return;
  }
}

std::span<const std::uint8_t> module_blob(HMODULE module) {
  Module* m = module_of(module);
  if (!m) return {};
  void* blob = ::dlsym(m->dl, "zarvo_resource_blob");
  void* size = ::dlsym(m->dl, "zarvo_resource_blob_size");
  if (!blob || !size) return {};
  return {static_cast<const std::uint8_t*>(blob), *static_cast<const std::size_t*>(size)};
}

}  // namespace

std::span<const std::uint8_t> find_in_blob(std::span<const std::uint8_t> blob, WORD type, UINT id) {
  std::span<const std::uint8_t> found;
  for_each_in_blob(blob, [&](WORD t, UINT i, std::span<const std::uint8_t> bytes) {
    if (t == type && i == id) found = bytes;
    return found.empty();
  });
  return found;
}

std::span<const std::uint8_t> find_resource(HMODULE module, WORD type, UINT id) {
  return find_in_blob(module_blob(module), type, id);
}

namespace {

// Finds a section of a library file of this process's own kind by its name. Only the header, the
// section table, the section names and the wanted section are read: a plug-in built with debugging
// information is many times larger than its resources.
bool elf_section(const detail::LibraryFile& file, const char* wanted, std::string& out) {
  ElfW(Ehdr) header;
  std::string table;
  if (!file.read_own_kind_header(header) || header.e_shentsize != sizeof(ElfW(Shdr)) || header.e_shstrndx >= header.e_shnum ||
      !file.read(header.e_shoff, std::uint64_t{header.e_shnum} * sizeof(ElfW(Shdr)), table))
    return false;
  const auto section = [&](std::size_t index) {
    ElfW(Shdr) entry;
    std::memcpy(&entry, table.data() + index * sizeof entry, sizeof entry);
    return entry;
  };
  const ElfW(Shdr) names_section = section(header.e_shstrndx);
  std::string names;
  if (!file.read(names_section.sh_offset, names_section.sh_size, names)) return false;
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    const ElfW(Shdr) entry = section(i);
    if (entry.sh_name >= names.size()) continue;
    const char* section_name = names.data() + entry.sh_name;
    const std::size_t room = names.size() - entry.sh_name;
    if (::strnlen(section_name, room) == room || std::strcmp(section_name, wanted) != 0) continue;
    return file.read(entry.sh_offset, entry.sh_size, out);
  }
  return false;
}

}  // namespace

bool read_file_resources(const std::u16string& path, std::u16string* error, std::string& blob) {
  detail::LibraryFile file(native_path(path));
  if (!file.is_open()) {
    if (error) *error = u"cannot open";
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  if (!elf_section(file, ".zres", blob)) {
    if (error) *error = u"no resources";
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return false;
  }
  return true;
}

}  // namespace zwin

namespace {

// A found resource: the handle points at one of these, kept for the life of the process.
struct FoundResource {
  std::span<const std::uint8_t> bytes;
};

}  // namespace

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  if (!IS_INTRESOURCE(name) || !IS_INTRESOURCE(type)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  auto id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name));
  auto kind = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(type));
  auto bytes = zwin::find_resource(module, kind, id);
  if (bytes.empty()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  static std::vector<std::unique_ptr<FoundResource>> found;
  for (auto& f : found)
    if (f->bytes.data() == bytes.data() && f->bytes.size() == bytes.size()) return reinterpret_cast<HRSRC>(f.get());
  found.push_back(std::make_unique<FoundResource>(FoundResource{bytes}));
  return reinterpret_cast<HRSRC>(found.back().get());
}

BOOL EnumResourceNamesW(HMODULE module, LPCWSTR type, ENUMRESNAMEPROCW callback, LONG_PTR parameter) {
  if (!callback || !IS_INTRESOURCE(type) || !module_of(module)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return FALSE;
  }
  auto kind = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(type));
  bool any = false;
  zwin::for_each_in_blob(zwin::module_blob(module), [&](WORD t, UINT id, std::span<const std::uint8_t>) {
    if (t != kind) return true;
    any = true;
    return callback(module, type, const_cast<LPWSTR>(MAKEINTRESOURCEW(id)), parameter) != FALSE;
  });
  if (!any) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return any;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  if (!resource) return nullptr;
  return const_cast<std::uint8_t*>(reinterpret_cast<FoundResource*>(resource)->bytes.data());
}

LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE, HRSRC resource) {
  return resource ? static_cast<DWORD>(reinterpret_cast<FoundResource*>(resource)->bytes.size()) : 0;
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int count) {
  if (!buffer || count <= 0) return 0;
  auto bytes = zwin::find_resource(instance, 6, id);
  std::size_t length = bytes.size() / 2;
  if (length == 0) {
    buffer[0] = 0;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  std::size_t n = std::min(length, static_cast<std::size_t>(count - 1));
  for (std::size_t i = 0; i < n; ++i) buffer[i] = static_cast<WCHAR>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  buffer[n] = 0;
  return static_cast<int>(n);
}

namespace zwin {

DWORD check_library_file(const std::string& native_path) {
  FileIdentity ignored;
  return ::check_library_file(native_path, ignored);
}

std::string load_failure_words() { return load_failure_words_of_thread(); }

}  // namespace zwin

namespace zwin::detail {

void set_between_check_and_map(std::function<void()> step) { between_check_and_map() = std::move(step); }

}  // namespace zwin::detail

namespace zwin::control {

void set_executable_path(const std::u16string& path) { executable_override = path; }

std::size_t loaded_module_count() { return modules().size(); }

int module_references(HMODULE module) {
  Module* m = module ? module_of(module) : nullptr;
  return m && !m->executable ? m->references : 0;
}

}  // namespace zwin::control
