// Page start: plot status, grey conversion, the page image, the module presence test, the page's
// media settings and the palette indexes of the colour substitution.
#include <string>

#include "common/resource_module.h"
#include "device/band_lines.h"
#include "device/device_texts.h"
#include "device/printer_module.h"
#include "device/raster.h"
#include "device/raster_errors.h"
#include "plotcfg/plotter.h"
#include "plotcfg/plotter_io.h"
#include "win/win32.h"

namespace {

constexpr const WCHAR* begin_picture_where = u"RASTER_Driver::begin_picture";

TV_Plot_Status* plot_status_of(const TV_Plotter_Definition* definition) {
  if (!definition) return nullptr;
  TV_Smart_Pointer<TV_Shoebox> shoebox = definition->get_shoebox();
  TV_Smart_Pointer<TV_Draftix_Shoebox> app = shoebox ? shoebox->get_app_shoebox() : nullptr;
  return app ? app->get_plot_status() : nullptr;
}

// The colour count of the selected resolution/colour entry (negative: grey levels); 0 when the
// configuration names no entry.
int selected_color_count(const TV_Plotter_Definition* definition) {
  if (!definition) return 0;
  TV_Smart_Pointer<TV_Plotter_Configuration> configuration = definition->get_plotter_configuration();
  TV_Smart_Pointer<TV_Plotter_Capabilities> capabilities = definition->get_plotter_capabilities();
  if (!configuration || !capabilities) return 0;
  TV_Smart_Pointer<TV_ResColorMem_Configuration> chosen = configuration->get_res_color_mem_configuration();
  TV_Smart_Pointer<TV_ResColorMem_Capabilities> offered = capabilities->get_res_color_mem_capabilities();
  if (!chosen || !offered) return 0;
  TV_Smart_Pointer<TV_ResColorMem> entry = offered->get_res_color_mem(chosen->get_res_color_mem_index());
  return entry ? entry->get_color_count() : 0;
}

bool table_entry_is(int index, const std::uint8_t rgb[3]) {
  return palette_rgb_table[index][0] == rgb[0] && palette_rgb_table[index][1] == rgb[1] &&
         palette_rgb_table[index][2] == rgb[2];
}

bool palette_entry_is(const TV_Palette& palette, int index, const std::uint8_t rgb[3]) {
  return palette.red(index) == rgb[0] && palette.green(index) == rgb[1] && palette.blue(index) == rgb[2];
}

// A grey plot prints the palette's colours as their grey levels; the page image keeps the colours.
void grey_palette_table(const TV_Palette& palette) {
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t r = palette.red(i), g = palette.green(i), b = palette.blue(i);
    const std::uint8_t level = r == g && g == b ? r : grey_level(r, g, b);
    set_palette_rgb(i, level, level, level);
  }
  palette_grey_flag = 1;
}

void refresh_palette_table(const RASTER_Driver& d) {
  const bool substituting = d.m_change_color && !d.m_draw_to_black;
  for (int i = 0; i < 256; ++i) {
    bool replaced = false;
    for (int k = 0; k < 3 && substituting && !replaced; ++k)
      replaced = d.m_convert_color[k] && palette_entry_is(d.m_palette, i, d.m_compare_rgb[k]);
    // An entry of a colour to be replaced keeps its table value; the index search puts the
    // replacement colour where the 8-bit image action looks for it.
    if (!replaced) set_palette_rgb(i, d.m_palette.red(i), d.m_palette.green(i), d.m_palette.blue(i));
  }
  palette_grey_flag = 0;
}

void find_black_index(RASTER_Driver& d) {
  const std::uint8_t black[3] = {0, 0, 0};
  d.m_black_index = 1;
  for (int i = 0; i < 256; ++i) {
    if (table_entry_is(i, black)) {
      d.m_black_index = i;
      return;
    }
  }
}

