// The driver's plotter definition: describes the printer to the host. Its constructor fills it
// completely: meta capabilities (driver path, version, description, family and model from the DRC
// file, operating-system version, locale), capabilities, configuration and shoebox. Every failure
// throws TV_Error with the companion resource library's module handle.
#pragma once
#include "common/errors.h"
#include "plotcfg/plotter.h"

// The build's help file: "drv_zarvo_", the printer family, "_", the language code and ".chm".
std::u16string driver_help_file();

class TV_RASTER_Plotter_Definition : public TV_Std_Plotter_Definition {
 public:
  explicit TV_RASTER_Plotter_Definition(TV_Smart_Pointer<TV_Error_Handler> handler);
  ~TV_RASTER_Plotter_Definition() override;

  // The driver always offers its own custom-properties dialog.
  ZARVO_EXPORT bool Custom_Config_UI_Available() override;
  // The driver's help file and the topic the host opens.
  ZARVO_EXPORT bool get_driver_hints_helpfile(TV_String& help_file, TV_String& topic) override;
  // Runs the Custom Properties dialog; true only when it ended with OK.
  ZARVO_EXPORT bool CustomConfigure(HWND parent) override;
  // Opaque black for palette entry 0 of a bitonal device; true when it set it.
  ZARVO_EXPORT bool get_true_device_colors(TV_Smart_Pointer<TV_Palette> palette) const override;

 protected:
  // The steps of the constructor.
  void initMetaCaps();
  void initPlotterCaps();
  void initPlotterConfig();
  void initShoebox();
  // The driver file's own full path; false (path empty) when the platform gives none.
  bool getDriverPathName(TV_String& path);
  // The translation list of the driver's version resource as "%X" entries joined by commas.
  bool getDriverLocale(const WCHAR* driver_path, TV_String& locale);
};
