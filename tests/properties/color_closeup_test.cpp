// The colour lists of the Custom Properties dialog when they close: the slot's colour, and the
// colour picker of color.dll that "Other Colors" opens, loaded from the host program's folder.
#include <gtest/gtest.h>

#include "color/picker.h"
#include "pngwrite/png_writer.h"
#include "custom_dialog_fixture.h"
#include "properties/color_combo.h"
#include "win/control.h"

namespace {

using namespace custom_dialog_test;
using namespace zwin::control;
namespace u = zwin::control::user;
using test_support::wide;

constexpr int compare1 = 1004, swap1 = 1008, swap2 = 1009;
constexpr std::size_t compare1_slot = 0, swap1_slot = 3;

// The host program lies in a folder of its own, with the given build of color.dll beside it (none
// for ""). The test keeps its own reference to that file, so it reads what the driver's copy was
// asked.
class ColorCloseUpTest : public CustomDialogTest {
 protected:
  void SetUp() override {
    CustomDialogTest::SetUp();
    std::filesystem::create_directories(program_folder());
    set_executable_path(wide(program_folder() / "Draftix.exe"));
    host_.set(u"RASTER_ChangeColor", 1);
    for (const char16_t* key : {u"RASTER_ConvertColor1", u"RASTER_ConvertColor2", u"RASTER_ConvertColor3"}) host_.set(key, 1);
    host_.set(u"RASTER_RGB_Swap1_IndexColor", 0x0000FF);
    host_.set(u"RASTER_RGB_Swap2_IndexColor", 0x0000FF);
  }
  void TearDown() override {
    if (picker_) FreeLibrary(picker_);
    CustomDialogTest::TearDown();
  }
  std::filesystem::path program_folder() const { return folder().parent_path() / "Draftix"; }
  void install_picker(const std::string& build = "color") {
    test_support::copy_into(test_support::build_path(build + "/color.dll"), program_folder() / "color.dll");
    picker_ = LoadLibraryW(wide(program_folder() / "color.dll").c_str());
    ASSERT_NE(picker_, nullptr);
  }
  int init_calls() const {
    return reinterpret_cast<ColorPickerInitCallsEntry>(GetProcAddress(picker_, color_picker::init_calls_name))();
  }
  std::vector<ColorDialogCall> picker_calls() const {
    auto read = reinterpret_cast<ColorPickerDialogCallsEntry>(GetProcAddress(picker_, color_picker::dialog_calls_name));
    std::vector<ColorDialogCall> calls(static_cast<std::size_t>(read(nullptr, 0)));
    read(calls.data(), static_cast<std::int32_t>(calls.size()));
    return calls;
  }

  HostDefinition host_;
  HMODULE picker_ = nullptr;
};

TEST_F(ColorCloseUpTest, OtherColorsOpensThePickerAndTakesItsColour) {
  install_picker();
  ASSERT_EQ(run(host_, {u::select(swap1, 8), u::answer(8), u::click(IDOK)}), IDOK);
  const Snapshot& at = dialog().at_ok;
  EXPECT_EQ(at.slot_color[swap1_slot], 0xFEFEFE);
  EXPECT_EQ(at.other_color[swap1_slot], 0xFEFEFE);  // the swatch of "Other Colors"
  EXPECT_EQ(at.controls.at(swap1).selection, 8);
  EXPECT_EQ(dialog().m_picked_colors[swap1_slot], 0xFEFEFE);
  EXPECT_EQ(host_.get(u"RASTER_RGB_Swap1_IndexColor"), 0xFEFEFE);
  // Started once, and asked with the index of the slot's colour (red: 1) on a true-colour display.
  EXPECT_EQ(init_calls(), 1);
  auto calls = picker_calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].index, 1);
  EXPECT_EQ(calls[0].count, 256);
  EXPECT_EQ(calls[0].reserved1, 0);
  EXPECT_EQ(calls[0].reserved2, 0);
  EXPECT_EQ(calls[0].had_device_context, 1);
  EXPECT_EQ(calls[0].palette_entries, 20);  // the display's default palette
}

struct PickerAnswer {
  const char* what;
  int answer;
  int colour;     // the slot's colour afterwards
  int selection;  // of the list
  int picked;     // the slot's entry of the picked colours
};

TEST_F(ColorCloseUpTest, OnlyANewIndexFromOneTo255ChangesTheColour) {
  install_picker();
  const PickerAnswer answers[] = {
      {"index 7 is the white value, and the named entry takes the selection", 7, 0x000000, 0, 0x000000},
      {"index 250, a grey", 250, 0x545454, 8, 0x545454},
      {"index 0 changes nothing; the slot's red selects Red", 0, 0x0000FF, 1, -1},
      {"a negative index", -3, 0x0000FF, 1, -1},
      {"an index beyond the table", 256, 0x0000FF, 1, -1},
      {"the index passed in", 1, 0x0000FF, 1, -1},
  };
  for (const auto& a : answers) {
    SCOPED_TRACE(a.what);
    ASSERT_EQ(run(host_, {u::select(swap1, 8), u::answer(a.answer), u::click(IDOK)}), IDOK);
    EXPECT_EQ(dialog().at_ok.slot_color[swap1_slot], a.colour);
    EXPECT_EQ(dialog().at_ok.controls.at(swap1).selection, a.selection);
    EXPECT_EQ(dialog().m_picked_colors[swap1_slot], a.picked);
    host_.set(u"RASTER_RGB_Swap1_IndexColor", 0x0000FF);
  }
}

