// Loading a driver plug-in the way the host does.
#pragma once
#include <string>

#include "win/win32.h"

namespace plothost {

// The path of a file named on the command line with every link resolved, the file that will be
// loaded; one that does not resolve with its folder resolved (resolved_path).
std::string absolute_path(const char* path);

// Prints every message box the driver shows to stderr as it appears.
void print_message_boxes();

// The entry by which a driver plug-in is known: the constructor of its class factory.
inline constexpr char class_factory_constructor[] = "_ZN31TV_RASTER_Plotter_Class_FactoryC1Ev";

class Plugin {
 public:
  // Loads the library at path; a library that does not export the class factory is not a plug-in:
  // it is unloaded again, and load_error() is ERROR_PROC_NOT_FOUND.
  explicit Plugin(const std::u16string& path);
  ~Plugin();
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  bool loaded() const { return module_ != nullptr; }
  DWORD load_error() const { return error_; }
  HMODULE module() const { return module_; }
  // The driver's companion resource library, or null.
  HMODULE resource_module() const;

  template <typename F>
  F entry(const char* name) const {
    return reinterpret_cast<F>(GetProcAddress(module_, name));
  }

 private:
  HMODULE module_ = nullptr;
  DWORD error_ = 0;
};

std::u16string module_path(HMODULE module);

// Why the plug-in named path (as the user gave it) did not load, from the loader's error, in words;
// for a companion library that a language folder beside the plug-in holds, the --language to give;
// for a library it needs that is not found, the system loader's words of this thread's last load,
// which name it.
std::string load_failure(const std::string& path, DWORD error);
// Throws, in the words of load_failure, when the plug-in named path did not load.
void require_loaded(const Plugin& plugin, const std::string& path);

// Why the plug-in at path (absolute) must not be loaded into this program: the system's loader,
// listing in a child the libraries it needs, was killed or held up by one of them (one cut short,
// a FIFO), as loading it here would be. Empty when it may be loaded: a library that the loader
// says it cannot take is named in its words when the plug-in is loaded.
std::string unloadable_libraries(const std::string& path);
// Throws, as require_loaded does, when unloadable_libraries gives a reason.
void require_loadable_libraries(const std::string& path);

}  // namespace plothost
