#include "shipped_sizes.h"

#include <filesystem>
#include <memory>

#include "pm/pm.h"
#include "resolved_path.h"
#include "run_folder.h"
#include "win/win32.h"

namespace plothost {

namespace {

namespace fs = std::filesystem;

// The DRC file's own path separator; a name that holds it cannot be looked up by its path.
constexpr char16_t separator = u'\\';

float number(const std::u16string& text) {
  try {
    return std::stof(zwin::to_utf8(text));
  } catch (const std::exception&) {
    return 0;
  }
}

// The size of that name in one DRC file: a property "name = mm, width, height, ..." of a source's
// node under "media".
std::optional<PaperOfSource> size_in(const fs::path& file, const std::u16string& name) {
  PM_Object drc;
  try {
    if (!drc.load(zwin::from_utf8(file.string()).c_str(), PM_FILE_TYPE_TEXT, u"\\")) return std::nullopt;
  } catch (const TV_Exception&) {
    return std::nullopt;  // a damaged file tells nothing
  }
  std::unique_ptr<PM_Iterator> sources(drc.newIterator(u"\\media", 1));
  int type = 0;
  while (const WCHAR* source = sources ? sources->nextNode(type) : nullptr) {
    const std::u16string size = u"\\media\\" + std::u16string(source) + separator + name;
    std::u16string units, width, height;
    if (type == PM_NODE && drc.get_text(size.c_str(), 0, units) && units == u"mm" && drc.get_text(size.c_str(), 1, width) &&
        drc.get_text(size.c_str(), 2, height))
      return PaperOfSource{zwin::to_utf8(source), number(width), number(height)};
  }
  return std::nullopt;
}

}  // namespace

std::string shipped_drivers_folder() { return resolved_path((fs::path(executable_folder()) / ".." / "drivers").string()); }

std::optional<PaperOfSource> shipped_size_named(const std::string& name) {
  const std::u16string wide = zwin::from_utf8(name);
  if (wide.empty() || wide.find(separator) != std::u16string::npos) return std::nullopt;
  std::error_code error;
  // <variant>/<variant>.DRC, or <variant>/<language>/<variant>.DRC from generation 11 on.
  for (fs::recursive_directory_iterator it(shipped_drivers_folder(), error), end; !error && it != end; it.increment(error)) {
    if (it.depth() >= 2) it.disable_recursion_pending();
    if (it->path().extension() != ".DRC" || !it->is_regular_file(error)) continue;
    if (std::optional<PaperOfSource> size = size_in(it->path(), wide)) return size;
  }
  return std::nullopt;
}

}  // namespace plothost
