/*
 * Keeps the error handler passed to init_plotter_io; the definition passed to set_error_handler is
 * ignored, and get_plotter_definition returns null.
 */
#include "plotcfg/plotter_device.h"

TV_Plotter_Device_Data::~TV_Plotter_Device_Data() = default;

void TV_Plotter_Device_Data::set_error_handler(TV_Plotter_Definition*) {}

void TV_Plotter_Device_Data::init_plotter_io(TV_Smart_Pointer<TV_Error_Handler> error_handler) {
  m_error_handler = error_handler;
}

TV_Plotter_Definition* TV_Plotter_Device_Data::get_plotter_definition() { return nullptr; }
