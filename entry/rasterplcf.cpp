#include "entry/rasterplcf.h"

#include "entry/rasterplcaps.h"
#include "entry/rasterplcfg.h"
#include "entry/rasterpldef.h"

TV_RASTER_Plotter_Class_Factory::TV_RASTER_Plotter_Class_Factory() = default;
TV_RASTER_Plotter_Class_Factory::~TV_RASTER_Plotter_Class_Factory() = default;

TV_Caps_Loader* TV_RASTER_Plotter_Class_Factory::TD_Create_Caps_Loader(TV_Smart_Pointer<TV_Error_Handler> handler) const {
  return new RASTER_DRC_Caps_Loader(handler);
}

// The texts name the configuration the host asks for; the driver's containers are all alike.
TV_Plotter_Capabilities* TV_RASTER_Plotter_Class_Factory::TD_Create_Plotter_Capabilities(const WCHAR*, const WCHAR*,
                                                                                         const WCHAR*) const {
  return new TV_RASTER_Plotter_Capabilities;
}

TV_Plotter_Configuration* TV_RASTER_Plotter_Class_Factory::TD_Create_Plotter_Configuration(const WCHAR*, const WCHAR*,
                                                                                           const WCHAR*) const {
  return new TV_RASTER_Plotter_Configuration;
}

TV_Plotter_Definition* TV_RASTER_Plotter_Class_Factory::TD_Create_Plotter_Definition(
    TV_Smart_Pointer<TV_Error_Handler> handler) const {
  return new TV_RASTER_Plotter_Definition(handler);
}

RASTER_DRC_Caps_Loader::RASTER_DRC_Caps_Loader(TV_Smart_Pointer<TV_Error_Handler> handler) : PM_DRC_Caps_Loader(handler) {}
RASTER_DRC_Caps_Loader::RASTER_DRC_Caps_Loader() = default;

bool RASTER_DRC_Caps_Loader::Load(TV_Smart_Pointer<TV_Plotter_Definition> definition, Load_Policy policy) {
  bool loaded = PM_DRC_Caps_Loader::Load(definition, policy);
  if (!loaded) return false;
  if (TV_Smart_Pointer<TV_Plotter_Capabilities> caps = definition->get_plotter_capabilities())
    if (TV_Smart_Pointer<TV_Plotter_IO_Capabilities> io = caps->get_io_capabilities()) io->set_capability_flag(5, 4);
  return loaded;
}
