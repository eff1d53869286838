#pragma once

namespace plothost {
// Loads the plug-in at path and prints the load result, its own path and its companion library.
int run_info(const char* path);
}  // namespace plothost
