// The built-in sample: a test chart on an A4 roll, portrait, at 360 dots per inch, in true colour,
// with colour substitution switched on (it applies to the driver's image actions, not to a shared
// image), with any plug-in: the size and the colour setting are found by what they are.
#pragma once
#include <string>
#include <vector>

#include "config_file.h"
#include "page_file.h"

namespace plothost {

PlotConfig sample_config();
// The chart for a page of the given size in dots; its images are made here, not read from files.
std::vector<Page> sample_pages(int width, int height);

// Where the sample goes by default; its picture lies beside it (out/sample.png).
inline constexpr const char* sample_output = "out/sample.prn";

}  // namespace plothost
