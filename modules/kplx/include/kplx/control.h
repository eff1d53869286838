// Fault injection in the stand-in module Z_KPLX01.DLL. Tests and the host program look these up
// with GetProcAddress on the loaded module; the driver never calls them.
//
// Every entry point counts its calls. KplxSetFault arms one entry point: the nth_call-th call from
// now (1 = the next call) returns `result` at once, without checking, changing or writing
// anything; later calls run normally again. One fault can be armed per entry point at a time;
// arming again replaces it. KplxClearFaults disarms them all. Faults live as long as the module
// stays loaded, so a test that wants to reach the module the driver loads keeps its own reference
// to the same file (LoadLibraryW counts references) while the driver runs.
#pragma once
#include <cstdint>

extern "C" {
// entry_point: "InitJob", "InitPage", "BandOut", "TerminatePage" or "DestroyJob". Result 1 when
// armed; 0 for an unknown name or an nth_call below 1.
using KplxSetFaultEntry = std::int32_t (*)(const char* entry_point, std::int32_t nth_call, std::int32_t result);
using KplxClearFaultsEntry = void (*)();
}

namespace kplx {
inline constexpr char set_fault_name[] = "KplxSetFault";
inline constexpr char clear_faults_name[] = "KplxClearFaults";
}  // namespace kplx
