#include "plugin.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <system_error>

#include "library_listing.h"
#include "resolved_path.h"
#include "tvreg/tvreg.h"
#include "win/control.h"

namespace plothost {

std::string absolute_path(const char* path) {
  char resolved[PATH_MAX];
  if (::realpath(path, resolved)) return resolved;
  return resolved_path(path);
}

namespace {
void show(const zwin::control::MessageBoxRecord& box) {
  std::fprintf(stderr, "message box: \"%s\" (caption \"%s\")\n", zwin::to_utf8(box.text).c_str(),
               zwin::to_utf8(box.caption).c_str());
}
}  // namespace

void print_message_boxes() { zwin::control::set_message_box_observer(&show); }

Plugin::Plugin(const std::u16string& path) {
  module_ = LoadLibraryW(path.c_str());
  if (!module_) {
    error_ = GetLastError();
  } else if (!GetProcAddress(module_, class_factory_constructor)) {
    FreeLibrary(module_);
    module_ = nullptr;
    error_ = ERROR_PROC_NOT_FOUND;
  }
}

Plugin::~Plugin() {
  if (module_) FreeLibrary(module_);
}

HMODULE Plugin::resource_module() const {
  // The driver's own accessor of its companion library (a C++ function of the plug-in).
  using Getter = HMODULE (*)();
  auto getter = entry<Getter>("_Z19get_resource_modulev");
  return getter ? getter() : nullptr;
}

std::u16string module_path(HMODULE module) {
  std::u16string buffer(4096, u'\0');
  DWORD n = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
  buffer.resize(n < buffer.size() ? n : 0);
  return buffer;
}

namespace {

namespace fs = std::filesystem;

// The system's reason why the file cannot be had.
std::string missing_file(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) return "cannot be opened";
  return errno == ENOENT || errno == ENOTDIR ? "no such file" : std::strerror(errno);
}

// The companion library's name: the plug-in's own name, without its extension, and "Res.dll".
std::string companion_name(const std::string& path) { return fs::path(path).stem().string() + "Res.dll"; }

std::string host_language() { return zwin::to_utf8(GetLanguage()); }

// A language folder beside the plug-in that holds its companion library, other than the host's
// language; empty when there is none.
std::string other_language_folder(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  const std::string name = companion_name(path);
  std::set<std::string> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder.empty() ? fs::path(".") : folder, error))
    if (entry.is_directory(error) && fs::is_regular_file(entry.path() / name, error))
      found.insert(entry.path().filename().string());
  found.erase(host_language());
  return found.empty() ? std::string() : *found.begin();
}

// Why the companion library did not load, and the language to give when a folder beside the
// plug-in holds it.
std::string companion_failure(const std::string& path) {
  std::string text = "its companion library " + companion_name(path) +
                     " did not load from beside it or from its language folder " + host_language();
  const std::string language = other_language_folder(path);
  return language.empty() ? text : text + "; give --language " + language;
}

}  // namespace

std::string load_failure(const std::string& path, DWORD error) {
  switch (error) {
    case ERROR_MOD_NOT_FOUND: {
      // The plug-in passed the loader's check; the system's loader then names what it did not find.
      const std::string words = zwin::load_failure_words();
      return words.empty() ? missing_file(path) : "a library it needs is not found: " + words;
    }
    case ERROR_ACCESS_DENIED:
      return std::strerror(EACCES);
    case ERROR_PROC_NOT_FOUND:
      return "not a plug-in (a library without the driver's class factory)";
    case ERROR_BAD_EXE_FORMAT: {
      // With the system loader's words, the plug-in passed the loader's check, and they name the
      // file at fault: the plug-in or a library it needs.
      const std::string words = zwin::load_failure_words();
      if (!words.empty()) return "the system's loader does not load it: " + words;
      std::error_code ignored;
      return fs::is_directory(path, ignored) ? "is a folder" : "not a plug-in (damaged or not a library)";
    }
    case ERROR_FILE_INVALID:
      return "another file took its place while it was loaded, and that file was not started";
    case ERROR_DLL_INIT_FAILED:
      // The driver's start-up fails only when its companion library does not load.
      return companion_failure(path);
    default:
      return "does not load (error " + std::to_string(error) + ")";
  }
}

void require_loaded(const Plugin& plugin, const std::string& path) {
  if (!plugin.loaded()) throw std::runtime_error("cannot load the plug-in " + path + ": " + load_failure(path, plugin.load_error()));
}

std::string unloadable_libraries(const std::string& path) {
  const LibraryListing listing = list_libraries(path);
  if (listing.outcome != LibraryListing::Outcome::stopped) return {};
  return "the system's loader did not list the libraries it needs: " + listing.failure;
}

void require_loadable_libraries(const std::string& path) {
  if (const std::string reason = unloadable_libraries(path); !reason.empty())
    throw std::runtime_error("cannot load the plug-in " + path + ": " + reason);
}

}  // namespace plothost
