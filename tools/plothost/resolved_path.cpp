/*
 * Resolves a path's folder through realpath, climbing to the nearest part that exists, and refuses
 * paths the driver's wide-text loader would read as another file.
 */
#include "resolved_path.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "win/wcrt.h"

namespace plothost {

namespace fs = std::filesystem;

std::string resolved_path(const std::string& given) {
  if (given.empty()) return given;
  fs::path folder = fs::path(given).parent_path();
  fs::path rest = fs::path(given).filename();
  for (;;) {
    // An empty folder is the current one, so a bare name resolves against it.
    const fs::path asked = folder.empty() ? fs::path(".") : folder;
    if (char* real = ::realpath(asked.c_str(), nullptr)) {
      const fs::path base(real);
      std::free(real);
      return (base / rest).string();
    }
    if (folder.empty() || folder == folder.root_path()) return given;
    // Example: for a/b/c with a/b missing, rest becomes b/c and a is tried next.
    rest = folder.filename() / rest;
    folder = folder.parent_path();
  }
}

void refuse_read_otherwise(const std::string& what, const std::string& path) {
  const char* why = nullptr;
  if (path.find('\\') != std::string::npos)
    why = "it holds \"\\\", a folder separator to the driver and its loader";
  else if (zwin::to_utf8(zwin::from_utf8(path)) != path)
    why = "it holds bytes that are not UTF-8 text, which the driver and its loader read as other characters";
  if (why) throw std::runtime_error("cannot use " + what + " " + path + ": " + why);
}

}  // namespace plothost
