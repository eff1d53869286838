// Taking over the plot's definition and reading the custom settings, with the skip rules of the
// colour substitution.
#include <algorithm>

#include "device_fixture.h"
#include "plotcfg/control.h"

namespace {

// Revision text expected in the errors from set_error_handler.
const std::u16string raster_rev = u"$Workfile: raster $ $Revision: 37 $";

// flag builds an item with its second field true and the value 1 or 0; number builds one with
// false and the given value.
Custom_Item flag(const char16_t* key, bool on) { return {key, true, on ? 1 : 0}; }
Custom_Item number(const char16_t* key, long value) { return {key, false, value}; }

// The keys looked up, in order, each once (a present item is looked up again for its value).
std::vector<std::u16string> keys_looked_up() {
  // Only adjacent repeats collapse, so a key looked up twice with another lookup in between would
  // appear twice.
  std::vector<std::u16string> keys;
  for (const auto& lookup : plotcfg::control::lookups()) {
    if (lookup.kind == u"item" && (keys.empty() || keys.back() != lookup.key)) keys.push_back(lookup.key);
  }
  return keys;
}

// The 25 keys read after the colour keys, in this order, on every hand-over whatever the items:
// five mode keys, then ten _360/_720 pairs from index 5.
const std::vector<std::u16string> long_keys = {
    u"PaperKindMode_mk",  u"PaperKindMode_pk",    u"ColorCorrectMode",    u"CartrigeOpt",
    u"Color8Mode",        u"GammaMode_360",       u"GammaMode_720",       u"BothSideProcess_360",
    u"BothSideProcess_720", u"CutAdjustMode_360", u"CutAdjustMode_720",   u"FeedOffset_360",
    u"FeedOffset_720",    u"InkDensity_360",      u"InkDensity_720",      u"PathDelayTime_360",
    u"PathDelayTime_720", u"PaperThick_360",      u"PaperThick_720",      u"VacuumIndex_360",
    u"VacuumIndex_720",   u"PlatenGapMode_360",   u"PlatenGapMode_720",   u"EjectRollerMode_360",
    u"EjectRollerMode_720"};

// One set of items, the colour keys expected to be looked up before long_keys, and the resulting
// substitution state; compare1 and swap1 are the three stored bytes of the first pair.
struct Colour_Case {
  const char* name;
  std::vector<Custom_Item> items;
  std::vector<std::u16string> colour_keys_looked_up;
  int change_color, draw_to_black;
  int convert[3];
  std::uint8_t compare1[3], swap1[3];
};

TEST_F(Device_Test, ColourKeysAreReadByTheSkipRules) {
  // All three convert/compare/swap triples; with appends them, so a case changes only the two
  // switches ahead of them.
  const std::vector<Custom_Item> all_pairs = {
      flag(u"RASTER_ConvertColor1", true),  number(u"RASTER_RGB_Compare1_IndexColor", 0xFF0000),
      number(u"RASTER_RGB_Swap1_IndexColor", 0xFFFFFF), flag(u"RASTER_ConvertColor2", true),
      number(u"RASTER_RGB_Compare2_IndexColor", 0x00FF00), number(u"RASTER_RGB_Swap2_IndexColor", 0x0000FF),
      flag(u"RASTER_ConvertColor3", false), number(u"RASTER_RGB_Compare3_IndexColor", 1),
      number(u"RASTER_RGB_Swap3_IndexColor", 2)};
  auto with = [&](std::vector<Custom_Item> items) {
    items.insert(items.end(), all_pairs.begin(), all_pairs.end());
    return items;
  };
  const std::vector<std::u16string> pair_keys = {
      u"RASTER_ConvertColor1", u"RASTER_RGB_Compare1_IndexColor", u"RASTER_RGB_Swap1_IndexColor",
      u"RASTER_ConvertColor2", u"RASTER_RGB_Compare2_IndexColor", u"RASTER_RGB_Swap2_IndexColor",
      u"RASTER_ConvertColor3", u"RASTER_RGB_Compare3_IndexColor", u"RASTER_RGB_Swap3_IndexColor"};
  auto then = [](std::vector<std::u16string> head, const std::vector<std::u16string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };

  // Reading stops after RASTER_ChangeColor when it is absent or false, and after RASTER_Draw2Black
  // when that is on. A convert flag that is present, true or false, reads its compare and its
  // replacement; an absent one skips both. A pair counts only with its flag on and its compare
  // present, and change_color ends 0 when no pair counts. Colours are stored lowest byte first, so
  // 0xFF0000 gives 0, 0, 255, while a replacement of 0xFFFFFF is stored as 0, 0, 0.
  const Colour_Case cases[] = {
      {"no items at all", {}, {u"RASTER_RGB_Back_Color", u"RASTER_ChangeColor"}, 0, 0, {0, 0, 0}, {}, {}},
      {"change colour off: nothing more is looked up", with({flag(u"RASTER_ChangeColor", false),
                                                              flag(u"RASTER_Draw2Black", true)}),
       {u"RASTER_RGB_Back_Color", u"RASTER_ChangeColor"}, 0, 0, {0, 0, 0}, {}, {}},
      {"all to black: the pairs are not looked up", with({flag(u"RASTER_ChangeColor", true),
                                                           flag(u"RASTER_Draw2Black", true)}),
       {u"RASTER_RGB_Back_Color", u"RASTER_ChangeColor", u"RASTER_Draw2Black"}, 1, 1, {0, 0, 0}, {}, {}},
      {"pairs: compare taken as stored, a black replacement becomes 0",
       with({flag(u"RASTER_ChangeColor", true), flag(u"RASTER_Draw2Black", false)}),
       then({u"RASTER_RGB_Back_Color", u"RASTER_ChangeColor", u"RASTER_Draw2Black"}, pair_keys), 1, 0, {1, 1, 0},
       {0, 0, 255}, {0, 0, 0}},
      {"every pair false: still all read, change colour ends 0",
       {flag(u"RASTER_ChangeColor", true), flag(u"RASTER_ConvertColor1", false),
        number(u"RASTER_RGB_Compare1_IndexColor", 0xFFFFFF), number(u"RASTER_RGB_Swap1_IndexColor", 0x000000),
        flag(u"RASTER_ConvertColor2", false), flag(u"RASTER_ConvertColor3", false)},
       then({u"RASTER_RGB_Back_Color", u"RASTER_ChangeColor", u"RASTER_Draw2Black"}, pair_keys), 0, 0, {0, 0, 0},
       {255, 255, 255}, {0, 0, 0}},
      {"convert key absent: its colours are not read",
       {flag(u"RASTER_ChangeColor", true), number(u"RASTER_RGB_Compare1_IndexColor", 0x123456),
        flag(u"RASTER_ConvertColor2", true), number(u"RASTER_RGB_Compare2_IndexColor", 1),
        number(u"RASTER_RGB_Swap2_IndexColor", 2)},
       {u"RASTER_RGB_Back_Color", u"RASTER_ChangeColor", u"RASTER_Draw2Black", u"RASTER_ConvertColor1",
        u"RASTER_ConvertColor2", u"RASTER_RGB_Compare2_IndexColor", u"RASTER_RGB_Swap2_IndexColor",
        u"RASTER_ConvertColor3"},
       1, 0, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}},
      {"compare absent: the pair is off, its replacement still read",
       {flag(u"RASTER_ChangeColor", true), flag(u"RASTER_ConvertColor1", true),
        number(u"RASTER_RGB_Swap1_IndexColor", 0x0000FF)},
       then({u"RASTER_RGB_Back_Color", u"RASTER_ChangeColor", u"RASTER_Draw2Black"},
            {u"RASTER_ConvertColor1", u"RASTER_RGB_Compare1_IndexColor", u"RASTER_RGB_Swap1_IndexColor",
             u"RASTER_ConvertColor2", u"RASTER_ConvertColor3"}),
       0, 0, {0, 0, 0}, {0, 0, 0}, {255, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the log keeps each case's lookups apart.
    plotcfg::control::clear_lookups();
    Plot_Setup setup;
    setup.items = c.items;
    // The lookups recorded here are the ones made while ready_device hands the setup over.
    RASTER_Driver& device = ready_device(setup);
    auto looked_up = keys_looked_up();
    ASSERT_GE(looked_up.size(), long_keys.size());
    // The expected colour keys are the prefix before the fixed 25-key tail.
    EXPECT_EQ(std::vector<std::u16string>(looked_up.begin(), looked_up.end() - long_keys.size()), c.colour_keys_looked_up);
    EXPECT_EQ(std::vector<std::u16string>(looked_up.end() - long_keys.size(), looked_up.end()), long_keys);
    // Without a background item m_background is 0xFF000000, because the top byte is set even for
    // zero.
    EXPECT_EQ(device.m_background, 0xFF000000u);
    EXPECT_EQ(device.m_change_color, c.change_color);
    EXPECT_EQ(device.m_draw_to_black, c.draw_to_black);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(device.m_convert_color[k], c.convert[k]) << k;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(device.m_compare_rgb[0][i], c.compare1[i]) << i;
      EXPECT_EQ(device.m_swap_rgb[0][i], c.swap1[i]) << i;
    }
  }
}

TEST_F(Device_Test, BackgroundKeepsItsLowBytesWithAFullTopByte) {
  // The low three bytes are kept and the top byte is forced to 0xFF, so 0x12ABCDEF becomes
  // 0xFFABCDEF.
  const std::pair<long, std::uint32_t> cases[] = {{0x0000FF, 0xFF0000FF}, {0x12ABCDEF, 0xFFABCDEF}, {0, 0xFF000000}};
  for (const auto& [item, background] : cases) {
    Plot_Setup setup;
    setup.items = {number(u"RASTER_RGB_Back_Color", item)};
    EXPECT_EQ(ready_device(setup).m_background, background);
  }
}

TEST_F(Device_Test, AbsentKeysKeepEarlierValues) {
  // Two hand-overs to one device: the second definition holds only InkDensity_720 and CartrigeOpt,
  // so every other value must survive from the first.
  RASTER_Driver& device = make_device();
  handler_ = new TV_Error_Handler;
  // init_plotter_io must come before set_error_handler; without it the hand-over is refused, as
  // SetErrorHandlerFailures shows.
  device.init_plotter_io(handler_);
  Plot_Setup first;
  first.items = {number(u"InkDensity_360", 7), number(u"InkDensity_720", 8), number(u"GammaMode_360", 2),
                 number(u"PaperKindMode_pk", 10), number(u"CartrigeOpt", 1),
                 flag(u"RASTER_ChangeColor", true), flag(u"RASTER_ConvertColor1", true),
                 number(u"RASTER_RGB_Compare1_IndexColor", 0x030201), number(u"RASTER_RGB_Swap1_IndexColor", 0x060504)};
  device.set_error_handler(make_host_definition(first).get());
  EXPECT_EQ(device.m_tuning_pairs[Tuning_Ink_Density][Tuning_360], 7);
  EXPECT_EQ(device.m_tuning_pairs[Tuning_Gamma][Tuning_360], 2);
  // GammaMode_720 was never given, so its slot keeps its zero.
  EXPECT_EQ(device.m_tuning_pairs[Tuning_Gamma][Tuning_720], 0);
  EXPECT_EQ(device.m_paper_kind_pk, 10);

  Plot_Setup second;
  second.items = {number(u"InkDensity_720", 9), number(u"CartrigeOpt", 0)};
  // CartrigeOpt 0 replaces the earlier 1, so a key that is present overwrites the value even with
  // zero.
  device.set_error_handler(make_host_definition(second).get());
  EXPECT_EQ(device.m_tuning_pairs[Tuning_Ink_Density][Tuning_360], 7);
  EXPECT_EQ(device.m_tuning_pairs[Tuning_Ink_Density][Tuning_720], 9);
  EXPECT_EQ(device.m_paper_kind_pk, 10);
  EXPECT_EQ(device.m_cartridge_opt, 0);
  // The substitution switches are read anew; the colour bytes keep theirs.
  EXPECT_EQ(device.m_change_color, 0);
  EXPECT_EQ(device.m_convert_color[0], 0);
  // Compare 0x030201, stored lowest byte first, puts 1 in byte 0; replacement 0x060504 puts 6 in
  // byte 2.
  EXPECT_EQ(device.m_compare_rgb[0][0], 1);
  EXPECT_EQ(device.m_swap_rgb[0][2], 6);
}

TEST_F(Device_Test, EveryTuningKeyFillsItsPairInTheDevicesOrder) {
  Plot_Setup setup;
  // Each tuning key from long_keys[5] on gets its own index as value, so a stored number names the
  // key it came from.
  for (std::size_t i = 5; i < long_keys.size(); ++i) setup.items.push_back(number(long_keys[i].c_str(), static_cast<long>(i)));
  RASTER_Driver& device = ready_device(setup);
  // Row q is the pair the device keeps at index q, in an order unlike the key order. Row 0 holds
  // GammaMode's 5 and 6, and row 2 holds 19 and 20, so VacuumIndex_360/_720 fill pair 2.
  const int expected[Tuning_Count][2] = {{5, 6}, {7, 8}, {19, 20}, {11, 12}, {15, 16}, {17, 18}, {9, 10}, {13, 14}, {21, 22}, {23, 24}};
  for (int q = 0; q < Tuning_Count; ++q) {
    EXPECT_EQ(device.m_tuning_pairs[q][0], expected[q][0]) << q;
    EXPECT_EQ(device.m_tuning_pairs[q][1], expected[q][1]) << q;
  }
}

TEST_F(Device_Test, TakesOverClonesAndBindsTheStream) {
  Plot_Setup setup;
  auto host = make_host_definition(setup);
  RASTER_Driver& device = make_device();
  handler_ = new TV_Error_Handler;
  device.init_plotter_io(handler_);
  // Resetting the log leaves only the stream calls made by this hand-over.
  plotcfg::control::reset();
  device.set_error_handler(host.get());
  TV_Plotter_Definition* own = device.definition();
  ASSERT_NE(own, nullptr);
  // The device's own definition holds copies: configuration, capabilities and meta capabilities
  // are all distinct from the host's.
  EXPECT_NE(own->get_plotter_configuration(), host->get_plotter_configuration());
  EXPECT_NE(own->get_plotter_capabilities(), host->get_plotter_capabilities());
  EXPECT_NE(own->get_meta_capabilities(), host->get_meta_capabilities());
  EXPECT_TRUE(own->get_shoebox());
  ASSERT_FALSE(plotcfg::control::io_calls().empty());
  EXPECT_EQ(plotcfg::control::io_calls().back().call, u"configure");

  // The printer-module folder: the executable's drive and folder, then "drv\".
  const std::u16string path = test_driver_path();
  // find_last_of accepts either separator, and the substring keeps the separator before drv\.
  EXPECT_EQ(std::u16string(printer_module_folder), path.substr(0, path.find_last_of(u"/\\") + 1) + u"drv\\");
}

TEST_F(Device_Test, SetErrorHandlerFailures) {
  RASTER_Driver& device = make_device();
  handler_ = new TV_Error_Handler;
  device.init_plotter_io(handler_);
  // Every refused hand-over must raise TV_Error 101 placed in set_error_handler, with .\\raster
  // and raster_rev.
  const auto fails = [&](const Plot_Setup& setup) {
    auto host = make_host_definition(setup);
    expect_host_error<TV_Error>([&] { device.set_error_handler(host.get()); }, 101, u"RASTER_Driver::set_error_handler",
                                u".\\raster", raster_rev);
  };
  // Each setup lacks one of the three parts the device clones.
  Plot_Setup no_meta, no_capabilities, no_configuration;
  no_meta.meta = false;
  no_capabilities.capabilities = false;
  no_configuration.configuration = false;
  for (const Plot_Setup& setup : {no_meta, no_capabilities, no_configuration}) {
    fails(setup);
    EXPECT_NE(device.definition(), nullptr);  // the new definition, without the clones
    // A background of 0 rather than the 0xFF000000 that any read gives shows that no setting was
    // read.
    EXPECT_EQ(device.m_background, 0u);       // nothing read
  }

  auto host = make_host_definition(Plot_Setup{});
  // When the first allocation, the definition itself, fails, the hand-over is refused and no
  // definition is left.
  TV_Allocation_Control::fail_nth(1);  // the definition
  expect_host_error<TV_Error>([&] { device.set_error_handler(host.get()); }, 101, u"RASTER_Driver::set_error_handler",
                              u".\\raster", raster_rev);
  EXPECT_EQ(device.definition(), nullptr);

  // Without the output stream the hand-over is refused instead of calling through null.
  RASTER_Driver& without_stream = make_device();
  expect_host_error<TV_Error>([&] { without_stream.set_error_handler(host.get()); }, 101,
                              u"RASTER_Driver::set_error_handler", u".\\raster", raster_rev);
  // Both devices and the host are given back and handler_ cleared before the live count is
  // compared with baseline_, so an object kept by a failed hand-over shows as a difference.
  take_device();
  take_device();
  host.reset();
  handler_ = nullptr;
  EXPECT_EQ(TV_Allocation_Control::live_objects(), baseline_);
}

}  // namespace
