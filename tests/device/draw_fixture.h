// What the draw-action tests share: a device with a page image, as begin_picture leaves it.
#pragma once
#include <map>
#include <utility>
#include "device/rasterdraw.h"
#include "device_fixture.h"

inline const std::u16string draw_revision = u"$Workfile: rasterdraw $ $Revision: 33 $";
inline const std::u16string memory_text = u"INTERNAL ERROR - Memory allocation";
inline const std::u16string colour_system_text = u"Invalid color system or palette depth";

class Draw_Test : public Device_Test {
 protected:
  // A device of the colour system with a page of m_width 30 and m_height rows + 1 (bounds not in
  // millimetres: 100 dots per inch) and its page image of (m_width + 1) x (m_height + 1) pixels.
  RASTER_Driver& page(int color_system, long background = 0, int rows = 9) {
    Plot_Setup setup;
    setup.units_mm = false;
    setup.bounds[0] = setup.bounds[2] = 0;
    setup.bounds[1] = 20;
    setup.bounds[3] = static_cast<float>(rows);
    setup.color_system = color_system;
    setup.items = {{u"RASTER_RGB_Back_Color", false, background}};
    RASTER_Driver& device = ready_device(setup);
    device.establish_configuration();
    const int codes[3][3] = {{1, 1, 3}, {3, 3, 3}, {0, 0, 3}};
    device.m_raster_buffer.create_image(device.m_width + 1, device.m_height + 1, codes[color_system][0],
                                        codes[color_system][1], codes[color_system][2]);
    return device;
  }
  static std::uint32_t at(RASTER_Driver& device, int column, int row) {
    return device.m_raster_buffer.m_image->pixel(column, row);
  }
  // Puts the value into every pixel of the page.
  static void fill(RASTER_Driver& device, std::uint32_t value) {
    Vexo::ImageContext& context = *device.m_raster_buffer.m_context;
    for (int row = 0; row <= device.m_height; ++row) {
      for (int column = 0; column <= device.m_width; ++column) {
        if (device.m_color_system == 0) context.put8(column, row, static_cast<std::uint8_t>(value));
        if (device.m_color_system == 1) context.put32(column, row, value);
        if (device.m_color_system == 2) context.put1(column, row, static_cast<int>(value));
      }
    }
  }
  // Pixels that differ from the value, as (column, row) -> pixel.
  static std::map<std::pair<int, int>, std::uint32_t> drawn(RASTER_Driver& device, std::uint32_t background = 0) {
    std::map<std::pair<int, int>, std::uint32_t> out;
    for (int row = 0; row <= device.m_height; ++row) {
      for (int column = 0; column <= device.m_width; ++column) {
        if (at(device, column, row) != background) out[{column, row}] = at(device, column, row);
      }
    }
    return out;
  }
  static TV_Smart_Pointer<TV_Contour_Set_Data> square_clip(float x0, float y0, float x1, float y1) {
    TV_Smart_Pointer<TV_Contour_Set_Data> clip(new TV_Contour_Set_Data);
    clip->add_contour({{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
    return clip;
  }
};

using Pixels = std::map<std::pair<int, int>, std::uint32_t>;
