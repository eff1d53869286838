// The device's colour system and palette.
#include "device/raster.h"
#include "device/raster_errors.h"
#include "device/rasterdraw.h"

namespace {

// The location text is passed with every error this file raises.
constexpr const WCHAR* where_palette = u"RASTER_Driver::spd_initialize_palette";
constexpr int grey_first = 217;
// With entries 217 to 255 there are 39 steps, i from 0 to 38: entry 253 (i 36) gets 252, and
// entries 254 and 255 (7 x 37 = 259, 7 x 38 = 266) are clamped to 255.
constexpr int grey_step = 7;

[[noreturn]] void null_pointer() { raster_null_pointer(where_palette); }

}  // namespace

void RASTER_Driver::spd_initialize_palette() {
  // Each link of the definition chain may be null, and a null link makes every later one null, so
  // one test at the end covers the whole chain.
  const auto configuration = m_definition ? m_definition->get_plotter_configuration() : nullptr;
  const auto capabilities = m_definition ? m_definition->get_plotter_capabilities() : nullptr;
  const auto chosen = configuration ? configuration->get_res_color_mem_configuration() : nullptr;
  const auto offered = capabilities ? capabilities->get_res_color_mem_capabilities() : nullptr;
  // A missing resolution/colour/memory chain is reported as establish_configuration reports it.
  if (!chosen || !offered) null_pointer();
  // The index chosen in the configuration picks the entry out of the capabilities' list; a null
  // entry gets the same report as a broken chain.
  const auto entry = offered->get_res_color_mem(chosen->get_res_color_mem_index());
  if (!entry) null_pointer();

  m_color_system = entry->get_color_system();
  // The colour system is stored and passed to the options before the switch, so the RGB case,
  // which builds no palette, still records it.
  current_options().set_color_system(static_cast<TV_Color_System>(m_color_system));
  switch (m_color_system) {
    case TV_Color_System_Palette: {
      set_background_entry();
      // Six levels on each channel give 6 x 6 x 6 = 216 entries, placed from index 1 to 216,
      // between the background at 0 and the grey ramp from 217.
      TV_Color_Cube cube(TV_Int_RGB{2, 2, 2}, 1.0f, 0);
      cube.set_levels(6, 6, 6);
      cube.set_first_index(1);
      if (!m_palette.install(cube)) raster_throw_severe(where_palette, MessageId::palette_install, raster_revision);
      build_grey_ramp();
      // The table is copied only after the background, cube and ramp are in place, so band lines
      // converted later see the finished palette.
      for (int k = 0; k < palette_rgb_entries; ++k)
        set_palette_rgb(k, m_palette.red(k), m_palette.green(k), m_palette.blue(k));
      get_options().set_palette(m_palette);
      set_standard_action<TV_Action_Index8_Image>(this, &raster_plotter_draw_index8_image);
      return;
    }
    case TV_Color_System_RGB:
      set_standard_action<TV_Action_RGB32_Image>(this, &raster_plotter_draw_rgb32_image);
      return;
    case TV_Color_System_Bitonal:
      set_background_entry();
      build_grey_ramp();
      get_options().set_palette(m_palette);
      set_standard_action<TV_Action_DCI_Bitonal_Image>(this, &raster_plotter_draw_dci_bitonal_image);
      return;
    default:
      // Any other colour system gets no draw action and stops the page setup with a severe error.
      raster_throw_severe(where_palette, MessageId::invalid_color_system, raster_revision);
  }
}

void RASTER_Driver::set_background_entry() {
  // Byte 0 of the background goes first, then bytes 1 and 2, with 255 as the fourth value; the top
  // byte of m_background is not used.
  m_palette.set_entry(0, m_background & 0xFF, (m_background >> 8) & 0xFF, (m_background >> 16) & 0xFF, 255);
}

// The grey ramp of entries 217 to 255: 0, 7, 14, ... up to 252, then 255.
void RASTER_Driver::build_grey_ramp() {
  for (int i = 0; grey_first + i < 256; ++i) {
    const int level = grey_step * i >= 256 ? 255 : grey_step * i;
    m_palette.set_entry(grey_first + i, level, level, level, 255);
  }
}
