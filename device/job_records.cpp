// The job and page records the printer-output module receives, filled from the device's settings.
#include "afx/string.h"
#include "common/option_tables.h"
#include "device/band_output.h"
#include "device/media_tables.h"
#include "device/printer_module.h"
#include "device/raster.h"
#include "plotcfg/plotter.h"

namespace {

// Keeps the low 16 bits as a signed value: 65535 becomes -1 and 70000 becomes 4464.
std::int16_t low_16_bits(int value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value)); }

// The draft quality of plain paper is its own print mode at 360 dpi, in either paper list.
constexpr int draft_plain_paper = 2;

}  // namespace

// Fills the job record from the media configuration's printable bounds and media flag, and from
// the paper-type row chosen by paper kind, Color8Mode and resolution family.
void RASTER_Driver::fill_job_parameters(JobParameters& job) {
  // Stays zero when there is no media configuration, so width and height then come out as 1.
  float bounds[4] = {};
  bool media_flag = false;
  TV_Smart_Pointer<TV_Plotter_Configuration> configuration = m_definition->get_plotter_configuration();
  if (TV_Smart_Pointer<TV_Media_Configuration> media = configuration->get_media_configuration()) {
    const float* b = media->get_actual_printable_bounds();
    for (int i = 0; i < 4; ++i) bounds[i] = b[i];
    if (TV_Smart_Pointer<TV_Media_Settings> settings = media->get_media_settings())
      media_flag = settings->get_media_flag() != 0;
  }
  // The bounds are inclusive: 0 to 99 gives 100.
  const float width = bounds[1] - bounds[0] + 1.0f;
  const float height = bounds[3] - bounds[2] + 1.0f;
  const int resolution_row = resolution_family(m_dpi);
  make_module_path(printer_module_folder, "Z_KPLX01.DLL", module_paths.job_module);
  // The photo-black paper kind is used only when both Color8Mode and the cartridge option are set.
  const bool photo_black = m_color8_mode && m_cartridge_opt;
  // fill_page_parameters reads this index, so this method has to run before it.
  m_paper_type_index = paper_type_row_index(m_color8_mode != 0, photo_black ? m_paper_kind_pk : m_paper_kind_mk, resolution_row);
  const PaperTypeRow& row = paper_type_row(m_color8_mode != 0, m_quality != 0, m_paper_type_index);

  job.value_00 = 8;
  job.column2 = row[paper_column::column2];
  job.column3 = row[paper_column::column3];
  job.column5 = row[paper_column::column5];
  job.column6 = row[paper_column::column6];
  job.column7 = row[paper_column::column7];
  job.column8 = row[paper_column::column8];
  fill_media_geometry(resolution_row, width, height, media_flag, job);
  job.media_code = row[paper_column::media_code];
  job.column10 = row[paper_column::column10];
  job.value_44 = 1;
  // The bidirectional tuning adds the bit of value 4 on top of the row's own column9 bits.
  job.column9 = row[paper_column::column9] | (m_active_tuning[Tuning_Bidirectional] != 0 ? 4 : 0);
  job.value_50 = 0;
  job.value_5c = 0xFFFF;
  job.value_60 = 0;
  job.column4 = row[paper_column::column4];
  job.borderless = nullptr;
  job.value_70 = 0;
  for (std::int32_t& value : job.value_7c) value = 0;
  job.module_path = module_paths.job_module;
}

void RASTER_Driver::fill_paper_adjustments(PaperAdjustments& adjustments) {
  const OptionTables tables = option_tables();
  adjustments.value_00 = 2;
  adjustments.value_04 = 959;
  adjustments.ink_density_factor = ink_density_factor(m_active_tuning[Tuning_Ink_Density]);
  // Tuning values are narrowed to 16 bits with low_16_bits; ink density and suction go through
  // their own mappings instead.
  adjustments.feed_offset = low_16_bits(m_active_tuning[Tuning_Feed_Offset]);
  adjustments.drying_time = low_16_bits(m_active_tuning[Tuning_Drying_Time]);
  adjustments.paper_thickness = low_16_bits(m_active_tuning[Tuning_Paper_Thickness]);
  adjustments.suction = suction_of_index(m_active_tuning[Tuning_Vacuum]);
  adjustments.cut_method = option_code(tables.cut_method, m_active_tuning[Tuning_Cut_Method]);
  adjustments.platen_gap = low_16_bits(option_code(tables.platen_gap, m_active_tuning[Tuning_Platen_Gap]));
  adjustments.eject_roller = low_16_bits(option_code(tables.eject_roller, m_active_tuning[Tuning_Eject_Roller]));
  adjustments.value_1e = 0;
}

void RASTER_Driver::fill_ink_set(InkSet& ink) {
  ink.value_00 = 1;
  ink.ink_codes = ink_codes_for(m_color8_mode != 0, m_cartridge_opt != 0);
  ink.value_08 = 1;
  for (std::int32_t& value : ink.value_0c) value = 0;
}

void RASTER_Driver::fill_module_set(ModuleSet& modules) {
  make_module_path(printer_module_folder, "Z_KPLX02.DLL", module_paths.first);
  make_module_path(printer_module_folder, "Z_KPLX03.DLL", module_paths.second);
  make_module_path(printer_module_folder, cartridge_module_file(m_color8_mode != 0, m_cartridge_opt != 0),
                   module_paths.cartridge);
  // The path list holds only the cartridge module and ends with a null entry.
  module_paths.list[0] = module_paths.cartridge;
  module_paths.list[1] = nullptr;
  modules.first_path = module_paths.first;
  modules.second_path = module_paths.second;
  modules.path_list = module_paths.list;
  modules.value_0c = 1;
  // Printer data the module writes arrive in write_print_data, which passes them to the output
  // device and the copy file.
  modules.write_callback = write_print_data;
  modules.value_14 = 0;
}

void RASTER_Driver::fill_page_parameters(PageParameters& page) {
  const OptionTables tables = option_tables();
  page.value_00 = 1;
  // The non-quality table is always read here. In tables C and D the colour mode column is 0, so
  // without quality the page colour mode is 0.
  const PaperTypeRow& row = paper_type_row(m_color8_mode != 0, false, m_paper_type_index);
  page.colour_mode =
      m_quality ? option_code(tables.color_correction, m_color_correct_mode) : row[paper_column::colour_mode];
  page.value_08 = 0;
  // Either paper kind set to draft counts, whichever list is in use. E.g. MK kind 2 in the 360
  // family gives draft code 3, and in another family 1.
  const bool draft_paper = m_paper_kind_mk == draft_plain_paper || m_paper_kind_pk == draft_plain_paper;
  const bool draft = resolution_family(m_dpi) == Tuning_360 && draft_paper;
  page.draft_code = draft ? 3 : 1;
  for (std::int32_t& value : page.value_10) value = 0;
  page.gamma = option_code(tables.gamma, m_active_tuning[Tuning_Gamma]);
  for (std::int32_t& value : page.value_2c) value = 0;
}

// Replaces text with the module's result text for code.
void printer_module_error_text(int code, CString& text) { text = printer_module_result_text(code); }
