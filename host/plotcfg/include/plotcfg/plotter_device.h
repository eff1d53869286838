// The host's plotter device base: a renderer device that knows a plotter definition and the
// host's error handler. A driver's plot device derives from it.
#pragma once
#include "plotcfg/plotter.h"
#include "tovik/tv_renderer.h"

class TV_Plotter_Device_Data : public TV_Device_Data {
 public:
  TV_Plotter_Device_Data() = default;
  // Releases the error handler; the definition belongs to the derived device, which deletes it.
  ~TV_Plotter_Device_Data() override;

  // The host's plain plotter device keeps no definition of its own: it ignores the definition.
  void set_error_handler(TV_Plotter_Definition* definition) override;
  // Keeps the error handler.
  void init_plotter_io(TV_Smart_Pointer<TV_Error_Handler> error_handler) override;
  // The plain device has no definition to give: null.
  TV_Plotter_Definition* get_plotter_definition() override;

 protected:
  // The plotter device's own definition (owned and deleted by the device), and the host's error
  // handler.
  TV_Plotter_Definition* m_definition = nullptr;
  TV_Smart_Pointer<TV_Error_Handler> m_error_handler;
};
