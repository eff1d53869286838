// A page printed end to end through the built printer-output module: bands, pixels, grey.
#include <gtest/gtest.h>

#include "device/rasterdraw.h"
#include "plotcfg/control.h"
#include "print_fixture.h"

namespace {

using Rgba = std::array<std::uint8_t, 4>;

// Bounds not in millimetres: 100 dpi, a page 6 dots wide and 4 rows high.
Plot_Setup tiny_rgb_page(int color_count = 256) {
  Plot_Setup plot;
  // With bounds in dots, 0..5 and 0..3 are inclusive. At 100 dpi this gives the 6×4 page asserted
  // below.
  plot.units_mm = false;
  plot.bounds[0] = 0, plot.bounds[1] = 5, plot.bounds[2] = 0, plot.bounds[3] = 3;
  // In these tests color system 1 is an RGB page, 0 a palette page and 2 a bitonal page.
  plot.color_system = 1;
  // A negative count such as -256 makes the page grey, which sets rgb_grey_flag.
  plot.color_count = color_count;
  return plot;
}

// Draws black at (1, 1) and a colour at (4, 2). The colour and grey tests share these dots and
// read them back at the same places.
void draw_two_dots(RASTER_Driver& device) {
  put_rgb(device, 1, 1, 0, 0, 0);
  put_rgb(device, 4, 2, 10, 200, 30);
}

TEST_F(Print_Test, ATinyRgbPageReachesTheModuleAsBandsOfItsPixels) {
  RASTER_Driver& device = page_device(tiny_rgb_page());
  ASSERT_EQ(device.m_dpi, 100);
  ASSERT_EQ(device.m_band_width, 6);
  ASSERT_EQ(device.m_height, 4);
  print_page(device, draw_two_dots);

  const auto stream = spooled();
  ASSERT_TRUE(stream.ok()) << stream.error;
  ASSERT_EQ(stream.jobs.size(), 1u);
  const auto& job = stream.jobs[0];
  EXPECT_TRUE(job.complete_and_unchanged());
  ASSERT_EQ(job.pages.size(), 1u);
  const auto& page = job.pages[0];
  // Four rows go to the module as two bands of two rows. Band b covers destination rows 2b up to
  // 2b+2.
  ASSERT_EQ(page.bands.size(), 2u);
  for (int b = 0; b < 2; ++b) {
    EXPECT_EQ(page.bands[b].source.right, 6);
    EXPECT_EQ(page.bands[b].source.bottom, 2);
    EXPECT_EQ(page.bands[b].destination.top, 2 * b);
    EXPECT_EQ(page.bands[b].destination.bottom, 2 * b + 2);
    // 24 bytes per row: 6 pixels of 4 bytes.
    EXPECT_EQ(page.bands[b].stride, 24);
  }
  ASSERT_EQ(page.picture.width, 6);
  ASSERT_EQ(page.picture.height, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      // Pixels that were never drawn come out white with alpha 255. The buffer starts zeroed, and
      // the draw path stores black and white exchanged.
      Rgba expected = {255, 255, 255, 255};
      if (x == 1 && y == 1) expected = {0, 0, 0, 255};
      if (x == 4 && y == 2) expected = {10, 200, 30, 255};
      EXPECT_EQ(page.picture.at(x, y), expected) << x << "," << y;
    }
  }
  // column3 is 1 for a colour page. The grey and bitonal pages expect 0.
  EXPECT_EQ(job.header->job.column3, 1);  // a colour page
}

TEST_F(Print_Test, DotsOfTheDrawActionArePrintedInTheirColours) {
  RASTER_Driver& device = page_device(tiny_rgb_page());
  print_page(device, [](RASTER_Driver& d) {
    // Per the expectation below, this colour reaches the page as red 10, green 20, blue 30.
    const std::uint32_t black = 0x000000, colour = 0x0A141E;
    raster_plotter_draw_dci_dot(&d, {}, {1, 2, 0}, &black);
    raster_plotter_draw_dci_dot(&d, {}, {4, 1, 0}, &colour);
  });
  const auto stream = spooled();
  ASSERT_TRUE(stream.ok()) << stream.error;
  const auto& picture = stream.jobs.at(0).pages.at(0).picture;
  // A device point (x, y) lies in row m_height - y.
  EXPECT_EQ(picture.at(1, 2), (Rgba{0, 0, 0, 255}));
  // The device point (4, 1) lands in row 4 - 1 = 3, and (1, 2) in row 2.
  EXPECT_EQ(picture.at(4, 3), (Rgba{10, 20, 30, 255}));
  // Counts the non-white pixels, so nothing but the two dots may have been drawn.
  int drawn = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) drawn += picture.at(x, y) != Rgba{255, 255, 255, 255};
  EXPECT_EQ(drawn, 2);
}

