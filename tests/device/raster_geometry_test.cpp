// The page geometry of the configured media and resolution, and the renderer's set-up for it.
#include "device/rasterdraw.h"
#include "device_fixture.h"

namespace {

const std::u16string raster_rev = u"$Workfile: raster $ $Revision: 37 $";

// One configured page and what establish_configuration should derive from it. In every case width
// is band_width + 9 (8504 + 9 = 8513), height follows the band rule on the y extents, and
// pattern_scale is m_dpi halved with integer division, so 401 gives 200.
struct Geometry_Case {
  const char* name;
  bool units_mm;
  float bounds[4];
  float dpi_x;
  // Expected m_dpi: dpi_x truncated, so 360.9 gives 360, but 100 whenever the bounds are not in
  // millimetres, whatever dpi_x is.
  int dpi;
  // Millimetre bounds become bound × dpi_x / 25.4 with the unrounded resolution, so 605 mm at 360
  // gives 8574.8037 and 254 mm at 360.9 gives 3609; other bounds pass through unchanged.
  float extents[4];
  // In millimetres the band is the difference of the rounded extents, 8575 - 71 = 8504; without
  // millimetres one is added, 1000 - 0 + 1 = 1001, and halves round up, so 2.5..102.5 gives 103 -
  // 3 + 1 = 101 and -2.5..0.49 gives 0 - (-2) + 1 = 3.
  int band_width, width, height;
  float pattern_scale;
  // True when the expected m_dpi is above 400: 401 and 720 bind the block-dot action, 400 and
  // below the plain one.
  bool over_400_dot;
  // In these cases only m_dpi 360 selects the _360 family; 100, 400, 401 and 720 all take _720.
  int tuning_family;  // 0: the _360 values, 1: the _720 values
};

TEST_F(Device_Test, PageGeometry) {
  const Geometry_Case cases[] = {
      {"millimetres at 360 dpi", true, {5, 605, 5, 905}, 360.0f, 360,
       {70.866142f, 8574.8037f, 70.866142f, 12826.772f}, 8504, 8513, 12756, 180.0f, false, 0},
      {"millimetres at 720 dpi", true, {5, 605, 5, 905}, 720.0f, 720,
       {141.73228f, 17149.607f, 141.73228f, 25653.543f}, 17008, 17017, 25512, 360.0f, true, 1},
      {"bounds not in millimetres", false, {0, 1000, 0, 500}, 360.0f, 100, {0, 1000, 0, 500}, 1001, 1010, 501, 50.0f,
       false, 1},
      {"400 dpi keeps the plain dot", true, {0, 25.4f, 0, 25.4f}, 400.0f, 400, {0, 400, 0, 400}, 400, 409, 400, 200.0f,
       false, 1},
      {"401 dpi takes the block dot", true, {0, 25.4f, 0, 25.4f}, 401.0f, 401, {0, 401, 0, 401}, 401, 410, 401, 200.0f,
       true, 1},
      {"a fractional resolution is truncated, the extents use it whole", true, {0, 254, 0, 254}, 360.9f, 360,
       {0, 3609, 0, 3609}, 3609, 3618, 3609, 180.0f, false, 0},
      {"exact halves round up", false, {2.5f, 102.5f, -2.5f, 0.49f}, 360.0f, 100, {2.5f, 102.5f, -2.5f, 0.49f}, 101, 110,
       3, 50.0f, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Plot_Setup setup;
    setup.units_mm = c.units_mm;
    std::copy(c.bounds, c.bounds + 4, setup.bounds);
    setup.dpi_x = setup.dpi_y = c.dpi_x;
    // Each key gets a distinct value, so m_active_tuning shows which family was copied: 11 and 33
    // for _360, 22 and 44 for _720.
    setup.items = {{u"GammaMode_360", false, 11}, {u"GammaMode_720", false, 22},
                   {u"EjectRollerMode_360", false, 33}, {u"EjectRollerMode_720", false, 44}};
    RASTER_Driver& device = ready_device(setup);
    // Zero is success; the assertion ends this case before reading fields a failed call would
    // leave unset.
    ASSERT_EQ(device.establish_configuration(), 0);
    EXPECT_EQ(device.m_extents_in_mm, c.units_mm);
    EXPECT_EQ(device.m_dpi, c.dpi);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(device.m_extents[i], c.extents[i]) << i;
    EXPECT_EQ(device.m_band_width, c.band_width);
    EXPECT_EQ(device.m_width, c.width);
    EXPECT_EQ(device.m_height, c.height);
    // The margins stay zero in every case, whatever the bounds.
    EXPECT_EQ(device.m_margin_x, 0);
    EXPECT_EQ(device.m_margin_y, 0);
    EXPECT_EQ(device.current_options().pattern_scale(), c.pattern_scale);
    EXPECT_EQ(device.current_options().window_size().x, c.width);
    EXPECT_EQ(device.current_options().window_size().y, c.height);
    EXPECT_FALSE(device.plotter_options().fat_dots_as_squares());
    const TV_Standard_Action& dot = device.standard_action(TV_Action_DCI_Dot);
    // Exactly one of the two dot functions is bound, and it is owned by this device and enabled.
    EXPECT_EQ(dot.calls(&raster_plotter_draw_over400dpi_dci_dot), c.over_400_dot);
    EXPECT_EQ(dot.calls(&raster_plotter_draw_dci_dot), !c.over_400_dot);
    EXPECT_EQ(dot.owner, &device);
    EXPECT_EQ(dot.enabled, 1);
    EXPECT_EQ(device.m_active_tuning[Tuning_Gamma], c.tuning_family == 0 ? 11 : 22);
    EXPECT_EQ(device.m_active_tuning[Tuning_Eject_Roller], c.tuning_family == 0 ? 33 : 44);
  }
}

// With colour system 2 the format is 3 when any of the background's low 24 bits is set, so
// 0x000100 counts, and 1 otherwise; the top byte is ignored, as 0x7F000000 gives 1.
TEST_F(Device_Test, BitonalFormatFollowsTheBackground) {
  const std::pair<long, int> cases[] = {{0x000000, 1}, {0xFFFFFF, 3}, {0x000100, 3}, {0x7F000000, 1}};
  for (const auto& [background, format] : cases) {
    Plot_Setup setup;
    setup.color_system = 2;
    setup.items = {{u"RASTER_RGB_Back_Color", false, background}};
    RASTER_Driver& device = ready_device(setup);
    device.establish_configuration();
    EXPECT_EQ(device.current_options().bitonal_format().format, format) << background;
  }
  // The default setup leaves a bitonal format set beforehand, here 4, untouched.
  RASTER_Driver& rgb = ready_device(Plot_Setup{});
  rgb.current_options().set_bitonal_format({4, 1});
  rgb.establish_configuration();
  EXPECT_EQ(rgb.current_options().bitonal_format().format, 4);
}

TEST_F(Device_Test, GeometryFailures) {
  // Each call must raise TV_Error with the given id, this method as the place, the text .\\raster
  // and raster_rev; break_chain, when given, damages the device's own definition first. The
  // pattern scale must be as before and m_width still 0, so a failure applies no part of the
  // geometry.
  const auto fails = [&](const Plot_Setup& setup, int id, void (*break_chain)(TV_Plotter_Definition&) = nullptr) {
    RASTER_Driver& device = ready_device(setup);
    if (break_chain) break_chain(*device.definition());
    const float scale = device.current_options().pattern_scale();
    expect_host_error<TV_Error>([&] { device.establish_configuration(); }, id, u"RASTER_Driver::establish_configuration",
                                u".\\raster", raster_rev);
    EXPECT_EQ(device.current_options().pattern_scale(), scale);  // no renderer option changed
    EXPECT_EQ(device.m_width, 0);
  };
  // Each setup breaks one thing: a missing size or description gives 101, while a page with no
  // width, with its fourth bound at 0, 3.0e8 wide, or at 1.0e12 dpi gives 106.
  Plot_Setup no_size, no_description, empty_page, negative_page, absurd_page, absurd_resolution;
  no_size.configured_size = u"Nothing";
  no_description.size_description = u"Missing";
  empty_page.bounds[1] = empty_page.bounds[0];
  negative_page.bounds[3] = 0;
  absurd_page.bounds[1] = 3.0e8f;
  absurd_resolution.dpi_x = 1.0e12f;
  fails(no_size, 101);
  fails(no_description, 101);
  // Taking the resolution/colour/memory part out of the device's own capabilities, or out of its
  // configuration, also gives 101.
  fails(Plot_Setup{}, 101, [](TV_Plotter_Definition& own) {
    own.get_plotter_capabilities()->set_res_color_mem_capabilities(nullptr);
  });
  fails(Plot_Setup{}, 101, [](TV_Plotter_Definition& own) {
    own.get_plotter_configuration()->set_res_color_mem_configuration(nullptr);
  });
  for (const Plot_Setup& setup : {empty_page, negative_page, absurd_page, absurd_resolution}) fails(setup, 106);
}

}  // namespace
