// The plot-configuration objects: copies are deep, counted pointers share, records are kept.
#include <gtest/gtest.h>

#include <iterator>
#include <utility>
#include <vector>

#include "plotcfg/class_factory.h"
#include "plotcfg/control.h"
#include "test_support/temp_dir.h"

namespace {

// A capabilities container with something in every area that copies must carry.
TV_Std_Plotter_Capabilities filled_capabilities() {
  // The parts are stack locals handed over by address, so the container must keep copies of them
  // to be usable after the return.
  TV_Std_Plotter_Capabilities caps;
  TV_Media_Capabilities media;
  TV_Media_Size size(u"A4_Roll_Paper_Portrait");
  size.set_media_description(u"A4_Roll_Paper_Portrait");
  media.add_media_size(&size);
  TV_Media_Description description(u"A4_Roll_Paper_Portrait");
  description.set_printable_bounds(3, 207, 3, 294);
  media.add_media_description(&description);
  caps.set_media_capabilities(&media);
  TV_ResColorMem_Capabilities rcm;
  TV_ResColorMem entry(u"256 Colors");
  TV_Resolution r360(u"360");
  r360.set_resolution_xy(360, 360);
  entry.add_resolution(&r360);
  rcm.add_res_color_mem(&entry);
  caps.set_res_color_mem_capabilities(&rcm);
  TV_Custom_Capabilities custom;
  TV_Custom_Capability gamma(u"GammaMode_360");
  custom.add_custom_capability(&gamma);
  caps.set_custom_capabilities(&custom);
  return caps;
}

struct PlotcfgTest : testing::Test {
  // Every test must end with as many live TV_Object instances as it started with, which catches
  // leaks in the code under test.
  long baseline = TV_Allocation_Control::live_objects();
  void TearDown() override { EXPECT_EQ(TV_Allocation_Control::live_objects(), baseline); }
};

TEST_F(PlotcfgTest, CopyingSettersKeepTheirOwnCopyAndGettersShareIt) {
  TV_Std_Plotter_Configuration config;
  TV_Media_Configuration media;
  media.set_media_size(u"A3_Paper_Tray");
  config.set_media_configuration(&media);
  // Changing the local after the setter leaves the configuration's copy on A3_Paper_Tray.
  media.set_media_size(u"changed");
  TV_Smart_Pointer<TV_Media_Configuration> held = config.get_media_configuration();
  EXPECT_EQ(std::u16string(held->get_media_size()), u"A3_Paper_Tray");
  held->set_number_of_copies(3);  // a getter hands out the held object itself
  EXPECT_EQ(config.get_media_configuration()->get_number_of_copies(), 3);
}

TEST_F(PlotcfgTest, ClonesAreDeep) {
  TV_Std_Plotter_Capabilities caps = filled_capabilities();
  TV_Smart_Pointer<TV_Plotter_Capabilities> copy = caps.clone();
  ASSERT_TRUE(copy);
  // Emptying the original's lists after cloning must leave the clone's lists untouched.
  caps.get_media_capabilities()->get_media_description_list()->clear();
  caps.get_res_color_mem_capabilities()->clear();
  EXPECT_TRUE(copy->get_media_capabilities()->get_media_size(u"A4_Roll_Paper_Portrait"));
  EXPECT_EQ(copy->get_media_capabilities()->get_media_description_list()->get_count(), 1);
  EXPECT_EQ(copy->get_res_color_mem_capabilities()->get_res_color_mem(0)->get_resolution(0)->get_resolution_xy()[0], 360.0f);
  EXPECT_TRUE(copy->get_custom_capabilities()->find_custom_capability(u"GammaMode_360"));
}

TEST_F(PlotcfgTest, ACloneThatRunsOutOfMemoryIsNullAndLeavesNothing) {
  TV_Std_Plotter_Capabilities caps = filled_capabilities();
  TV_Allocation_Control::reset();
  // With the counters reset, one successful clone measures how many allocations a clone needs.
  delete caps.clone();
  long needed = TV_Allocation_Control::allocations();
  ASSERT_GT(needed, 5);
  // Each of those allocations fails in turn, and every partial clone must return null. The
  // fixture's leak check then shows that whatever was already built was freed.
  for (long n = 1; n <= needed; ++n) {
    TV_Allocation_Control::fail_nth(n);
    EXPECT_EQ(caps.clone(), nullptr) << "allocation " << n;
  }
}

TEST_F(PlotcfgTest, ACopyingSetterThatCannotCopyThrowsTheHostError) {
  TV_Std_Plotter_Capabilities caps;
  TV_Media_Capabilities media;
  // The copy's first allocation fails, so the setter throws message 100 with its own name as where
  // and copy as what.
  TV_Allocation_Control::fail_nth(1);
  try {
    caps.set_media_capabilities(&media);
    FAIL() << "no exception";
  } catch (const TV_Error& e) {
    EXPECT_EQ(e.get_message_id(), 100);
    EXPECT_EQ(std::u16string(e.get_where()), u"TV_Std_Plotter_Capabilities::set_media_capabilities");
    EXPECT_EQ(std::u16string(e.get_what()), u"copy");
  }
  // After the throw, the container still holds no media capabilities.
  EXPECT_FALSE(caps.get_media_capabilities());
}

TEST_F(PlotcfgTest, CustomItemsHoldTypedValuesAndLookupsAreRecorded) {
  TV_Custom_Configurations items;
  TV_Custom_Config_Item item(u"FeedOffset_360");
  TV_Std_Long_Custom_Data value;
  value.set_value(static_cast<LONG>(-7));
  item.set_config_value(&value);
  items.add_custom_config_item(&item);
  value.set_value(static_cast<LONG>(99));
  item.set_config_value(&value);
  items.add_custom_config_item(&item);  // the same key replaces the item

  // Only one item remains, and it carries the second value, 99.
  EXPECT_EQ(items.get_item_list().get_count(), 1);
  TV_Smart_Pointer<TV_Custom_Data> data = items.find_custom_config_item(u"FeedOffset_360")->get_config_value();
  LONG long_value = 0;
  bool bool_value = false;
  EXPECT_TRUE(data->get_value(long_value));
  EXPECT_EQ(long_value, 99);
  // The value is held as a LONG, so a request for a bool reports false and does not convert.
  EXPECT_FALSE(data->get_value(bool_value));
  // Keys match case-sensitively, so the lower-case spelling finds nothing.
  EXPECT_FALSE(items.find_custom_config_item(u"feedoffset_360"));
  static_assert(sizeof(LONG) == 4);

  const auto& lookups = plotcfg::control::lookups();
  // Both lookups are recorded, the failed one included, each with the key as it was asked for.
  ASSERT_EQ(lookups.size(), 2u);
  EXPECT_EQ(lookups[0].kind, u"item");
  EXPECT_EQ(lookups[1].key, u"feedoffset_360");
}

TEST_F(PlotcfgTest, ItemWritesAreRecordedWithTheirValuesAsText) {
  TV_Std_Long_Custom_Data long_value;
  // Written as -2147483647 - 1 because the literal 2147483648 is not an int; the recorded text
  // must still be -2147483648.
  long_value.set_value(static_cast<LONG>(-2147483647 - 1));
  TV_Std_Double_Custom_Data double_value;
  double_value.set_value(0.25);
  TV_Std_Boolean_Custom_Data boolean_value;
  boolean_value.set_value(true);
  TV_Std_String_Custom_Data string_value;
  string_value.set_value(u"Tracing Paper");
  TV_Std_Raw_Custom_Data raw_value;
  raw_value.set_value(std::vector<BYTE>{1, 2, 3});
  const std::pair<const TV_Custom_Data*, const char16_t*> cases[] = {
      {&long_value, u"-2147483648"}, {&double_value, u"0.25"},   {&boolean_value, u"true"},
      {&string_value, u"Tracing Paper"}, {&raw_value, u"3 bytes"}, {nullptr, u""},
  };
  TV_Custom_Config_Item item(u"Key");
  // Each call records one write, the final null included, which records an empty text; raw data is
  // recorded as its byte count.
  for (const auto& [value, text] : cases) item.set_config_value(value);
  const auto& writes = plotcfg::control::item_writes();
  ASSERT_EQ(writes.size(), std::size(cases));
  for (std::size_t k = 0; k < writes.size(); ++k) {
    EXPECT_EQ(writes[k].key, u"Key");
    EXPECT_EQ(writes[k].value, cases[k].second);
  }
}

TEST_F(PlotcfgTest, DefaultItemsComeFromTheCapabilities) {
  TV_Custom_Capabilities caps;
  TV_Custom_Capability change(u"RASTER_ChangeColor");
  change.set_data_type(TV_Custom_Data_Type::Boolean);
  TV_Std_Boolean_Custom_Data on;
  on.set_value(true);
  change.set_default_value(&on);
  caps.add_custom_capability(&change);
  TV_Custom_Configurations items;
  // The item is made from the capability's default value, here true for RASTER_ChangeColor.
  items.add_defaults(caps);
  bool value = false;
  ASSERT_TRUE(items.find_custom_config_item(u"RASTER_ChangeColor"));
  EXPECT_TRUE(items.find_custom_config_item(u"RASTER_ChangeColor")->get_config_value()->get_value(value));
  EXPECT_TRUE(value);
  // The validator accepts items that came straight from the capabilities' defaults.
  EXPECT_TRUE(TV_Custom_Validator().validate(caps, items));
}

TEST_F(PlotcfgTest, ShoeboxCopiesShareThePlotStatusAndThePlotFileName) {
  TV_Std_Plotter_Definition host_definition;
  TV_Draftix_Shoebox app;
  app.set_temp_directory(u"c:\\");
  TV_Shoebox shoebox;
  shoebox.set_app_shoebox(&app);
  host_definition.set_shoebox(&shoebox);

  TV_Std_Plotter_Definition device_definition;
  // The device definition takes its own copy of the host's shoebox.
  device_definition.set_shoebox(host_definition.get_shoebox().get());
  // Set on the host's side after the device took its copy.
  TV_Plot_Status* status = new TV_Plot_Status;
  host_definition.get_shoebox()->get_app_shoebox()->set_plot_status(status);
  host_definition.get_shoebox()->get_app_shoebox()->set_plot_file_name(u"d:\\plots\\a.prn");
  status->request_cancel();

  TV_Smart_Pointer<TV_Draftix_Shoebox> seen = device_definition.get_shoebox()->get_app_shoebox();
  // The device sees a different app shoebox object, yet the plot status and file name set on the
  // host's side after the copy reach it, so the copy shares them.
  EXPECT_NE(seen.get(), host_definition.get_shoebox()->get_app_shoebox().get());
  EXPECT_EQ(std::u16string(seen->get_temp_directory()), u"c:\\");
  EXPECT_EQ(std::u16string(seen->get_plot_file_name()), u"d:\\plots\\a.prn");
  ASSERT_EQ(seen->get_plot_status(), status);
  // query(0) answers 1 once cancel has been requested.
  EXPECT_EQ(seen->get_plot_status()->query(0), 1);
}

TEST_F(PlotcfgTest, PlotStatusAnswersTheScriptAndRecordsQueries) {
  TV_Plot_Status status;
  // With cancel_at_query(3), the first three queries answer 0 and every later one 1: codes 0, 2,
  // 0, 0, 0 give 0, 0, 0, 1, 1.
  status.cancel_at_query(3);
  std::vector<int> answers;
  for (int code : {0, 2, 0, 0, 0}) answers.push_back(status.query(code));
  EXPECT_EQ(answers, (std::vector<int>{0, 0, 0, 1, 1}));
  EXPECT_EQ(status.get_queries(), (std::vector<int>{0, 2, 0, 0, 0}));
  // Only the second query used code 2, and exactly one write failure is counted.
  EXPECT_EQ(status.write_failures_reported(), 1);
}

TEST_F(PlotcfgTest, PlotterIoWritesToThePlotFileOrTheSpool) {
  test_support::TempDir dir;
  TV_Std_Plotter_Definition definition;
  TV_Shoebox shoebox;
  TV_Draftix_Shoebox app;
  shoebox.set_app_shoebox(&app);
  definition.set_shoebox(&shoebox);

  TV_Plotter_IO spool_io;
  // No plot file name is set, so the output goes to the spool.
  spool_io.configure(&definition);
  ASSERT_TRUE(spool_io.open());
  EXPECT_EQ(spool_io.write("abc", 3), 3);
  spool_io.close();
  EXPECT_EQ(plotcfg::control::spooled(), "abc");

  definition.get_shoebox()->get_app_shoebox()->set_plot_file_name(test_support::wide(dir / "out.prn").c_str());
  TV_Plotter_IO file_io;
  file_io.configure(&definition);
  ASSERT_TRUE(file_io.open());
  // From here on at most 4 bytes may be written, so the 5-byte write is cut to 4 and the next
  // write gets 0.
  plotcfg::control::limit_written_bytes(4);
  EXPECT_EQ(file_io.write("12345", 5), 4);  // short write
  EXPECT_EQ(file_io.write("6", 1), 0);
  file_io.close();
  EXPECT_EQ(test_support::read_file(dir / "out.prn"), "1234");

  // Only the next open fails; the one after it succeeds.
  plotcfg::control::fail_next_open();
  EXPECT_FALSE(file_io.open());
  EXPECT_TRUE(file_io.open());
  file_io.close();
  // configure is the first IO call recorded.
  EXPECT_EQ(plotcfg::control::io_calls().front().call, u"configure");
}

// Calls a creator with default arguments (null texts, null error handler).
template <typename R, typename... A>
TV_Object* call_creator(const TV_Plotter_Class_Factory& factory, R* (TV_Plotter_Class_Factory::*creator)(A...) const) {
  // A{}... value-initialises every parameter, giving null for each pointer, so one helper serves
  // any creator whatever its parameter list.
  return (factory.*creator)(A{}...);
}

struct Creator {
  const char* name;
  TV_Object* (*make)(const TV_Plotter_Class_Factory&);
};
// TV_PLOTCFG_CREATORS applies this row macro once per creator, so the table lists every creator in
// that list, and a creator added there is tested without changing the test.
#define CREATOR_ROW(name, result, product, params, args) \
  {#name, [](const TV_Plotter_Class_Factory& f) { return call_creator(f, &TV_Plotter_Class_Factory::TD_Create_##name); }},
const Creator creators[] = {TV_PLOTCFG_CREATORS(CREATOR_ROW)};
#undef CREATOR_ROW

TEST_F(PlotcfgTest, EveryCreatorMakesOneDefaultObjectOrNullWhenMemoryFails) {
  TV_Std_Plotter_Class_Factory factory;
  for (const Creator& creator : creators) {
    long before = TV_Allocation_Control::live_objects();
    // A creator must add exactly one live object, its product, and hold nothing else.
    TV_Object* product = creator.make(factory);
    EXPECT_NE(product, nullptr) << creator.name;
    EXPECT_EQ(TV_Allocation_Control::live_objects(), before + 1) << creator.name;
    delete product;
    // When the first allocation fails, each creator must return null.
    TV_Allocation_Control::fail_nth(1);
    EXPECT_EQ(creator.make(factory), nullptr) << creator.name;
  }
}

}  // namespace
