#include "resolved_path.h"

#include <cstdlib>
#include <filesystem>

namespace plothost {

namespace fs = std::filesystem;

std::string resolved_path(const std::string& given) {
  if (given.empty()) return given;
  fs::path folder = fs::path(given).parent_path();
  fs::path rest = fs::path(given).filename();
  for (;;) {
    const fs::path asked = folder.empty() ? fs::path(".") : folder;
    if (char* real = ::realpath(asked.c_str(), nullptr)) {
      const fs::path base(real);
      std::free(real);
      return (base / rest).string();
    }
    if (folder.empty() || folder == folder.root_path()) return given;
    rest = folder.filename() / rest;
    folder = folder.parent_path();
  }
}

}  // namespace plothost
