#pragma once

namespace plothost {
// Loads the plug-in at path and prints its own path and its companion library (written with '/',
// as the system writes paths; the driver keeps its own in their Windows form), then the definition
// its class factory makes (meta, family and model data) and the capabilities its caps loader reads
// from the DRC file (media sizes per source, colour settings). A plug-in that does not load (also a
// library that is not a plug-in), and a step that fails after it loaded, are reported on stderr in
// words (exit status 1).
int run_info(const char* path);
}  // namespace plothost
