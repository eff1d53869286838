// The driver's plotter capabilities: the host's container with a fresh, empty object in each of
// its eight areas.
#pragma once
#include "plotcfg/plotter.h"

class TV_RASTER_Plotter_Capabilities : public TV_Std_Plotter_Capabilities {
 public:
  // Throws TV_Error 100 when an area cannot be made.
  TV_RASTER_Plotter_Capabilities();
  ~TV_RASTER_Plotter_Capabilities() override;
};
