// The module loader and module resources (kernel32 and user32 calls).
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "win/types.h"

constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
// The file was changed from outside while it was open: here, another file took a library's path
// between its check and its mapping.
constexpr DWORD ERROR_FILE_INVALID = 1006;

// Loads a library by absolute path (a bare or relative name is refused and never searched for).
// A path that leads to no file fails with ERROR_MOD_NOT_FOUND, a file that may not be read with
// ERROR_ACCESS_DENIED. Before the file is mapped it must be a regular file that starts with an ELF
// header of this process's class, byte order and machine, of a shared object, with the ELF header
// and program header sizes of that class, whose program header table lies inside the file and has
// at least one loaded segment, and whose segments' bytes all lie inside the file; anything else (a
// folder, a FIFO, a damaged or cut-short library), and a library the system then refuses to map,
// fails with ERROR_BAD_EXE_FORMAT. The checked file is then mapped by its path, which stays the
// library's name here and in the system; a library it needs that the system does not find fails
// with ERROR_MOD_NOT_FOUND, load_failure_words naming it. When what the system mapped is not the file checked
// (another file took the path's place in between) the library is unloaded again before its
// start-up entry runs and the load fails with ERROR_FILE_INVALID.
// After loading it runs the library's exported start-up entry DllMain(ATTACH); when that reports
// failure it runs DllMain(DETACH), unloads the library and the load fails. Loading a library that
// is already loaded (the same file, by any path) only counts one more reference.
HMODULE LoadLibraryW(LPCWSTR file_name);
// Drops a reference; the last one runs DllMain(DETACH) and unloads the library.
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// Null gives the executable. A buffer that is too short receives the path cut to count - 1
// characters and its terminator; the result is then count, with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD count);
// Null gives the executable; otherwise the loaded library with that path, or null.
HMODULE GetModuleHandleW(LPCWSTR module_name);

// Resources. Types are the integer resource types below; names are integer ids (MAKEINTRESOURCEW).
inline LPCWSTR const RT_BITMAP = MAKEINTRESOURCEW(2);
inline LPCWSTR const RT_DIALOG = MAKEINTRESOURCEW(5);
inline LPCWSTR const RT_STRING = MAKEINTRESOURCEW(6);
inline LPCWSTR const RT_VERSION = MAKEINTRESOURCEW(16);
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
// Calls callback with each resource name (an integer id) of the type, in the library's order, until
// it returns FALSE. FALSE with ERROR_RESOURCE_NAME_NOT_FOUND when the library has none of the type.
using ENUMRESNAMEPROCW = BOOL (*)(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR parameter);
BOOL EnumResourceNamesW(HMODULE module, LPCWSTR type, ENUMRESNAMEPROCW callback, LONG_PTR parameter);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);

// Copies string id into buffer (at most count - 1 characters and a terminator) and returns its
// length; 0 when the module has no such string (the buffer is then emptied).
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int count);

namespace zwin {
// The check LoadLibraryW makes of a library file (by its native path) before the system maps it,
// on its own: ERROR_SUCCESS for a file it would go on to map, else the error the load fails with.
DWORD check_library_file(const std::string& native_path);
// Why the system did not map the library that this thread's last LoadLibraryW checked, in the
// system loader's own words ("libx.so: cannot open shared object file: No such file or directory"
// for a library it needs that is not found); empty when that load failed before or after the
// mapping, or did not fail.
std::string load_failure_words();
// The bytes of a resource of a loaded module (or of the executable for null); empty when absent.
std::span<const std::uint8_t> find_resource(HMODULE module, WORD type, UINT id);
// The resource blob carried by a library file, read from the file without loading it.
bool read_file_resources(const std::u16string& path, std::u16string* error, std::string& blob);
// The resource in a blob.
std::span<const std::uint8_t> find_in_blob(std::span<const std::uint8_t> blob, WORD type, UINT id);
}  // namespace zwin
