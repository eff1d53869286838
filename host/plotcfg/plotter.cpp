#include "plotcfg/plotter.h"

#include "plotcfg/class_factory.h"

void TV_Std_Plotter_Capabilities::set_media_capabilities(const TV_Media_Capabilities* area) {
  media_.set_copy(area, u"TV_Std_Plotter_Capabilities::set_media_capabilities");
}
void TV_Std_Plotter_Capabilities::set_io_capabilities(const TV_Plotter_IO_Capabilities* area) {
  io_.set_copy(area, u"TV_Std_Plotter_Capabilities::set_io_capabilities");
}
void TV_Std_Plotter_Capabilities::set_phys_pen_capabilities(const TV_Pen_Capabilities* area) {
  pen_.set_copy(area, u"TV_Std_Plotter_Capabilities::set_phys_pen_capabilities");
}
void TV_Std_Plotter_Capabilities::set_raster_capabilities(const TV_Raster_Capabilities* area) {
  raster_.set_copy(area, u"TV_Std_Plotter_Capabilities::set_raster_capabilities");
}
void TV_Std_Plotter_Capabilities::set_linetype_capabilities(const TV_Linetype_Capabilities* area) {
  linetype_.set_copy(area, u"TV_Std_Plotter_Capabilities::set_linetype_capabilities");
}
void TV_Std_Plotter_Capabilities::set_res_color_mem_capabilities(const TV_ResColorMem_Capabilities* area) {
  rcm_.set_copy(area, u"TV_Std_Plotter_Capabilities::set_res_color_mem_capabilities");
}
void TV_Std_Plotter_Capabilities::set_init_term_capabilities(const TV_InitTerm_Capabilities* area) {
  init_term_.set_copy(area, u"TV_Std_Plotter_Capabilities::set_init_term_capabilities");
}
void TV_Std_Plotter_Capabilities::set_custom_capabilities(const TV_Custom_Capabilities* area) {
  custom_.set_copy(area, u"TV_Std_Plotter_Capabilities::set_custom_capabilities");
}

void TV_Std_Plotter_Configuration::set_media_configuration(const TV_Media_Configuration* area) {
  media_.set_copy(area, u"TV_Std_Plotter_Configuration::set_media_configuration");
}
void TV_Std_Plotter_Configuration::set_io_configuration(const TV_Plotter_IO_Configuration* area) {
  io_.set_copy(area, u"TV_Std_Plotter_Configuration::set_io_configuration");
}
void TV_Std_Plotter_Configuration::set_res_color_mem_configuration(const TV_ResColorMem_Configuration* area) {
  rcm_.set_copy(area, u"TV_Std_Plotter_Configuration::set_res_color_mem_configuration");
}
void TV_Std_Plotter_Configuration::set_init_term_configuration(const TV_InitTerm_Configuration* area) {
  init_term_.set_copy(area, u"TV_Std_Plotter_Configuration::set_init_term_configuration");
}
void TV_Std_Plotter_Configuration::set_phys_pen_configuration(const TV_Pen_Configuration* area) {
  pen_.set_copy(area, u"TV_Std_Plotter_Configuration::set_phys_pen_configuration");
}
void TV_Std_Plotter_Configuration::set_custom_configuration(const TV_Custom_Configurations* area) {
  custom_.set_copy(area, u"TV_Std_Plotter_Configuration::set_custom_configuration");
}

bool TV_Plotter_Validator::validate(const TV_Plotter_Capabilities& capabilities,
                                    const TV_Plotter_Configuration& configuration) const {
  auto media_caps = capabilities.get_media_capabilities();
  auto media_cfg = configuration.get_media_configuration();
  auto rcm_caps = capabilities.get_res_color_mem_capabilities();
  auto rcm_cfg = configuration.get_res_color_mem_configuration();
  if (!media_caps || !media_cfg || !rcm_caps || !rcm_cfg) return false;
  return TV_Media_Validator().validate(*media_caps, *media_cfg) && TV_ResColorMem_Validator().validate(*rcm_caps, *rcm_cfg);
}

TV_Std_Plotter_Definition::TV_Std_Plotter_Definition(TV_Smart_Pointer<TV_Error_Handler> handler) : handler_(handler) {}
TV_Std_Plotter_Definition::~TV_Std_Plotter_Definition() = default;

TV_Smart_Pointer<TV_Plotter_Class_Factory> TV_Std_Plotter_Definition::get_class_factory() const { return m_cf; }

bool TV_Caps_Loader::Load(TV_Smart_Pointer<TV_Plotter_Definition>, Load_Policy) { return false; }
