// The colour system and the palette: background, colour cube, grey ramp, the process-wide table
// and the image action of each colour system.
#include "device/rasterdraw.h"
#include "device_fixture.h"

namespace {

// Revision text expected in the errors raised by spd_initialize_palette.
const std::u16string raster_rev = u"$Workfile: raster $ $Revision: 37 $";

// A negative background, the default, adds no RASTER_RGB_Back_Color item, so the driver's own
// default applies; otherwise that item is the only one.
Plot_Setup with_colour_system(int system, long background = -1) {
  Plot_Setup setup;
  setup.color_system = system;
  if (background >= 0) setup.items = {{u"RASTER_RGB_Back_Color", false, background}};
  return setup;
}

// Entry 0 is the background, whose lowest byte lands in red: 0x0000FF gives 255, 0, 0. Entries 1
// to 216 are a 6 × 6 × 6 cube in steps of 51 with blue varying fastest, so entry 2 is 0, 0, 51 and
// entry 216 is white.
TEST_F(Device_Test, PalettePaletteHoldsBackgroundCubeAndGreys) {
  RASTER_Driver& device = ready_device(with_colour_system(0, 0x0000FF));
  const TV_Palette& palette = device.m_palette;
  EXPECT_EQ(palette.entry(0), (TV_Palette_Entry{255, 0, 0, 255}));
  EXPECT_EQ(palette.entry(1), (TV_Palette_Entry{0, 0, 0, 255}));
  EXPECT_EQ(palette.entry(2), (TV_Palette_Entry{0, 0, 51, 255}));
  EXPECT_EQ(palette.entry(216), (TV_Palette_Entry{255, 255, 255, 255}));
  // Entries 217 to 255 are greys of 7 × (index - 217), capped at 255: 252 gives 245, 253 gives
  // 252, and 254 would be 259 and is held at 255.
  const std::pair<int, int> greys[] = {{217, 0}, {218, 7}, {252, 245}, {253, 252}, {254, 255}, {255, 255}};
  for (const auto& [index, level] : greys) {
    EXPECT_EQ(palette.entry(index), (TV_Palette_Entry{std::uint8_t(level), std::uint8_t(level), std::uint8_t(level), 255}))
        << index;
  }
  // The process-wide palette_rgb_table must mirror all 256 entries of the device's palette.
  for (int k = 0; k < 256; ++k) {
    EXPECT_EQ(palette_rgb_table[k][0], palette.red(k)) << k;
    EXPECT_EQ(palette_rgb_table[k][1], palette.green(k)) << k;
    EXPECT_EQ(palette_rgb_table[k][2], palette.blue(k)) << k;
  }
  // The options handed out carry the same palette, and the colour system reports as the palette
  // one.
  EXPECT_EQ(device.get_options().palette().entry(0), palette.entry(0));
  EXPECT_EQ(device.current_options().color_system(), TV_Color_System_Palette);
}

TEST_F(Device_Test, PaletteBackgroundIsBlackWithoutItsItem) {
  RASTER_Driver& device = ready_device(with_colour_system(0));
  EXPECT_EQ(device.m_palette.entry(0), (TV_Palette_Entry{0, 0, 0, 255}));
  EXPECT_EQ(palette_rgb_table[0][0], 0);
}

// Each system binds exactly one of the three image actions, 0 the indexed one, 1 RGB32 and 2
// bitonal, owned by the device and enabled; the other two keep no function.
TEST_F(Device_Test, EachColourSystemBindsItsImageAction) {
  struct Case {
    int system;
    int bound;
    bool (*calls)(const TV_Standard_Action&);
  } cases[] = {
      {0, TV_Action_Index8_Image, [](const TV_Standard_Action& a) { return a.calls(&raster_plotter_draw_index8_image); }},
      {1, TV_Action_RGB32_Image, [](const TV_Standard_Action& a) { return a.calls(&raster_plotter_draw_rgb32_image); }},
      {2, TV_Action_DCI_Bitonal_Image,
       [](const TV_Standard_Action& a) { return a.calls(&raster_plotter_draw_dci_bitonal_image); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system);
    RASTER_Driver& device = ready_device(with_colour_system(c.system));
    EXPECT_EQ(device.m_color_system, c.system);
    EXPECT_EQ(device.current_options().color_system(), c.system);
    for (int n : {TV_Action_Index8_Image, TV_Action_RGB32_Image, TV_Action_DCI_Bitonal_Image}) {
      const TV_Standard_Action& entry = device.standard_action(n);
      if (n != c.bound) {
        EXPECT_FALSE(entry.function) << n;
        continue;
      }
      EXPECT_TRUE(c.calls(entry));
      EXPECT_EQ(entry.owner, &device);
      EXPECT_EQ(entry.enabled, 1);
      EXPECT_EQ(entry.zero, 0);
    }
  }
}

TEST_F(Device_Test, RgbAndBitonalLeaveWhatTheyDoNotUse) {
  // Filling the shared table with 9 first shows which systems write it; neither RGB nor bitonal
  // does.
  for (auto& row : palette_rgb_table) row[0] = row[1] = row[2] = 9;
  RASTER_Driver& rgb = ready_device(with_colour_system(1, 0x0000FF));
  // The RGB system ignores the background item and builds no greys, so entries 0 and 217 stay
  // black.
  EXPECT_EQ(rgb.m_palette.entry(0), (TV_Palette_Entry{0, 0, 0, 255}));
  EXPECT_EQ(rgb.m_palette.entry(217), (TV_Palette_Entry{0, 0, 0, 255}));

  // The bitonal system takes the background, green 255 here, and the grey ramp, but builds no
  // cube.
  RASTER_Driver& bitonal = ready_device(with_colour_system(2, 0x00FF00));
  EXPECT_EQ(bitonal.m_palette.entry(0), (TV_Palette_Entry{0, 255, 0, 255}));
  EXPECT_EQ(bitonal.m_palette.entry(100), (TV_Palette_Entry{0, 0, 0, 255}));  // no cube
  EXPECT_EQ(bitonal.m_palette.entry(218), (TV_Palette_Entry{7, 7, 7, 255}));
  EXPECT_EQ(bitonal.get_options().palette().entry(218).red, 7);
  for (const auto& row : palette_rgb_table) EXPECT_EQ(row[1], 9);
}

TEST_F(Device_Test, PaletteFailures) {
  // An unknown colour system 3 raises a severe error 102.
  expect_host_error<TV_Severe_Error>([&] { ready_device(with_colour_system(3)); }, 102,
                                     u"RASTER_Driver::spd_initialize_palette", u"Invalid color system or palette depth",
                                     raster_rev);
  // The refused system is already in the current options.
  EXPECT_EQ(take_device()->current_options().color_system(), 3);

  // A failed palette install gives the same id with its own text and leaves the indexed image
  // action unbound.
  TV_Palette_Control::fail_next_install();
  expect_host_error<TV_Severe_Error>([&] { ready_device(with_colour_system(0, 0x00FF00)); }, 102,
                                     u"RASTER_Driver::spd_initialize_palette", u"Tovik palette install failure",
                                     raster_rev);
  // take_device yields the device that the failed ready_device left behind, so its state can be
  // read.
  const auto failed = take_device();
  EXPECT_EQ(failed->m_palette.entry(0).green, 255);  // the background is in, the grey ramp is not
  EXPECT_EQ(failed->m_palette.entry(218).red, 0);
  EXPECT_FALSE(failed->standard_action(TV_Action_Index8_Image).function);

  // A plot configuration without its resolution/colour/memory chain.
  Plot_Setup broken;
  broken.res_color_mem = false;
  // Without the chain the error is an ordinary TV_Error 101, not the severe one.
  expect_host_error<TV_Error>([&] { ready_device(broken); }, 101, u"RASTER_Driver::spd_initialize_palette",
                              u".\\raster", raster_rev);
}

}  // namespace
