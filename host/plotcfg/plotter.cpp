/*
 * Defines the setter location names of the plotter capability and configuration areas, and
 * validates a plotter configuration against its capabilities. The standard definition keeps its
 * error handler and returns its class factory. Its true-device-colour query and the base caps
 * loader both return false.
 */
#include "plotcfg/plotter.h"

#include "plotcfg/class_factory.h"

// The setters' names, for the host's error when a copy cannot be made.
#define DEFINE_WHERE(owner, name, Area) const WCHAR* const owner::where_##name = u"" #owner "::set_" #name;
#define CAPABILITY_WHERE(name, Area) DEFINE_WHERE(TV_Std_Plotter_Capabilities, name, Area)
#define CONFIGURATION_WHERE(name, Area) DEFINE_WHERE(TV_Std_Plotter_Configuration, name, Area)
// Each area the list macro names gets a where_<name> string of the form "<class>::set_<name>".
TV_PLOTCFG_CAPABILITY_AREAS(CAPABILITY_WHERE)
TV_PLOTCFG_CONFIGURATION_AREAS(CONFIGURATION_WHERE)
#undef CAPABILITY_WHERE
#undef CONFIGURATION_WHERE
#undef DEFINE_WHERE

bool TV_Plotter_Validator::validate(const TV_Plotter_Capabilities& capabilities,
                                    const TV_Plotter_Configuration& configuration) const {
  auto media_caps = capabilities.get_media_capabilities();
  auto media_cfg = configuration.get_media_configuration();
  auto rcm_caps = capabilities.get_res_color_mem_capabilities();
  auto rcm_cfg = configuration.get_res_color_mem_configuration();
  // A missing area on either side fails validation instead of being skipped.
  if (!media_caps || !media_cfg || !rcm_caps || !rcm_cfg) return false;
  // Media is checked first; when it fails, && skips the colour check.
  return TV_Media_Validator().validate(*media_caps, *media_cfg) && TV_ResColorMem_Validator().validate(*rcm_caps, *rcm_cfg);
}

TV_Std_Plotter_Definition::TV_Std_Plotter_Definition(TV_Smart_Pointer<TV_Error_Handler> handler) : handler_(handler) {}
TV_Std_Plotter_Definition::~TV_Std_Plotter_Definition() = default;

TV_Smart_Pointer<TV_Plotter_Class_Factory> TV_Std_Plotter_Definition::get_class_factory() const { return m_cf; }

bool TV_Std_Plotter_Definition::get_true_device_colors(TV_Smart_Pointer<TV_Palette>) const { return false; }

bool TV_Caps_Loader::Load(TV_Smart_Pointer<TV_Plotter_Definition>, Load_Policy) { return false; }
