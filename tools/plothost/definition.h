// The host's view of a driver: its exported class factory, the definition it makes and the
// capabilities the DRC caps loader fills.
#pragma once
#include <cstdio>

#include "plotcfg/class_factory.h"
#include "plugin.h"

namespace plothost {

// Constructs the driver's exported class factory in host memory, as the host does: the factory
// class adds no members to the host's standard factory, so it takes that size. Null when the
// plug-in does not export the constructor or memory ran out. Delete it through its virtual
// destructor.
TV_Plotter_Class_Factory* construct_driver_factory(const Plugin& plugin);

// Prints the definition's meta data and the loaded capabilities.
void print_definition(std::FILE* out, const TV_Plotter_Definition& definition);
void print_capabilities(std::FILE* out, const TV_Plotter_Capabilities& caps);
// Prints a host exception with its message text from the module it names.
void print_exception(std::FILE* out, const TV_Exception& e);

}  // namespace plothost