TEST_F(ColorCloseUpTest, TheLibraryIsLoadedOnceADialogAndEachSlotKeepsItsPickedColour) {
  install_picker();
  ASSERT_EQ(run(host_, {u::select(swap1, 8), u::answer(9), u::select(swap2, 8), u::answer(250), u::select(swap1, 2),
                        u::click(IDOK)}),
            IDOK);
  EXPECT_EQ(init_calls(), 1);
  auto calls = picker_calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].index, 1);  // the second list started from its own red
  // Choosing "Yellow" afterwards keeps the colour picked for the first list.
  EXPECT_EQ(dialog().at_ok.slot_color[swap1_slot], 0x00FFFF);
  EXPECT_EQ(dialog().m_picked_colors[swap1_slot], 0xFDFDFD);
  EXPECT_EQ(dialog().m_picked_colors[swap1_slot + 1], 0x545454);
  EXPECT_EQ(host_.get(u"RASTER_RGB_Swap1_IndexColor"), 0x00FFFF);
  EXPECT_EQ(host_.get(u"RASTER_RGB_Swap2_IndexColor"), 0x545454);
}

TEST_F(ColorCloseUpTest, AScreenColourListNeverOpensThePicker) {
  install_picker();
  host_.set(u"RASTER_RGB_Compare1_IndexColor", 0x00FF00);
  // No answer in the script: a picker would fault it.
  ASSERT_EQ(run(host_, {u::select(compare1, 5), u::open_close(compare1), u::click(IDOK)}), IDOK);
  EXPECT_EQ(dialog().at_ok.slot_color[compare1_slot], 0xFF0000);
  EXPECT_EQ(host_.get(u"RASTER_RGB_Compare1_IndexColor"), 0xFF0000);
  EXPECT_EQ(init_calls(), 0);
}

TEST_F(ColorCloseUpTest, WithoutThePickerOrItsDialogTheListJustClosesSilently) {
  for (const std::string build : {"", "color-without-dialog"}) {
    SCOPED_TRACE(build.empty() ? "no color.dll" : build);
    if (!build.empty()) install_picker(build);
    clear_message_boxes();
    ASSERT_EQ(run(host_, {u::select(swap1, 8), u::select(swap1, 8), u::click(IDOK)}), IDOK);
    EXPECT_TRUE(message_boxes().empty());
    EXPECT_EQ(dialog().at_ok.slot_color[swap1_slot], 0x0000FF);
    EXPECT_EQ(dialog().at_ok.controls.at(swap1).selection, 1);
    if (!build.empty()) {
      EXPECT_EQ(init_calls(), 1);  // loaded once, although its dialog is missing
    }
  }
}

TEST_F(ColorCloseUpTest, OnAPaletteDisplayThePickerGetsTheScreenPalette) {
  install_picker();
  set_display(Display::palette_256);
  ASSERT_EQ(run(host_, {u::select(swap1, 8), u::answer(8), u::click(IDOK)}), IDOK);
  ASSERT_NE(screen_palette, nullptr);
  auto calls = picker_calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].palette_entries, 256);
  EXPECT_EQ(gdi_live_objects().device_contexts, 0u);  // the picker's device contexts are gone
}

TEST_F(ColorCloseUpTest, AListWithoutItsItemDoesNothing) {
  install_picker();
  host_.remove_item(u"RASTER_RGB_Swap1_IndexColor");
  ASSERT_EQ(run(host_, {u::open_close(swap1), u::click(IDOK)}), IDOK);
  EXPECT_EQ(dialog().at_ok.slot_color[swap1_slot], 0);
  EXPECT_EQ(init_calls(), 0);
}

// A picture and a text dump of the dialog with its colour lists filled, for people to look at
// (build/gui-pictures/custom_properties_colours.*).
TEST_F(ColorCloseUpTest, PictureOfTheColourLists) {
  install_picker();
  host_.set(u"RASTER_RGB_Compare1_IndexColor", 0x00FFFF);
  host_.set(u"RASTER_RGB_Compare2_IndexColor", 0xFFFFFF);
  host_.set(u"RASTER_RGB_Swap2_IndexColor", 0x000000);
  host_.set(u"RASTER_RGB_Compare3_IndexColor", 0xFF00FF);
  host_.set(u"RASTER_RGB_Swap3_IndexColor", 0x545454);
  Picture picture;
  ASSERT_EQ(run(host_, {u::select(swap1, 8), u::answer(130), u::open_close(swap2), u::click(IDOK)},
                [&](ObservedDialog& d) { picture = render_window(d.m_hWnd); }),
            IDOK);
  auto folder = test_support::build_path("gui-pictures");
  std::filesystem::create_directories(folder);
  std::string error;
  EXPECT_TRUE(pngwrite::write_png((folder / "custom_properties_colours.png").string(), picture.width, picture.height,
                                  picture.pixels, &error))
      << error;
  test_support::write_file(folder / "custom_properties_colours.txt", dialog().at_ok.dump);
  EXPECT_EQ(host_.get(u"RASTER_RGB_Swap1_IndexColor"), 0xFFFF01);
}

}  // namespace
