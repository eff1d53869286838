// The colour-picker library stand-in color.dll, loaded from a copy the way the driver loads it:
// its entry points, the answer from the scripted user and the record of calls.
#include <gtest/gtest.h>

#include <vector>

#include "afx/afxwin.h"
#include "color/picker.h"
#include "test_support/temp_dir.h"
#include "win/control.h"

namespace {

using namespace zwin::control;
namespace u = zwin::control::user;

// A copy of a build of color.dll ("color" or "color-without-dialog"), loaded.
class PickerCopy {
 public:
  explicit PickerCopy(const std::string& build = "color") {
    // The copy lives in temp_, which is declared before module_, so the directory already exists
    // when the library is loaded from it.
    test_support::copy_into(test_support::build_path(build + "/color.dll"), temp_ / "color.dll");
    module_ = LoadLibraryW(test_support::wide(temp_ / "color.dll").c_str());
  }
  // FreeLibrary runs in the destructor body, before temp_ is destroyed, so the DLL is unloaded
  // before its folder goes away.
  ~PickerCopy() {
    if (module_) FreeLibrary(module_);
  }
  PickerCopy(const PickerCopy&) = delete;
  PickerCopy& operator=(const PickerCopy&) = delete;
  HMODULE module() const { return module_; }
  template <class Entry>
  Entry entry(const char* name) const {
    // A name the build does not export yields a null pointer of type Entry, which the tests check
    // before calling it.
    return reinterpret_cast<Entry>(GetProcAddress(module_, name));
  }
  std::vector<ColorDialogCall> calls() const {
    auto read = entry<ColorPickerDialogCallsEntry>(color_picker::dialog_calls_name);
    // The first call, with no buffer and a size of 0, returns the number of recorded calls; the
    // second call fills the vector sized from it.
    std::vector<ColorDialogCall> list(static_cast<std::size_t>(read(nullptr, 0)));
    read(list.data(), static_cast<std::int32_t>(list.size()));
    return list;
  }

 private:
  test_support::TempDir temp_;
  HMODULE module_ = nullptr;
};

// A memory device context holding a palette of 256 entries, as the driver hands it over.
struct PaletteContext {
  PaletteContext() {
    // LOGPALETTE already holds one PALETTEENTRY, so 255 more give room for 256 entries, left zero
    // by the vector.
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 256;
    palette.CreatePalette(logical);
    dc.CreateCompatibleDC(nullptr);
    // Selecting the palette into the memory DC is what lets the picker report palette_entries as
    // 256 for the first call.
    dc.SelectPalette(&palette, FALSE);
  }
  // Deleting the DC in the body means the palette is no longer selected into a live DC when the
  // palette member is destroyed afterwards.
  ~PaletteContext() { dc.DeleteDC(); }
  CPalette palette;
  CDC dc;
};

TEST(ColorPicker, AnswersWithTheIndexTheUserPicksAndRecordsTheCall) {
  PickerCopy picker;
  ASSERT_NE(picker.module(), nullptr);
  auto init = picker.entry<InitColorDLLEntry>(color_picker::init_name);
  auto dialog = picker.entry<DoColorDialogEntry>(color_picker::dialog_name);
  auto init_calls = picker.entry<ColorPickerInitCallsEntry>(color_picker::init_calls_name);
  ASSERT_TRUE(init && dialog && init_calls);
  init();
  EXPECT_EQ(init_calls(), 1);

  PaletteContext context;
  // The script's answers are used in order, one per dialog call: 200 for the first, 0 for the
  // second.
  script({u::answer(200), u::answer(0)});
  EXPECT_EQ(dialog(&context.dc, 10, 256, 0, 0), 200);
  EXPECT_EQ(dialog(nullptr, 7, 256, 0, 0), 0);
  auto calls = picker.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].index, 10);
  EXPECT_EQ(calls[0].count, 256);
  EXPECT_EQ(calls[0].had_device_context, 1);
  EXPECT_EQ(calls[0].palette_entries, 256);
  EXPECT_EQ(calls[0].result, 200);
  EXPECT_EQ(calls[1].had_device_context, 0);
  EXPECT_EQ(user_log().back(), "colour picker: answer 0 ");
}

TEST(ColorPicker, AStepThatIsNoAnswerIsAScriptFault) {
  PickerCopy picker;
  auto dialog = picker.entry<DoColorDialogEntry>(color_picker::dialog_name);
  script({u::click(1)});
  EXPECT_THROW(dialog(nullptr, 0, 256, 0, 0), ScriptError);
  // An empty script also throws; even so, both failed dialogs still appear in the record below.
  script({});
  EXPECT_THROW(dialog(nullptr, 0, 256, 0, 0), ScriptError);
  EXPECT_EQ(picker.calls().size(), 2u);
}

TEST(ColorPicker, TheBuildWithoutTheDialogHasOnlyItsStartUp) {
  PickerCopy picker("color-without-dialog");
  ASSERT_NE(picker.module(), nullptr);
  EXPECT_NE(GetProcAddress(picker.module(), color_picker::init_name), nullptr);
  EXPECT_EQ(GetProcAddress(picker.module(), color_picker::dialog_name), nullptr);
}

TEST(ColorPicker, UnloadingForgetsTheRecord) {
  {
    PickerCopy picker;
    picker.entry<InitColorDLLEntry>(color_picker::init_name)();
  }
  // Leaving the block freed the only copy, so a new load starts with an init count of 0.
  EXPECT_EQ(loaded_module_count(), 0u);
  PickerCopy again;
  EXPECT_EQ(again.entry<ColorPickerInitCallsEntry>(color_picker::init_calls_name)(), 0);
}

}  // namespace