TEST_F(Print_Test, AGreyRgbPagePrintsGreyLevels) {
  RASTER_Driver& device = page_device(tiny_rgb_page(-256));
  print_page(device, draw_two_dots);
  // The grey count sets the process-wide rgb_grey_flag during printing.
  EXPECT_EQ(rgb_grey_flag, 1);
  const auto stream = spooled();
  ASSERT_TRUE(stream.ok()) << stream.error;
  const auto& page = stream.jobs.at(0).pages.at(0);
  // The colour (10, 200, 30) prints as grey level 124 in all three channels. Black stays black.
  EXPECT_EQ(page.picture.at(4, 2), (Rgba{124, 124, 124, 255}));
  EXPECT_EQ(page.picture.at(1, 1), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(page.picture.at(0, 0), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(stream.jobs[0].header->job.column3, 0);  // a grey page
}

TEST_F(Print_Test, PaletteAndBitonalPagesPrintTheirColours) {
  {
    SCOPED_TRACE("palette");
    Plot_Setup plot = tiny_rgb_page();
    // Color system 0 makes an 8-bit page of palette indexes.
    plot.color_system = 0;
    RASTER_Driver& device = page_device(plot);
    device.m_palette.set_entry(9, 12, 34, 56);
    // Index 9 at (3, 2) must print as palette entry 9, set just above to (12, 34, 56).
    print_page(device, [](RASTER_Driver& d) { d.m_raster_buffer.m_context->put8(3, 2, 9); });
    const auto stream = spooled();
    ASSERT_TRUE(stream.ok()) << stream.error;
    const auto& picture = stream.jobs.at(0).pages.at(0).picture;
    EXPECT_EQ(picture.at(3, 2), (Rgba{12, 34, 56, 255}));
    // The undrawn background is index 0, so it prints as whatever palette entry 0 holds.
    const auto background = device.m_palette.entry(0);
    EXPECT_EQ(picture.at(0, 0), (Rgba{background.red, background.green, background.blue, 255}));
  }
  // The reset keeps the bitonal device from inheriting the palette pass's configuration.
  plotcfg::control::reset();
  {
    SCOPED_TRACE("bitonal");
    Plot_Setup plot = tiny_rgb_page();
    plot.color_system = 2;
    RASTER_Driver& device = page_device(plot);
    // On a 1-bit page a set bit prints black and a clear bit prints white.
    print_page(device, [](RASTER_Driver& d) { d.m_raster_buffer.m_context->put1(5, 3, 1); });
    const auto stream = spooled();
    ASSERT_TRUE(stream.ok()) << stream.error;
    const auto& picture = stream.jobs.at(0).pages.at(0).picture;
    EXPECT_EQ(picture.at(5, 3), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(picture.at(4, 3), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(stream.jobs[0].header->job.column3, 0);  // a bitonal page
  }
}

// Five rows make bands of two, two and one for the P0 source. The P2 borderless roll drops the
// last row, leaving only rows 0..4 in two bands.
TEST_F(Print_Test, AnOddRowCountEndsWithASingleRowBandAndABorderlessRollDropsTheLastRow) {
  Plot_Setup plot = tiny_rgb_page();
  // The bound is inclusive, so 0..4 gives 5 rows.
  plot.bounds[3] = 4;  // 5 rows
  const struct {
    const char16_t* source;
    std::vector<std::pair<int, int>> bands;  // top and bottom of each destination
  } cases[] = {{u"P0", {{0, 2}, {2, 4}, {4, 5}}}, {u"P2", {{0, 2}, {2, 4}}}};
  for (const auto& c : cases) {
    // The trace label is the two characters of the source name.
    SCOPED_TRACE(std::string(c.source, c.source + 2));
    Page_Setup page;
    page.source = c.source;
    RASTER_Driver& device = page_device(plot, page);
    ASSERT_EQ(device.m_height, 5);
    print_page(device, draw_two_dots);
    const auto stream = spooled();
    ASSERT_TRUE(stream.ok()) << stream.error;
    std::vector<std::pair<int, int>> bands;
    // back() takes the job printed on this pass.
    for (const auto& band : stream.jobs.back().pages.at(0).bands) {
      bands.push_back({band.destination.top, band.destination.bottom});
      // Each band's source height equals its destination height, so the last P0 band has a source
      // bottom of 1.
      EXPECT_EQ(band.source.bottom, band.destination.bottom - band.destination.top);
    }
    EXPECT_EQ(bands, c.bands);
    // The dropped row is only left out of what is sent; the device still reports 5 rows.
    EXPECT_EQ(device.m_height, 5);
    plotcfg::control::reset();
  }
}

}  // namespace
