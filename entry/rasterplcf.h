// The driver's class factory and DRC caps loader, both exported to the host.
#pragma once
#include "common/errors.h"
#include "plotcfg/class_factory.h"
#include "pm/pm.h"

// Makes the driver's own definition, capabilities, configuration and caps loader; every other
// product is the host's standard one.
class TV_RASTER_Plotter_Class_Factory : public TV_Std_Plotter_Class_Factory {
 public:
  ZARVO_EXPORT TV_RASTER_Plotter_Class_Factory();
  ZARVO_EXPORT ~TV_RASTER_Plotter_Class_Factory() override;
  ZARVO_EXPORT TV_Caps_Loader* TD_Create_Caps_Loader(TV_Smart_Pointer<TV_Error_Handler> handler) const override;
  ZARVO_EXPORT TV_Plotter_Capabilities* TD_Create_Plotter_Capabilities(const WCHAR*, const WCHAR*, const WCHAR*) const override;
  ZARVO_EXPORT TV_Plotter_Configuration* TD_Create_Plotter_Configuration(const WCHAR*, const WCHAR*, const WCHAR*) const override;
  ZARVO_EXPORT TV_Plotter_Definition* TD_Create_Plotter_Definition(TV_Smart_Pointer<TV_Error_Handler> handler) const override;
};

// Hands a definition to the host's DRC loader, then marks its I/O capabilities (flag 5, 4).
class RASTER_DRC_Caps_Loader : public PM_DRC_Caps_Loader {
 public:
  ZARVO_EXPORT explicit RASTER_DRC_Caps_Loader(TV_Smart_Pointer<TV_Error_Handler> handler);
  ZARVO_EXPORT RASTER_DRC_Caps_Loader();
  ZARVO_EXPORT bool Load(TV_Smart_Pointer<TV_Plotter_Definition> definition, Load_Policy policy) override;
};
