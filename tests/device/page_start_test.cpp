// The page start: grey conversion, plane codes, serial, the page image checks and the palette
// indexes of the colour substitution.
#include <gtest/gtest.h>

#include <climits>

#include "print_fixture.h"
#include "vexo/vexo.h"

namespace {

// The page spans 0 to 7 by 0 to 3 with units_mm off. The colour system and the signed colour count
// pass through unchanged, so tests can give negative counts such as -256 or -2, and items carry
// custom settings like the colour substitution.
Plot_Setup small_page(int color_system, int color_count = 256, std::vector<Custom_Item> items = {}) {
  Plot_Setup plot;
  plot.units_mm = false;
  plot.bounds[0] = 0, plot.bounds[1] = 7, plot.bounds[2] = 0, plot.bounds[3] = 3;
  plot.color_system = color_system;
  plot.color_count = color_count;
  plot.items = std::move(items);
  return plot;
}

// Only begin_picture runs here, so these tests check the state a page start leaves behind without
// printing anything.
void begin(RASTER_Driver& device) {
  TV_Document_Info info;
  device.begin_picture(&info);
}

// Packing the three channels of the global print palette table into an array lets one EXPECT_EQ
// compare a whole entry.
std::array<int, 3> table_entry(int index) {
  return {palette_rgb_table[index][0], palette_rgb_table[index][1], palette_rgb_table[index][2]};
}

TEST_F(Print_Test, AGreyPalettePagePrintsGreyLevelsButKeepsItsImageColours) {
  RASTER_Driver& device = page_device(small_page(0, -256));
  device.m_palette.set_entry(5, 200, 100, 0);
  device.m_palette.set_entry(6, 80, 80, 80);
  begin(device);
  // Entry 5 (200, 100, 0) becomes 119 on all three channels in the print table, while the already
  // grey entry 6 keeps 80.
  EXPECT_EQ(table_entry(5), (std::array<int, 3>{119, 119, 119}));
  EXPECT_EQ(table_entry(6), (std::array<int, 3>{80, 80, 80}));
  EXPECT_EQ(palette_grey_flag, 1);
  EXPECT_EQ(rgb_grey_flag, 0);
  // A model of any other type throws bad_cast here and fails the test; the image's palette keeps
  // the colour entry 5 had before the grey conversion, with full alpha.
  const auto& model = dynamic_cast<const Vexo::RgbPaletteModel&>(device.m_raster_buffer.m_image->dataModel());
  EXPECT_EQ(model.colour(5).red, 200);
  EXPECT_EQ(model.colour(5).green, 100);
  EXPECT_EQ(model.colour(5).alpha, 0xFF);
  EXPECT_EQ(device.m_plane_codes[0], 1);
  // The raster buffer is one larger than the device size in each direction.
  EXPECT_EQ(device.m_raster_buffer.m_size.width, device.m_width + 1);
  EXPECT_EQ(device.m_raster_buffer.m_size.height, device.m_height + 1);
}

TEST_F(Print_Test, PlaneCodesAndGreyFlagsOfEachColourSystem) {
  const struct {
    int system, count;
    std::array<int, 3> planes;
    int rgb_grey, palette_grey;
  } cases[] = {{1, -256, {3, 3, 3}, 1, 0}, {1, 256, {3, 3, 3}, 0, 0}, {2, -2, {0, 0, 3}, 0, 0},
               {0, 256, {1, 1, 3}, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.system << " " << c.count);
    RASTER_Driver& device = page_device(small_page(c.system, c.count));
    // Entry 3 is poked before the page starts; the check after begin_picture shows a non-palette
    // system leaves the table alone.
    if (c.system != 0) palette_rgb_table[3][0] = 77;
    begin(device);
    EXPECT_EQ((std::array<int, 3>{device.m_plane_codes[0], device.m_plane_codes[1], device.m_plane_codes[2]}),
              c.planes);
    EXPECT_EQ(rgb_grey_flag, c.rgb_grey);
    EXPECT_EQ(palette_grey_flag, c.palette_grey);
    if (c.system != 0) {
      EXPECT_EQ(palette_rgb_table[3][0], 77);  // the table is the palette system's
    }
    // begin_picture leaves no current output device, which is why print_page sets it explicitly
    // before drawing.
    EXPECT_EQ(current_output_device(), nullptr);
    EXPECT_FALSE(device.m_write_failed);
  }
}

// The same device is reused, so each begin_picture starts from the serial assigned just before it:
// -1 steps over 0 to 1, 1 goes to 2, and INT_MAX wraps to INT_MIN.
TEST_F(Print_Test, TheSerialNeverBecomesZero) {
  RASTER_Driver& device = page_device(small_page(1));
  const std::pair<std::int32_t, std::int32_t> cases[] = {{-1, 1}, {1, 2}, {INT_MAX, INT_MIN}};
  for (auto [before, after] : cases) {
    device.m_serial = before;
    begin(device);
    EXPECT_EQ(device.m_serial, after);
  }
}

TEST_F(Print_Test, PageImageAndColourSystemFailures) {
  const struct {
    void (*inject)();
    std::u16string what;
  } cases[] = {{Vexo::control::fail_next_image, u"Image Engine main image creation failure"},
               {Vexo::control::make_next_image_invalid, u"Image Engine: Image is invalid"},
               {Vexo::control::fail_next_context, u"Image Engine make write context failure"},
               {nullptr, u"Invalid color system or palette depth"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(zwin::to_utf8(c.what));
    RASTER_Driver& device = page_device(small_page(1));
    // Each fault is armed before the page starts; the last case instead corrupts the colour system
    // after configuration, so begin_picture meets a value it rejects.
    if (c.inject)
      c.inject();
    else
      device.m_color_system = 5;
    expect_host_error<TV_Severe_Error>([&] { begin(device); }, 102, u"RASTER_Driver::begin_picture", c.what,
                                       raster_revision);
    // Whatever step fails, neither the image nor the write context is left behind.
    EXPECT_EQ(device.m_raster_buffer.m_image, nullptr);
    EXPECT_EQ(device.m_raster_buffer.m_context, nullptr);
  }
}

// Colour items: the colour to be replaced and its replacement, as 0x00BBGGRR.
std::vector<Custom_Item> substitute(long compare, long swap) {
  // Only slot 1 of the substitution is configured, so slot 2's indexes stay -1.
  return {{u"RASTER_ChangeColor", true, 1},
          {u"RASTER_ConvertColor1", true, 1},
          {u"RASTER_RGB_Compare1_IndexColor", false, compare},
          {u"RASTER_RGB_Swap1_IndexColor", false, swap}};
}

TEST_F(Print_Test, SubstitutionIndexesOfThePalettePage) {
  const long compare = 0x1E140A;  // (10, 20, 30)
  const long swap = 0x463C32;     // (50, 60, 70)
  {
    // Entries 40 and 41 both match the compare colour and 16 and 200 both match the replacement;
    // the compare index takes the first match (40) and the swap index takes the last (200).
    SCOPED_TRACE("replacement at 16 and 200: the last one");
    RASTER_Driver& device = page_device(small_page(0, 256, substitute(compare, swap)));
    device.m_palette.set_entry(40, 10, 20, 30);
    device.m_palette.set_entry(41, 10, 20, 30);
    device.m_palette.set_entry(16, 50, 60, 70);
    device.m_palette.set_entry(200, 50, 60, 70);
    begin(device);
    EXPECT_EQ(device.m_compare_index[0], 40);
    EXPECT_EQ(device.m_swap_index[0], 200);
    EXPECT_EQ(device.m_compare_index[1], -1);
    EXPECT_EQ(device.m_swap_index[1], -1);
  }
  {
    // With no palette entry equal to (50, 60, 70), the swap index falls back to 40 and the print
    // table's entry 40 is overwritten with the replacement.
    SCOPED_TRACE("replacement absent: written at the compare index");
    RASTER_Driver& device = page_device(small_page(0, 256, substitute(compare, swap)));
    device.m_palette.set_entry(40, 10, 20, 30);
    begin(device);
    EXPECT_EQ(device.m_compare_index[0], 40);
    EXPECT_EQ(device.m_swap_index[0], 40);
    EXPECT_EQ(table_entry(40), (std::array<int, 3>{50, 60, 70}));
  }
  {
    // When the compare colour is absent, both indexes stay -1 and every table entry equals the
    // palette.
    SCOPED_TRACE("colour to be replaced absent");
    RASTER_Driver& device = page_device(small_page(0, 256, substitute(0x010203, swap)));
    begin(device);
    EXPECT_EQ(device.m_compare_index[0], -1);
    EXPECT_EQ(device.m_swap_index[0], -1);
    // ASSERT stops at the first mismatch, and the streamed index names the entry.
    for (int i = 0; i < 256; ++i)
      ASSERT_EQ(table_entry(i), (std::array<int, 3>{device.m_palette.red(i), device.m_palette.green(i),
                                                     device.m_palette.blue(i)}))
          << i;
  }
}

// With no black entry anywhere, the black index falls back to 1; after entries 7 and 9 turn black,
// a second page start on the same device picks 7, the first one.
TEST_F(Print_Test, DrawToBlackTakesTheFirstBlackEntryOrIndexOne) {
  const std::vector<Custom_Item> to_black = {{u"RASTER_ChangeColor", true, 1}, {u"RASTER_Draw2Black", true, 1}};
  RASTER_Driver& device = page_device(small_page(0, 256, to_black));
  for (int i = 0; i < 256; ++i) device.m_palette.set_entry(i, 1, 1, 1);
  begin(device);
  EXPECT_EQ(device.m_black_index, 1);
  device.m_palette.set_entry(7, 0, 0, 0);
  device.m_palette.set_entry(9, 0, 0, 0);
  begin(device);
  EXPECT_EQ(device.m_black_index, 7);
}

}  // namespace
