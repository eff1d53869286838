// The draw actions bound by the device: pixel forms of the three colour systems, the page flip,
// clipping, cancel, the image actions' substitution and the clear.
#include "device/rasterdraw.h"
#include "device_fixture.h"

namespace {

const std::u16string draw_rev = u"$Workfile: rasterdraw $ $Revision: 33 $";

// A device with a small page (bounds not in millimetres: m_width 30, m_height 10) and its image.
class Draw_Test : public Device_Test {
 protected:
  RASTER_Driver& page(int color_system, long background = 0, int dpi = 0) {
    Plot_Setup setup;
    setup.units_mm = dpi != 0;
    setup.dpi_x = setup.dpi_y = static_cast<float>(dpi);
    if (dpi) {
      setup.bounds[0] = setup.bounds[2] = 0;
      setup.bounds[1] = 20 * 25.4f / dpi;
      setup.bounds[3] = 10 * 25.4f / dpi;
    } else {
      setup.bounds[0] = setup.bounds[2] = 0;
      setup.bounds[1] = 20;
      setup.bounds[3] = 9;
    }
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
  static void dot(RASTER_Driver& device, int x, int y, std::uint32_t colour, const TV_Rendition& rendition = {}) {
    device.call_standard_action<TV_Action_DCI_Dot>(rendition, TV_DCI_Point{x, y, 0}, &colour);
  }
};

TEST_F(Draw_Test, DotsTakeThePixelFormOfTheColourSystem) {
  struct Case {
    int system;
    long background;
    std::uint32_t colour;
    std::uint32_t stored;
  } cases[] = {
      {0, 0, 0x1234, 0x34},           {1, 0, 0xAA112233, 0xAA332211}, {1, 0, 0x7F000000, 0x7FFFFFFF},
      {1, 0, 0x01FFFFFF, 0x01000000}, {2, 0xFFFFFF, 0x000000, 1},     {2, 0xFFFFFF, 0x000001, 0},
      {2, 0, 0x000000, 0},            {2, 0, 0x808080, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.system << " " << std::hex << c.colour);
    RASTER_Driver& device = page(c.system, c.background);
    dot(device, 3, 4, c.colour);
    EXPECT_EQ(at(device, 3, device.m_height - 4), c.stored);
    EXPECT_EQ(current_output_device(), &device);
  }
  RASTER_Driver& device = page(0);
  TV_Rendition rendition;
  rendition.color_index = 0x2A7;
  device.call_standard_action<TV_Action_DCI_Dot>(rendition, TV_DCI_Point{1, 1, 0}, nullptr);
  EXPECT_EQ(at(device, 1, device.m_height - 1), 0xA7u);
}

TEST_F(Draw_Test, DotsFlipRowsAndStayOnThePage) {
  RASTER_Driver& device = page(0);
  dot(device, device.m_width, device.m_height, 5);
  EXPECT_EQ(at(device, device.m_width, 0), 5u);
  dot(device, -1, 0, 6);
  dot(device, 0, device.m_height + 1, 6);
  EXPECT_EQ(device.m_raster_buffer.m_image->tileCount(), 1u);
  EXPECT_EQ(at(device, 0, device.m_height), 0u);

  TV_Smart_Pointer<TV_Contour_Set_Data> clip(new TV_Contour_Set_Data);
  clip->add_contour({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  TV_Rendition clipped;
  clipped.clip_contour = clip.get();
  dot(device, 4, 4, 7, clipped);
  dot(device, 5, 4, 7, clipped);
  EXPECT_EQ(at(device, 4, device.m_height - 4), 7u);
  EXPECT_EQ(at(device, 5, device.m_height - 4), 0u);
}

TEST_F(Draw_Test, BlockDotsAbove400Dpi) {
  RASTER_Driver& device = page(0, 0, 720);
  ASSERT_TRUE(device.standard_action(TV_Action_DCI_Dot).calls(&raster_plotter_draw_over400dpi_dci_dot));
  const int h = device.m_height, w = device.m_width;
  struct Case {
    int x, y, first_column, first_row;
  } cases[] = {{0, 0, 0, h - 3}, {1, h, 0, 0}, {w, 5, w - 3, h - 7}};
  for (const auto& c : cases) {
    device.m_raster_buffer.m_image->clear();
    dot(device, c.x, c.y, 9);
    int drawn = 0;
    for (int column = 0; column <= w; ++column)
      for (int row = 0; row <= h; ++row)
        if (at(device, column, row) == 9u) {
          ++drawn;
          EXPECT_TRUE(column >= c.first_column && column < c.first_column + 4 && row >= c.first_row &&
                      row < c.first_row + 4)
              << column << "," << row;
        }
    EXPECT_EQ(drawn, 16);
  }
}

TEST_F(Draw_Test, PolytriangleFillsTheStrip) {
  RASTER_Driver& device = page(0);
  TV_Rendition rendition;
  rendition.color_index = 3;
  const TV_DCI_Point two[] = {{0, 0, 0}, {9, 9, 0}};
  device.call_standard_action<TV_Action_DCI_Polytriangle>(rendition, 2, two);
  EXPECT_EQ(device.m_raster_buffer.m_image->tileCount(), 0u);
  const TV_DCI_Point strip[] = {{0, 0, 0}, {0, 2, 0}, {3, 0, 0}, {3, 2, 0}, {6, 0, 0}};
  device.call_standard_action<TV_Action_DCI_Polytriangle>(rendition, 5, strip);
  EXPECT_EQ(at(device, 0, device.m_height - 2), 3u);
  EXPECT_EQ(at(device, 3, device.m_height - 2), 3u);
  EXPECT_EQ(at(device, 6, device.m_height), 3u);
  EXPECT_EQ(at(device, 6, device.m_height - 1), 0u);
}

TEST_F(Draw_Test, ImageActionsSubstituteColours) {
  RASTER_Driver& index = page(0);
  index.m_change_color = 1;
  index.m_draw_to_black = 1;
  index.m_black_index = 200;
  const std::uint8_t indices[] = {0, 5, 9, 0};
  index.call_standard_action<TV_Action_Index8_Image>(TV_Rendition{}, TV_DCI_Point{2, 5, 0}, TV_DCI_Point{3, 4, 0}, 2,
                                                     indices);
  EXPECT_EQ(at(index, 2, index.m_height - 5), 0u);
  EXPECT_EQ(at(index, 3, index.m_height - 5), 200u);
  EXPECT_EQ(at(index, 2, index.m_height - 4), 200u);

  RASTER_Driver& rgb = page(1);
  rgb.m_change_color = 1;
  rgb.m_convert_color[0] = rgb.m_convert_color[1] = 1;
  const std::uint8_t red[3] = {1, 2, 3};
  for (int k = 0; k < 2; ++k) std::copy(red, red + 3, rgb.m_compare_rgb[k]);
  rgb.m_swap_rgb[0][0] = 40;
  rgb.m_swap_rgb[1][0] = 50;
  // One row of two pixels with row bytes 0: the rectangle's width is the row length.
  const std::uint8_t pixels[] = {3, 2, 1, 0xFF, 0, 0, 0, 0x80};
  rgb.call_standard_action<TV_Action_RGB32_Image>(TV_Rendition{}, TV_DCI_Point{0, 0, 0}, TV_DCI_Point{1, 0, 0}, 0,
                                                  pixels);
  EXPECT_EQ(at(rgb, 0, rgb.m_height), 0xFF000028u);  // the first substitution that matches
  EXPECT_EQ(at(rgb, 1, rgb.m_height), 0x80FFFFFFu);  // black stored as all 255
}

TEST_F(Draw_Test, BitonalImageInTheRenderersFormatGoesInWholeRows) {
  RASTER_Driver& device = page(2, 0xFFFFFF);
  ASSERT_EQ(device.current_options().bitonal_format().format, 3);
  const std::uint8_t bits[] = {0xA0, 0x50};
  device.call_standard_action<TV_Action_DCI_Bitonal_Image>(TV_Rendition{}, TV_DCI_Point{0, 1, 0}, TV_DCI_Point{3, 0, 0},
                                                           1, bits, TV_Bitonal_Format{3, 1});
  EXPECT_EQ(at(device, 0, device.m_height - 1), 1u);
  EXPECT_EQ(at(device, 1, device.m_height - 1), 0u);
  EXPECT_EQ(at(device, 1, device.m_height), 1u);
  // Another format is converted by the host into the renderer's (format 1: a set bit is not black).
  device.call_standard_action<TV_Action_DCI_Bitonal_Image>(TV_Rendition{}, TV_DCI_Point{8, 0, 0}, TV_DCI_Point{9, 0, 0},
                                                           1, bits, TV_Bitonal_Format{1, 1});
  EXPECT_EQ(at(device, 8, device.m_height), 0u);
  EXPECT_EQ(at(device, 9, device.m_height), 1u);
}

TEST_F(Draw_Test, CancelReleasesThePageAndClearEmptiesIt) {
  RASTER_Driver& device = page(0);
  dot(device, 1, 1, 4);
  device.call_standard_action<TV_Action_Clear_Drawing_Buffer>();
  EXPECT_EQ(device.m_raster_buffer.m_image->tileCount(), 0u);

  TV_Smart_Pointer<TV_Plot_Status> status(new TV_Plot_Status);
  status->request_cancel();
  device.m_plot_status = status.get();
  dot(device, 1, 1, 4);
  EXPECT_EQ(device.m_raster_buffer.m_image, nullptr);
  device.call_standard_action<TV_Action_Clear_Drawing_Buffer>();  // nothing left to clear
  device.m_plot_status = nullptr;

  device.m_color_system = 3;
  expect_host_error<TV_Severe_Error>([&] { device.call_standard_action<TV_Action_Clear_Drawing_Buffer>(); }, 102,
                                     u"raster_plotter_clear_drawing_buffer", u"Invalid color system or palette depth",
                                     draw_rev);
  expect_host_error<TV_Severe_Error>([&] { dot(device, 1, 1, 4); }, 102, u"raster_plotter_draw_dci_dot",
                                     u"Invalid color system or palette depth", draw_rev);
}

}  // namespace
