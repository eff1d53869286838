// The driver's plotter configuration: the host's container with a fresh, empty object in each of
// its six areas.
#pragma once
#include "plotcfg/plotter.h"

class TV_RASTER_Plotter_Configuration : public TV_Std_Plotter_Configuration {
 public:
  // Throws TV_Error 100 when an area cannot be made.
  TV_RASTER_Plotter_Configuration();
  ~TV_RASTER_Plotter_Configuration() override;
};
