#pragma once

namespace plothost {
// Loads the plug-in at path and prints the load result, its own path and its companion library,
// then the definition its class factory makes (meta, family and model data) and the capabilities
// its caps loader reads from the DRC file (media sizes per source, colour settings).
int run_info(const char* path);
}  // namespace plothost
