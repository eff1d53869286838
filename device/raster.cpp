/*
 * Creates the plot device, sets its renderer options and draw actions, and tears it down. After
 * creation the host calls init_plotter_io, which makes the plotter I/O object through the standard
 * class factory, and get_plotter_definition, which hands out a new definition sharing the device's
 * error handler. get_options and get_default_options both return device_options().
 */
#include "device/raster.h"

#include <memory>

#include "device/raster_errors.h"
#include "device/rasterdraw.h"
#include "entry/rasterpldef.h"
#include "plotcfg/class_factory.h"

TV_Plotter_Device_Data* TD_Create_Plotter_Device() {
  return new RASTER_Driver;  // TV_Object's allocation: null when it fails
}

RASTER_Driver::RASTER_Driver() {
  TV_Renderer_Options& options = get_options();
  // The options use 8-bit depth, square pixels and the largest 16-bit window. configure_renderer
  // later sets a window of the page's size.
  options.set_buffer_depth(8);
  options.set_pixel_aspect(1.0f);
  options.set_window_origin({0, 0});
  options.set_window_size({32767, 32767});
  set_standard_actions(false);
  // establish_configuration later replaces this dot action with the one for resolutions above 400
  // dpi when the resolution needs it.
  set_standard_action<TV_Action_DCI_Dot>(this, &raster_plotter_draw_dci_dot);
  set_standard_action<TV_Action_DCI_Polytriangle>(this, &raster_plotter_draw_dci_polytriangle);
  set_standard_action<TV_Action_Image>(this, &raster_plotter_draw_image);
  set_standard_action<TV_Action_DCI_Image>(this, &raster_plotter_draw_dci_image);
  set_standard_action<TV_Action_Clear_Drawing_Buffer>(this, &raster_plotter_clear_drawing_buffer);
}

RASTER_Driver::~RASTER_Driver() {
  // The device deletes the definition it built for itself. The page image is freed before the
  // plotter I/O and the error handler are dropped.
  delete m_definition;
  m_definition = nullptr;
  m_raster_buffer.release();
  m_plotter_io = nullptr;
  m_error_handler = nullptr;
  forget_output_device(this);
}

int RASTER_Driver::get_device_kind() { return 0; }
TV_Renderer_Options& RASTER_Driver::get_options() { return device_options(); }
TV_Renderer_Options& RASTER_Driver::get_default_options() { return device_options(); }
TV_Option_Table& RASTER_Driver::get_option_table() { return option_table(); }
void RASTER_Driver::update(const TV_Int_Rectangle&) {}
void RASTER_Driver::reset_device() {}

void RASTER_Driver::init_plotter_io(TV_Smart_Pointer<TV_Error_Handler> error_handler) {
  m_error_handler = error_handler;
  std::unique_ptr<TV_Std_Plotter_Class_Factory> factory(new TV_Std_Plotter_Class_Factory);
  if (!factory) throw_tv_error(MessageId::memory_allocation, u".\\raster", u"pCF", raster_revision);
  // The factory is freed when the function returns or throws. The plotter I/O it makes is kept and
  // shares the device's error handler.
  m_plotter_io = factory->TD_Create_Plotter_IO(TV_Smart_Pointer<TV_Error_Handler>(m_error_handler));
  if (!m_plotter_io) throw_tv_error(MessageId::memory_allocation, u".\\raster", u"m_plotter_io", raster_revision);
}

TV_Plotter_Definition* RASTER_Driver::get_plotter_definition() {
  // Each call builds a new definition, which the caller then owns.
  auto* definition = new TV_RASTER_Plotter_Definition(TV_Smart_Pointer<TV_Error_Handler>(m_error_handler));
  if (!definition) {
    throw_tv_error(MessageId::unexpected_null, u"RASTER_Driver::get_plotter_definition", u".\\raster", raster_revision);
  }
  return definition;
}

