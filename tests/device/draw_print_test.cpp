// Drawing through the device's actions, printed end to end through the built printer-output module
// and decoded: the shared-image path prints what the 32-bit image prints, and colour substitution
// replaces exactly its compare colour.
#include <gtest/gtest.h>

#include "device/rasterdraw.h"
#include "plotcfg/control.h"
#include "print_fixture.h"

namespace {

using Rgba = std::array<std::uint8_t, 4>;

// Bounds not in millimetres: 100 dpi, a page 6 dots wide and 4 rows high.
Plot_Setup tiny_rgb_page(std::vector<Custom_Item> items = {}) {
  Plot_Setup plot;
  plot.units_mm = false;
  plot.bounds[0] = 0, plot.bounds[1] = 5, plot.bounds[2] = 0, plot.bounds[3] = 3;
  plot.color_system = 1;
  plot.items = std::move(items);
  return plot;
}

// A picture of 3 x 2: red except one white and one black pixel. Host colours and 32-bit image
// pixels hold blue, green, red, alpha.
constexpr std::uint32_t picture_colours[2][3] = {{0xFFFF0000u, 0xFFFFFFFFu, 0xFFFF0000u},
                                                 {0xFFFF0000u, 0xFFFF0000u, 0xFF000000u}};

// The spool bytes one page adds.
std::string printed(const std::function<void()>& print) {
  const std::size_t before = plotcfg::control::spooled().size();
  print();
  return plotcfg::control::spooled().substr(before);
}

TEST_F(Print_Test, ASharedImagePrintsTheSameBytesAsThe32BitImageOfItsPicture) {
  std::uint8_t pixels[2][3][4];
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c)
      for (int b = 0; b < 4; ++b) pixels[r][c][b] = static_cast<std::uint8_t>(picture_colours[r][c] >> (8 * b));

  // Both images have their top-left pixel at device (1, 3).
  const std::string through_rgb32 = printed([&] {
    RASTER_Driver& device = page_device(tiny_rgb_page());
    print_page(device, [&](RASTER_Driver& d) {
      d.call_standard_action<TV_Action_RGB32_Image>(TV_Rendition{}, TV_DCI_Point{1, 3, 0}, TV_DCI_Point{3, 2, 0}, 12,
                                                    &pixels[0][0][0]);
    });
  });
  TV_Picture_Source source(3, 2, [](int column, int row) { return picture_colours[row][column]; });
  const std::string through_source = printed([&] {
    RASTER_Driver& device = page_device(tiny_rgb_page());
    TV_Shared_Image image;
    image.width = 3;
    image.height = 2;
    image.format = TV_Image_Source_Served;
    image.source = &source.record();
    print_page(device, [&](RASTER_Driver& d) {
      d.call_standard_action<TV_Action_DCI_Image>(TV_Rendition{}, TV_DCI_Point{1, 3, 0}, image);
    });
  });
  ASSERT_EQ(source.requests().size(), 1u);
  EXPECT_FALSE(through_rgb32.empty());
  EXPECT_EQ(through_source, through_rgb32);

  const auto stream = kplx::decode::decode(through_source);
  ASSERT_TRUE(stream.ok()) << stream.error;
  ASSERT_EQ(stream.jobs.size(), 1u);
  const auto& picture = stream.jobs[0].pages.at(0).picture;
  EXPECT_EQ(picture.at(1, 1), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(picture.at(2, 1), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(picture.at(3, 2), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(picture.at(0, 1), (Rgba{255, 255, 255, 255}));
}

TEST_F(Print_Test, RgbSubstitutionReplacesExactlyTheCompareColour) {
  // Replace red (colour value 0x0000FF) by green (0x00FF00).
  RASTER_Driver& device = page_device(tiny_rgb_page({{u"RASTER_ChangeColor", true, 1},
                                                     {u"RASTER_ConvertColor1", true, 1},
                                                     {u"RASTER_RGB_Compare1_IndexColor", false, 0x0000FF},
                                                     {u"RASTER_RGB_Swap1_IndexColor", false, 0x00FF00}}));
  ASSERT_EQ(device.m_change_color, 1);
  // One row at device y 3: red, blue, a red one step darker, white, red; blue, green, red, alpha each.
  const std::uint8_t pixels[] = {0, 0, 255, 255, 255, 0, 0, 255, 0, 0, 254, 255, 255, 255, 255, 255, 0, 0, 255, 255};
  print_page(device, [&](RASTER_Driver& d) {
    d.call_standard_action<TV_Action_RGB32_Image>(TV_Rendition{}, TV_DCI_Point{0, 3, 0}, TV_DCI_Point{4, 3, 0}, 20,
                                                  pixels);
  });
  const auto stream = spooled();
  ASSERT_TRUE(stream.ok()) << stream.error;
  const auto& picture = stream.jobs.at(0).pages.at(0).picture;
  const Rgba expected[] = {{0, 255, 0, 255}, {0, 0, 255, 255}, {254, 0, 0, 255}, {255, 255, 255, 255}, {0, 255, 0, 255}};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(picture.at(x, 1), expected[x]) << x;  // device y 3 is page row 1
}

}  // namespace
