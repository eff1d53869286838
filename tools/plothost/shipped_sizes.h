// The media sizes of the plug-ins shipped with the program. Each plug-in names its sizes in its own
// language; a name taken from another one is known by what it stands for there, so that the
// plug-in in use can be asked for the same size by its own name.
#pragma once
#include <optional>
#include <string>

namespace plothost {

// The folder the shipped plug-ins lie in, <variant>/ each: "drivers" beside the program's folder,
// where the build and an install put them.
std::string shipped_drivers_folder();

// A media size by what it is: the source that offers it and its paper's width and height in mm.
struct PaperOfSource {
  std::string source;
  float width_mm = 0;
  float height_mm = 0;
};

// What a size name stands for in the DRC file of a shipped plug-in (beside it, or in its language
// folder); none when no such file names it.
std::optional<PaperOfSource> shipped_size_named(const std::string& name);

}  // namespace plothost
