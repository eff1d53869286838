// plothost check: the configuration and the page file read as plot reads them, and the
// configuration put to the driver's capabilities as plot puts it, with nothing drawn or written.
#pragma once
#include "plot_command.h"

namespace plothost {

// Exit status: 0 both files fit the driver; 1 the first fault, reported at its place.
int run_check(const PlotOptions& options);

}  // namespace plothost
