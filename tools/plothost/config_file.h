// The plot configuration file of the host program (docs/plothost.md): what the host's plot
// configuration dialogs would set, as "key = value" lines.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "text_input.h"

namespace plothost {

// A value together with the place it was written, so that a value the driver's capabilities do
// not know can still be reported at its place.
template <typename T>
struct Placed {
  T value{};
  int line = 0;
  int column = 0;
};

struct CustomSetting {
  Placed<std::string> key;
  // The value as written: true/false are 1/0; whether the key takes a Long or a Boolean is known
  // only from the driver's capabilities.
  Placed<std::int64_t> value;
  bool written_as_boolean = false;
};

struct PlotConfig {
  std::string file;                       // the configuration file, for messages
  std::string plugin;                     // path of the plug-in (absolute), empty: the default
  Placed<std::string> media_source{"P0"};  // source code, "P0" to "P4"
  Placed<std::string> media_size;          // size name of the DRC file, or "UserDefined"; empty with paper_mm
  // A size taken by what it is, not by its name (the built-in sample's A4): the size of this width
  // and height in mm that the source offers, by the name the plug-in gives it in its language.
  std::optional<std::array<float, 2>> paper_mm;
  // Width and height of a UserDefined size.
  std::optional<std::array<float, 2>> user_size;
  // Printable bounds x0, x1, y0, y1; none: the size description's own.
  std::optional<std::array<float, 4>> printable_bounds;
  bool units_mm = true;                    // units of the user size and bounds
  int media_flag = 0;
  Placed<double> resolution{360.0};        // dots per inch (the x resolution of the DRC entry)
  // The colour setting's name in the DRC file; empty (not given): the plug-in's own true-colour
  // setting, by the name it gives it in its language.
  Placed<std::string> color;
  int copies = 1;
  // The host's plot file name. Set: the plot goes to a named file; empty: to the printer.
  std::string plot_file_name;
  std::vector<CustomSetting> custom;
};

// A resolution as the host's capabilities hold it, in single precision: the configuration's range
// is checked on it and the driver's resolutions are matched against it, so that a value the
// check lets through never turns into 0 dpi (or another value) at the plot.
float held_resolution(double dpi);

// Reads a configuration file; relative paths in it are taken from the file's own folder. Throws
// InputError with the place of the first fault.
PlotConfig read_config(const std::string& file);
PlotConfig parse_config(const std::string& file, const std::string& text);

}  // namespace plothost
