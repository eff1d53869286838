#include "plot_setup.h"

#include <memory>

#include "win/win32.h"

namespace plothost {

namespace {

std::u16string wide(const std::string& text) { return zwin::from_utf8(text); }

template <typename T>
[[noreturn]] void fail_at(const PlotConfig& config, const Placed<T>& at, const std::string& message) {
  throw InputError(config.file, at.line ? at.line : 1, at.column ? at.column : 1, message);
}

// The area a getter gives, made empty through the setter when the definition has none yet.
template <typename Holder, typename Area>
TV_Smart_Pointer<Area> area(Holder& holder, TV_Smart_Pointer<Area> (Holder::*get)() const, void (Holder::*set)(const Area*)) {
  if (!(holder.*get)()) {
    Area empty;
    (holder.*set)(&empty);
  }
  return (holder.*get)();
}

void add_user_size(TV_Media_Capabilities& media, const PlotConfig& config) {
  const std::u16string name = u"UserDefined";
  TV_Media_Description description(name.c_str());
  description.set_units_mm(config.units_mm);
  auto [w, h] = *config.user_size;
  description.set_size_xy(w, h);
  description.set_printable_bounds(0, w, 0, h);
  media.add_media_description(&description);
  TV_Media_Size size(name.c_str());
  size.set_media_description(name.c_str());
  std::u16string source = wide(config.media_source.value);
  size.set_media_source(source.c_str());
  media.add_media_size(&size);
}

void select_media(TV_Plotter_Capabilities& caps, TV_Plotter_Configuration& configuration, const PlotConfig& config) {
  TV_Smart_Pointer<TV_Media_Capabilities> media =
      area(caps, &TV_Plotter_Capabilities::get_media_capabilities, &TV_Plotter_Capabilities::set_media_capabilities);
  if (config.user_size) add_user_size(*media, config);
  std::u16string size_name = wide(config.media_size.value);
  TV_Smart_Pointer<TV_Media_Size> size = media->get_media_size(size_name.c_str());
  if (!size) fail_at(config, config.media_size, "the driver offers no media size \"" + config.media_size.value + "\"");
  std::u16string source = wide(config.media_source.value);
  if (TV_String(size->get_media_source()) != TV_String(source.c_str()))
    fail_at(config, config.media_size,
            "media size \"" + config.media_size.value + "\" is not offered by source " + config.media_source.value);
  TV_Smart_Pointer<TV_Media_Configuration> chosen = area(configuration, &TV_Plotter_Configuration::get_media_configuration,
                                                         &TV_Plotter_Configuration::set_media_configuration);
  if (!chosen->select_media(*media, size_name.c_str()))
    fail_at(config, config.media_size, "media size \"" + config.media_size.value + "\" has no description");
  chosen->set_media_source(source.c_str());
  chosen->set_number_of_copies(config.copies);
  if (config.printable_bounds) {
    auto [x0, x1, y0, y1] = *config.printable_bounds;
    chosen->set_actual_printable_bounds(x0, x1, y0, y1);
  }
  TV_Media_Settings settings;
  settings.set_media_flag(config.media_flag);
  chosen->set_media_settings(&settings);
}

void select_resolution_and_color(TV_Plotter_Capabilities& caps, TV_Plotter_Configuration& configuration,
                                 const PlotConfig& config) {
  TV_Smart_Pointer<TV_ResColorMem_Capabilities> rcm = caps.get_res_color_mem_capabilities();
  std::u16string color = wide(config.color.value);
  int entry = rcm ? rcm->get_res_color_mem_list().index_of(color.c_str()) : -1;
  if (entry < 0) fail_at(config, config.color, "the driver offers no colour setting \"" + config.color.value + "\"");
  const TV_Resolution_List& resolutions = rcm->get_res_color_mem(entry)->get_resolution_list();
  int resolution = -1;
  for (int i = 0; i < resolutions.get_count() && resolution < 0; ++i)
    if (resolutions.get(i)->get_resolution_xy()[0] == held_resolution(config.resolution.value)) resolution = i;
  if (resolution < 0)
    fail_at(config, config.resolution, "the colour setting offers no resolution of " + std::to_string(config.resolution.value) + " dpi");
  TV_Smart_Pointer<TV_ResColorMem_Configuration> chosen = area(
      configuration, &TV_Plotter_Configuration::get_res_color_mem_configuration, &TV_Plotter_Configuration::set_res_color_mem_configuration);
  chosen->select(*rcm, entry, resolution);
}

void set_custom_items(const TV_Plotter_Class_Factory& factory, TV_Plotter_Capabilities& caps,
                      TV_Plotter_Configuration& configuration, const PlotConfig& config) {
  TV_Smart_Pointer<TV_Custom_Capabilities> capabilities = caps.get_custom_capabilities();
  TV_Smart_Pointer<TV_Custom_Configurations> items = area(configuration, &TV_Plotter_Configuration::get_custom_configuration,
                                                          &TV_Plotter_Configuration::set_custom_configuration);
  if (capabilities) items->add_defaults(*capabilities);
  for (const CustomSetting& setting : config.custom) {
    std::u16string key = wide(setting.key.value);
    TV_Smart_Pointer<TV_Custom_Capability> capability = capabilities ? capabilities->find_custom_capability(key.c_str()) : nullptr;
    if (!capability) fail_at(config, setting.key, "the driver has no custom key " + setting.key.value);
    bool boolean = capability->get_data_type() == TV_Custom_Data_Type::Boolean;
    if (boolean && setting.value.value != 0 && setting.value.value != 1)
      fail_at(config, setting.value, setting.key.value + " takes true or false");
    if (!boolean && setting.written_as_boolean) fail_at(config, setting.value, setting.key.value + " takes a number");
    std::unique_ptr<TV_Custom_Data> data(boolean ? factory.TD_Create_Boolean_Custom_Data() : factory.TD_Create_Long_Custom_Data());
    if (!data) throw std::bad_alloc();
    if (boolean)
      data->set_value(setting.value.value != 0);
    else
      data->set_value(static_cast<LONG>(static_cast<std::uint32_t>(setting.value.value)));
    TV_Custom_Config_Item item(key.c_str());
    item.set_config_value(data.get());
    items->add_custom_config_item(&item);
  }
}

void set_shoebox(TV_Plotter_Definition& definition, const ShoeboxSettings& settings) {
  TV_Draftix_Shoebox app;
  app.set_plot_status(settings.status);
  app.set_plot_file_name(settings.plot_file_name.c_str());
  app.set_temp_directory(settings.temp_folder.c_str());
  TV_Shoebox shoebox;
  shoebox.set_app_shoebox(&app);
  definition.set_shoebox(&shoebox);
}

}  // namespace

void configure_definition(const TV_Plotter_Class_Factory& factory, TV_Plotter_Definition& definition,
                          const PlotConfig& config, const ShoeboxSettings& shoebox) {
  TV_Smart_Pointer<TV_Plotter_Capabilities> caps = definition.get_plotter_capabilities();
  TV_Smart_Pointer<TV_Plotter_Configuration> configuration = definition.get_plotter_configuration();
  if (!caps || !configuration) throw std::runtime_error("the driver's definition has no capabilities or configuration");
  select_media(*caps, *configuration, config);
  select_resolution_and_color(*caps, *configuration, config);
  set_custom_items(factory, *caps, *configuration, config);
  set_shoebox(definition, shoebox);
}

}  // namespace plothost
