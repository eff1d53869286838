// Taking over the plot's plotter definition and reading the driver's custom settings from it.
#include <memory>
#include <optional>

#include "device/raster.h"
#include "device/raster_errors.h"
#include "entry/rasterpldef.h"
#include "win/loader.h"
#include "win/path.h"
#include "win/wcrt.h"

namespace {

constexpr const WCHAR* where_set_error_handler = u"RASTER_Driver::set_error_handler";
constexpr std::uint32_t black_in_colour_lists = 0xFFFFFF;

[[noreturn]] void null_pointer() { raster_null_pointer(where_set_error_handler); }

// An item is read in two steps: is it there, and then its value. An item without a value, or
// with a value of another type, counts as absent.
template <typename Value>
std::optional<Value> read_item(const TV_Custom_Configurations* items, const WCHAR* key) {
  if (!items || !items->find_custom_config_item(key)) return std::nullopt;
  TV_Smart_Pointer<TV_Custom_Config_Item> item = items->find_custom_config_item(key);
  TV_Smart_Pointer<TV_Custom_Data> data = item ? item->get_config_value() : nullptr;
  Value value{};
  if (!data || !data->get_value(value)) return std::nullopt;
  return value;
}

std::optional<std::int32_t> read_flag(const TV_Custom_Configurations* items, const WCHAR* key) {
  const auto value = read_item<bool>(items, key);
  if (!value) return std::nullopt;
  return *value ? 1 : 0;
}

std::optional<std::int32_t> read_long(const TV_Custom_Configurations* items, const WCHAR* key) {
  return read_item<LONG>(items, key);
}

void split_colour(std::uint32_t colour, std::uint8_t rgb[3]) {
  rgb[0] = static_cast<std::uint8_t>(colour & 0xFF);
  rgb[1] = static_cast<std::uint8_t>((colour >> 8) & 0xFF);
  rgb[2] = static_cast<std::uint8_t>((colour >> 16) & 0xFF);
}

// The keys without a default that hold single values, in reading order, with the member each
// one sets. The per-paper values are read after them.
struct Long_Key {
  const WCHAR* key;
  std::int32_t RASTER_Driver::*member;
};
constexpr Long_Key long_keys[] = {
    {setting_key::paper_kind_matte_black, &RASTER_Driver::m_paper_kind_mk},
    {setting_key::paper_kind_photo_black, &RASTER_Driver::m_paper_kind_pk},
    {setting_key::color_correct_mode, &RASTER_Driver::m_color_correct_mode},
    {setting_key::cartridge_option, &RASTER_Driver::m_cartridge_opt},
    {setting_key::color8_mode, &RASTER_Driver::m_color8_mode},
};

}  // namespace

void RASTER_Driver::set_error_handler(TV_Plotter_Definition* definition) {
  replace_definition(*definition);
  read_custom_settings();
  set_printer_module_folder();
  // Binding the stream needs the stream that init_plotter_io makes; without it the call order was
  // broken, which is reported rather than followed by a call through null.
  if (!m_plotter_io) null_pointer();
  m_plotter_io->configure(m_definition);
  spd_initialize_palette();
}

void RASTER_Driver::replace_definition(const TV_Plotter_Definition& host_definition) {
  delete m_definition;
  m_definition = nullptr;
  m_definition = new TV_RASTER_Plotter_Definition(TV_Smart_Pointer<TV_Error_Handler>(m_error_handler));
  if (!m_definition) null_pointer();

  // Clones that are made but not handed over (a later clone is missing) are deleted.
  const auto meta = host_definition.get_meta_capabilities();
  std::unique_ptr<TV_Meta_Capabilities> meta_clone(meta ? meta->clone() : nullptr);
  const auto capabilities = host_definition.get_plotter_capabilities();
  std::unique_ptr<TV_Plotter_Capabilities> capabilities_clone(capabilities ? capabilities->clone() : nullptr);
  const auto configuration = host_definition.get_plotter_configuration();
  std::unique_ptr<TV_Plotter_Configuration> configuration_clone(configuration ? configuration->clone() : nullptr);
  if (!meta_clone || !capabilities_clone || !configuration_clone) null_pointer();

  m_definition->set_meta_capabilities(meta_clone.release());
  m_definition->set_plotter_capabilities(capabilities_clone.release());
  m_definition->set_plotter_configuration(configuration_clone.release());
  m_definition->set_shoebox(host_definition.get_shoebox().get());
}

void RASTER_Driver::read_custom_settings() {
  const auto configuration = m_definition->get_plotter_configuration();
  const auto items = configuration ? configuration->get_custom_configuration() : nullptr;
  read_colour_settings(items.get());
  read_long_settings(items.get());
}

void RASTER_Driver::read_colour_settings(const TV_Custom_Configurations* items) {
  m_background = static_cast<std::uint32_t>(read_long(items, setting_key::background_color).value_or(0)) | 0xFF000000u;
  m_change_color = read_flag(items, setting_key::change_color).value_or(0);
  m_draw_to_black = 0;
  for (auto& flag : m_convert_color) flag = 0;
  if (m_change_color == 0) return;
  m_draw_to_black = read_flag(items, setting_key::draw_to_black).value_or(0);
  if (m_draw_to_black == 1) return;
  for (int pair = 0; pair < 3; ++pair) read_substitution_pair(items, pair);
  if (m_convert_color[0] == 0 && m_convert_color[1] == 0 && m_convert_color[2] == 0) m_change_color = 0;
}

void RASTER_Driver::read_substitution_pair(const TV_Custom_Configurations* items, int pair) {
  const auto convert = read_flag(items, setting_key::convert_color[pair]);
  if (!convert) {
    m_convert_color[pair] = 0;
    return;
  }
  m_convert_color[pair] = *convert;
  if (const auto compare = read_long(items, setting_key::compare_color[pair])) {
    split_colour(static_cast<std::uint32_t>(*compare), m_compare_rgb[pair]);
  } else {
    m_convert_color[pair] = 0;
  }
  if (const auto swap = read_long(items, setting_key::swap_color[pair])) {
    // The colour lists give "Black" the value 0xFFFFFF; as a replacement it means red, green and
    // blue 0.
    const auto value = static_cast<std::uint32_t>(*swap);
    split_colour(value == black_in_colour_lists ? 0u : value, m_swap_rgb[pair]);
  } else {
    m_convert_color[pair] = 0;
  }
}

void RASTER_Driver::read_long_settings(const TV_Custom_Configurations* items) {
  for (const Long_Key& key : long_keys) {
    if (const auto value = read_long(items, key.key)) this->*key.member = *value;
  }
  for (const TuningKey& key : tuning_keys) {
    for (const Resolution_Family family : {Tuning_360, Tuning_720}) {
      const auto value = read_long(items, family_key(key.base, family).c_str());
      if (value) m_tuning_pairs[key.value][family] = *value;
    }
  }
}

void RASTER_Driver::set_printer_module_folder() {
  WCHAR executable[2048] = {};
  WCHAR drive[_MAX_DRIVE] = {};
  WCHAR folder[_MAX_DIR] = {};
  GetModuleFileNameW(nullptr, executable, 2048);
  // A path whose parts do not fit leaves both parts empty (and the modules are not found).
  _wsplitpath_s(executable, drive, _MAX_DRIVE, folder, _MAX_DIR, nullptr, 0, nullptr, 0);
  wcscpy_s(printer_module_folder, printer_module_folder_size, drive);
  wcscat_s(printer_module_folder, printer_module_folder_size, folder);
  wcscat_s(printer_module_folder, printer_module_folder_size, u"drv\\");
}
