// The host's view of a driver: its exported class factory, the definition it makes and the
// capabilities the DRC caps loader fills.
#pragma once
#include <cstdio>
#include <memory>

#include "plotcfg/class_factory.h"
#include "plugin.h"

namespace plothost {

// Constructs the driver's exported class factory in host memory, as the host does: the factory
// class adds no members to the host's standard factory, so it takes that size. Null when the
// plug-in does not export the constructor or memory ran out. Delete it through its virtual
// destructor.
TV_Plotter_Class_Factory* construct_driver_factory(const Plugin& plugin);

// The driver's definition as the host makes it once the user picked the driver: from the driver's
// class factory, with the capabilities its caps loader read from the DRC file. Members go in the
// reverse order of their making.
struct DriverDefinition {
  std::unique_ptr<TV_Plotter_Class_Factory> factory;
  TV_Smart_Pointer<TV_Error_Handler> handler;
  TV_Smart_Pointer<TV_Plotter_Definition> definition;
  std::unique_ptr<TV_Caps_Loader> loader;
};
// Throws std::runtime_error for a plug-in without a class factory or a caps loader that failed,
// and lets the driver's host exceptions through (its texts live in the loaded plug-in).
DriverDefinition load_definition(const Plugin& plugin);

// Prints the definition's meta data and the loaded capabilities.
void print_definition(std::FILE* out, const TV_Plotter_Definition& definition);
void print_capabilities(std::FILE* out, const TV_Plotter_Capabilities& caps);
// Prints a host exception with its message text from the module it names.
void print_exception(std::FILE* out, const TV_Exception& e);

}  // namespace plothost