// Pair k: the first palette entry of the colour to be replaced, and the last table entry of its
// replacement; a replacement that the table lacks is written at the compare index.
void find_pair_indexes(RASTER_Driver& d, int k) {
  for (int i = 0; i < 256 && d.m_compare_index[k] < 0; ++i)
    if (palette_entry_is(d.m_palette, i, d.m_compare_rgb[k])) d.m_compare_index[k] = i;
  if (d.m_compare_index[k] < 0) return;
  for (int j = 0; j < 256; ++j)
    if (table_entry_is(j, d.m_swap_rgb[k])) d.m_swap_index[k] = j;
  if (d.m_swap_index[k] >= 0) return;
  set_palette_rgb(d.m_compare_index[k], d.m_swap_rgb[k][0], d.m_swap_rgb[k][1], d.m_swap_rgb[k][2]);
  d.m_swap_index[k] = d.m_compare_index[k];
}

void find_substitution_indexes(RASTER_Driver& d) {
  if (d.m_draw_to_black) {
    find_black_index(d);
    return;
  }
  for (int k = 0; k < 3; ++k) d.m_swap_index[k] = -1;
  for (int k = 0; k < 3; ++k)
    if (d.m_convert_color[k]) find_pair_indexes(d, k);
}

void check_page_image(Raster_Buffer& buffer) {
  MessageId failure;
  if (!buffer.m_image)
    failure = MessageId::image_creation;
  else if (!buffer.is_valid())
    failure = MessageId::image_invalid;
  else if (!buffer.m_context)
    failure = MessageId::write_context;
  else
    return;
  buffer.release();
  raster_throw_severe(begin_picture_where, failure, raster_revision);
}

// The page is printed at its end; a module that cannot be loaded is reported before anything is drawn.
void test_printer_module() {
  const std::u16string path = std::u16string(printer_module_folder) + printer_module_file;
  HMODULE module = LoadLibraryW(path.c_str());
  if (!module) {
    MessageBoxW(nullptr, device_texts.module_missing, device_texts.module_missing_caption, MB_ICONERROR);
    throw_tv_severe_error(MessageId::device_initialization, begin_picture_where, u"", raster_revision);
  }
  FreeLibrary(module);
}

// The page image's pixel size (the first two codes) and its data type (the third).
void set_plane_codes(RASTER_Driver& d, Vexo::DataModelAttributes::BitsPerPixel bits) {
  d.m_plane_codes[0] = bits;
  d.m_plane_codes[1] = bits;
  d.m_plane_codes[2] = Vexo::DataModelAttributes::Color;
}

}  // namespace

void RASTER_Driver::begin_picture(TV_Document_Info* info) {
  m_plot_status = plot_status_of(m_definition);
  set_current_output_device(nullptr);
  rgb_grey_flag = 0;
  palette_grey_flag = 0;

  Vexo::RgbColor colours[256];
  switch (m_color_system) {
    case TV_Color_System_Bitonal:
      set_plane_codes(*this, Vexo::DataModelAttributes::Bits1);
      break;
    case TV_Color_System_RGB:
      set_plane_codes(*this, Vexo::DataModelAttributes::Bits32);
      rgb_grey_flag = selected_color_count(m_definition) < 0 ? 1 : 0;
      break;
    case TV_Color_System_Palette:
      if (selected_color_count(m_definition) < 0)
        grey_palette_table(m_palette);
      else
        refresh_palette_table(*this);
      for (int i = 0; i < 256; ++i) colours[i] = {m_palette.red(i), m_palette.green(i), m_palette.blue(i), 0xFF};
      set_plane_codes(*this, Vexo::DataModelAttributes::Bits8);
      break;
    default:
      raster_throw_severe(begin_picture_where, MessageId::invalid_color_system, raster_revision);
  }

  advance_serial(m_serial);

  if (m_color_system == TV_Color_System_Palette)
    m_raster_buffer.create_palette_image(m_width + 1, m_height + 1, colours);
  else
    m_raster_buffer.create_image(m_width + 1, m_height + 1, m_plane_codes[0], m_plane_codes[1], m_plane_codes[2]);
  check_page_image(m_raster_buffer);
  test_printer_module();

  m_write_failed = false;
  m_plotter_io->set_document_info(info);
  establish_media_source();
  establish_media_index();
  establish_quality_mode();
  establish_copies();

  for (int k = 0; k < 3; ++k) m_compare_index[k] = -1;
  if (m_color_system == TV_Color_System_Palette && m_change_color) find_substitution_indexes(*this);
}
