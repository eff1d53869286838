// The page geometry: resolution, page size, band width and the renderer's set-up for them.
#include <cmath>

#include "device/raster.h"
#include "device/raster_errors.h"
#include "device/rasterdraw.h"

namespace {

constexpr const WCHAR* where_configuration = u"RASTER_Driver::establish_configuration";
constexpr int plain_resolution = 100;
constexpr int finest_plain_dot_resolution = 400;
// The page image is this many columns wider than a band.
constexpr int extra_columns = 10;
// No page side may exceed this many dots: larger bounds are a broken configuration, and the
// page's buffers (up to 8 bytes a column) must stay within 32-bit sizes.
constexpr std::int64_t largest_page_side = std::int64_t{1} << 28;

[[noreturn]] void null_pointer() { raster_null_pointer(where_configuration); }
[[noreturn]] void impossible_page() {
  throw_tv_error(MessageId::image_memory, where_configuration, u".\\raster", raster_revision);
}

template <typename T>
const T& need(const TV_Smart_Pointer<T>& object) {
  // Every configuration object the geometry reads must exist, and a null one throws.
  if (!object) null_pointer();
  return *object;
}

// The nearest whole dot, an exact half going up: floor(v + 0.5), exact in double precision.
std::int64_t round_half_up(float value) {
  // Non-finite extents and values beyond four times the side limit throw before the cast could
  // overflow. 10.5 gives floor(11.0) = 11, and -10.5 gives -10.
  if (!std::isfinite(value)) impossible_page();
  const double rounded = std::floor(static_cast<double>(value) + 0.5);
  if (std::fabs(rounded) > static_cast<double>(largest_page_side) * 4) impossible_page();
  return static_cast<std::int64_t>(rounded);
}

bool page_side_fits(std::int64_t dots) { return dots >= 1 && dots <= largest_page_side; }

}  // namespace

int RASTER_Driver::establish_configuration() {
  if (!m_definition) null_pointer();
  const auto configuration = m_definition->get_plotter_configuration();
  const auto capabilities = m_definition->get_plotter_capabilities();
  const TV_Media_Configuration& media_chosen = need(need(configuration).get_media_configuration());
  const TV_Media_Capabilities& media_offered = need(need(capabilities).get_media_capabilities());
  const TV_Media_Size& size = need(media_offered.get_media_size(media_chosen.get_media_size()));
  const auto descriptions = media_offered.get_media_description_list();
  // A description missing from the list, or a missing list, counts as a null pointer.
  const TV_Media_Description& description =
      need(descriptions ? descriptions->find(size.get_media_description()) : TV_Smart_Pointer<TV_Media_Description>());
  m_extents_in_mm = description.get_units_mm();
  const TV_ResColorMem_Capabilities& offered = need(capabilities->get_res_color_mem_capabilities());
  const TV_ResColorMem_Configuration& chosen = need(configuration->get_res_color_mem_configuration());

  const float* bounds = media_chosen.get_actual_printable_bounds();
  // Millimetre bounds are converted to dots at the chosen resolution. Bounds 0 and 1 use the x
  // resolution, and bounds 2 and 3 use the y resolution. At 360 dpi a bound of 254 mm becomes
  // about 3600 dots.
  if (m_extents_in_mm) {
    const TV_ResColorMem& entry = need(offered.get_res_color_mem(chosen.get_res_color_mem_index()));
    const float* xy = need(entry.get_resolution(chosen.get_resolution_index())).get_resolution_xy();
    // Truncating a resolution outside the integers would be undefined; it is a broken setting.
    if (!(xy[0] > -2147483648.0f && xy[0] < 2147483648.0f)) impossible_page();
    m_dpi = static_cast<std::int32_t>(xy[0]);
    const double inch = 25.4f;  // in single precision, as the conversion has always used it
    const double dpi[4] = {xy[0], xy[0], xy[1], xy[1]};
    for (int i = 0; i < 4; ++i) m_extents[i] = static_cast<float>(dpi[i] * (static_cast<double>(bounds[i]) / inch));
  } else {
    // Otherwise the bounds are already in dots and 100 dpi is assumed, which keeps the ordinary
    // dot action.
    m_dpi = plain_resolution;
    for (int i = 0; i < 4; ++i) m_extents[i] = bounds[i];
  }

  std::int64_t rounded[4];
  for (int i = 0; i < 4; ++i) rounded[i] = round_half_up(m_extents[i]);
  // For millimetre bounds 0 and 3600 the width is 3599, the band 3600 and the page 3610. For plain
  // bounds 0 and 1000 the band is 1001 and the page 1011.
  const std::int64_t inset = m_extents_in_mm ? 1 : 0;
  std::int64_t width = rounded[1] - rounded[0] - inset;
  std::int64_t height = rounded[3] - rounded[2] - inset;
  height += 1;
  const std::int64_t band_width = width + 1;
  width += extra_columns;
  // Only the band and the height are checked against 1..2^28, and the page is ten columns wider
  // than the band.
  if (!page_side_fits(band_width) || !page_side_fits(height)) impossible_page();
  m_band_width = static_cast<std::int32_t>(band_width);
  // The margins are zero, so the page keeps the computed size. begin_picture makes its image one
  // pixel larger each way.
  m_margin_x = 0;
  m_margin_y = 0;
  m_width = static_cast<std::int32_t>(width + 2 * m_margin_x);
  m_height = static_cast<std::int32_t>(height + 2 * m_margin_y);

  // The dot action is chosen again at every configuration, so a later coarser resolution brings
  // the ordinary action back.
  if (m_dpi > finest_plain_dot_resolution) {
    set_standard_action<TV_Action_DCI_Dot>(this, &raster_plotter_draw_over400dpi_dci_dot);
  } else {
    set_standard_action<TV_Action_DCI_Dot>(this, &raster_plotter_draw_dci_dot);
  }
  // This must come after m_dpi, m_width and m_height are set, because the renderer set-up reads
  // them.
  configure_renderer();

  const Resolution_Family family = resolution_family(m_dpi);
  // The tuning values of the resolution's family become the active ones.
  for (int i = 0; i < Tuning_Count; ++i) m_active_tuning[i] = m_tuning_pairs[i][family];
  return 0;
}

void RASTER_Driver::configure_renderer() {
  // The halving is done in integers: 360 dpi gives 180 and 101 dpi gives 50.
  current_options().set_pattern_scale(static_cast<float>(m_dpi / 2));
  plotter_options().set_fat_dots_as_squares(false);
  current_options().set_color_system(static_cast<TV_Color_System>(m_color_system));
  current_options().set_window_size({m_width, m_height});
  if (m_color_system == TV_Color_System_Bitonal) {
    // The first format value is 3 when any of the background's three low bytes is non-zero, and 1
    // otherwise. Byte 3 is ignored.
    current_options().set_bitonal_format({(m_background & 0xFFFFFF) != 0 ? 3 : 1, 1});
  }
}
