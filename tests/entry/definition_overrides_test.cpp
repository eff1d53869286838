// The definition's palette answer to the host: opaque black at entry 0 for a bitonal device.
#include <gtest/gtest.h>

#include "driver_copy.h"
#include "entry/rasterpldef.h"
#include "tovik/tv_palette.h"

namespace {

using namespace entry_test;
using test_support::TempDir;

struct TrueColorsTest : testing::Test {
  TempDir dir;
  DriverCopy copy{dir / "drv"};
  TV_Smart_Pointer<TV_Error_Handler> handler = new TV_Error_Handler;
  // make() uses copy and handler, which are declared above definition and so are initialised
  // first.
  TV_Smart_Pointer<TV_RASTER_Plotter_Definition> definition = make();

  TV_Smart_Pointer<TV_RASTER_Plotter_Definition> make() {
    // The driver is placed at the copy only while the constructor runs; the definition outlives
    // it.
    InProcessDriver driver(copy);
    return new TV_RASTER_Plotter_Definition(handler);
  }
  // Colour settings with the colour systems given, entry index selected.
  void offer(const std::vector<int>& systems, int index) {
    TV_ResColorMem_Capabilities entries;
    for (int system : systems) {
      TV_ResColorMem entry;
      entry.set_color_system(system);
      entries.add_res_color_mem(&entry);
    }
    // Each call replaces both the colour list and the selected index, so one case does not carry
    // over into the next.
    definition->get_plotter_capabilities()->set_res_color_mem_capabilities(&entries);
    TV_ResColorMem_Configuration selection;
    selection.set_res_color_mem_index(index);
    definition->get_plotter_configuration()->set_res_color_mem_configuration(&selection);
  }
};

TEST_F(TrueColorsTest, OnlyABitonalDeviceGetsOpaqueBlackAtEntryZero) {
  struct Case {
    std::vector<int> systems;
    int index;
    bool answer;
  };
  // Only a selection that lands on colour system 2 answers true: {0,1,2} at index 2 does. System
  // 0, system 1, index 1 of a one-entry list and index -1 all answer false.
  for (const Case& c : {Case{{0, 1, 2}, 2, true}, Case{{2, 0}, 1, false}, Case{{0, 1}, 1, false},
                        Case{{2}, 1, false}, Case{{2}, -1, false}}) {
    SCOPED_TRACE(c.index);
    offer(c.systems, c.index);
    TV_Smart_Pointer<TV_Palette> palette = new TV_Palette;
    palette->set_entry(0, 9, 8, 7, 6);
    // The copy is taken before the call and must stay unchanged, so the definition writes into the
    // palette object it was given.
    TV_Palette shared = *palette;
    EXPECT_EQ(definition->get_true_device_colors(palette), c.answer);
    EXPECT_EQ(palette->entry(0), c.answer ? (TV_Palette_Entry{0, 0, 0, 255}) : (TV_Palette_Entry{9, 8, 7, 6}));
    EXPECT_EQ(shared.entry(0), (TV_Palette_Entry{9, 8, 7, 6}));
  }
}

TEST_F(TrueColorsTest, EntryZeroIsSetEvenWhenItIsAlreadyBlack) {
  offer({2}, 0);
  TV_Smart_Pointer<TV_Palette> palette = new TV_Palette;
  EXPECT_EQ(palette->entry(0), (TV_Palette_Entry{0, 0, 0, 255}));
  EXPECT_TRUE(definition->get_true_device_colors(palette));
  // The palette starts with opaque black at entry 0, yet one change is counted, so the entry is
  // written without first comparing it.
  EXPECT_EQ(palette->change_count(), 1);
}

TEST_F(TrueColorsTest, MissingObjectsAnswerFalse) {
  // Each missing object (the palette, the colour capabilities or the colour configuration) gives
  // false, and the count at the end shows that none of these cases touches the palette.
  EXPECT_FALSE(definition->get_true_device_colors(nullptr));
  TV_Smart_Pointer<TV_Palette> palette = new TV_Palette;
  // The definition's capabilities carry no colour settings yet.
  definition->get_plotter_capabilities()->set_res_color_mem_capabilities(nullptr);
  EXPECT_FALSE(definition->get_true_device_colors(palette));
  offer({2}, 0);
  definition->get_plotter_configuration()->set_res_color_mem_configuration(nullptr);
  EXPECT_FALSE(definition->get_true_device_colors(palette));
  EXPECT_EQ(palette->change_count(), 0);
}

}  // namespace
