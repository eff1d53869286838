// The built-in sample: a test chart on an A4 roll at 360 dots per inch, in RGB, with colour
// substitution switched on.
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
