// The media source, size, colour mode and copies the plot configuration selects for a page, and
// the geometry they give the job record.
#include "device/media_tables.h"
#include "device/raster.h"
#include "plotcfg/plotter.h"

namespace {

// Null when the device has no definition yet or the configuration has no media part, and the
// establish methods then skip reading.
TV_Smart_Pointer<TV_Media_Configuration> media_configuration(const TV_Plotter_Definition* definition) {
  if (!definition) return nullptr;
  TV_Smart_Pointer<TV_Plotter_Configuration> configuration = definition->get_plotter_configuration();
  return configuration ? configuration->get_media_configuration() : nullptr;
}

}  // namespace

void RASTER_Driver::establish_media_source() {
  m_media_source = Roll;
  // Without a media configuration Roll is kept, and an unknown source text also gives Roll.
  if (auto media = media_configuration(m_definition)) m_media_source = media_source_of(media->get_media_source());
}

void RASTER_Driver::establish_media_index() {
  // This must follow establish_media_source, because the size name is searched in that source's
  // list. Without a match the previous page's index stays, and media_geometry_row falls back to
  // the first row when that index is out of range.
  if (auto media = media_configuration(m_definition)) find_media_index(m_media_source, media->get_media_size(), m_media_index);
}

void RASTER_Driver::establish_quality_mode() {
  m_quality = 0;
  TV_Smart_Pointer<TV_Plotter_Configuration> configuration =
      m_definition ? m_definition->get_plotter_configuration() : nullptr;
  TV_Smart_Pointer<TV_ResColorMem_Configuration> colour =
      configuration ? configuration->get_res_color_mem_configuration() : nullptr;
  TV_Smart_Pointer<TV_ResColorMem_Settings> settings = colour ? colour->get_rescolormem_settings() : nullptr;
  if (!settings) return;
  const int count = settings->get_color_count();
  // Only colour counts 4 and 256 select quality 1. Any other count, or missing settings, leave 0.
  if (count == 4 || count == 256) m_quality = 1;
}

void RASTER_Driver::establish_copies() {
  // Without a media configuration the previous copy count stays.
  if (auto media = media_configuration(m_definition)) m_copies = media->get_number_of_copies();
}

// The resolution row is not used, and the geometry takes the device's dpi instead.
void RASTER_Driver::fill_media_geometry(int, float width, float height, bool media_flag, JobParameters& job) {
  write_media_geometry({m_media_source, m_media_index, m_dpi, width, height, media_flag}, job);
}
