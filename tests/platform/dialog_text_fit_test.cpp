// The driver's dialogs in every language: each control's text, measured in the built-in font, fits
// the room the control draws it in. A text wider than that is cut at the control's edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "test_support/temp_dir.h"
#include "tvreg/tvreg.h"
#include "win/control.h"
#include "win/gui_control.h"
#include "win/win32.h"

namespace {

using test_support::wide;

// One variant of each language (the templates are the language's, whatever the generation).
struct Language {
  const char* code;
  const char* variant;
};
constexpr Language languages[] = {
    {"en", "zarvo_qa100_en11_32_10"}, {"fr", "zarvo_qa100_fr11_32_10"}, {"ge", "zarvo_qa100_ge11_32_10"},
    {"it", "zarvo_qa100_it11_32_10"}, {"sp", "zarvo_qa100_sp11_32_10"}, {"sc", "zarvo_qa100_sc13_32_11"},
    {"tc", "zarvo_qa200_tc14_32_11"},
};

// The ids of the dialog templates a library carries.
std::vector<UINT> dialogs_of(HMODULE module) {
  std::vector<UINT> ids;
  EnumResourceNamesW(
      module, RT_DIALOG,
      [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
        reinterpret_cast<std::vector<UINT>*>(found)->push_back(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name)));
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&ids));
  return ids;
}

// The controls of a dialog whose text is wider than its room, one line each.
std::string texts_that_do_not_fit(HWND dialog) {
  std::string faults;
  HDC dc = CreateCompatibleDC(nullptr);
  std::size_t walked = 0;
  for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT), ++walked) {
    int room = zwin::control::text_room(control);
    WCHAR text[256];
    int length = GetWindowTextW(control, text, 256);
    if (room < 0 || length == 0) continue;
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32W(dc, text, length, &size));
    if (size.cx > room)
      faults += "control " + std::to_string(GetDlgCtrlID(control)) + " \"" + zwin::to_utf8(text) + "\": " +
                std::to_string(size.cx) + " pixels in " + std::to_string(room) + "\n";
  }
  DeleteDC(dc);
  // The walk met every control: the dump has a line for the dialog and one for each control.
  const std::string dump = zwin::control::dump_window(dialog);
  EXPECT_EQ(walked + 1, static_cast<std::size_t>(std::count(dump.begin(), dump.end(), '\n'))) << dump;
  return faults;
}

TEST(DialogTexts, FitTheirControlsInEveryLanguage) {
  for (const Language& language : languages) {
    SCOPED_TRACE(language.code);
    tvreg::control::set_language(wide(std::string(language.code)));
    HMODULE plugin = LoadLibraryW(wide(test_support::driver_plugin(language.variant)).c_str());
    ASSERT_NE(plugin, nullptr);
    const HMODULE companion = test_support::resource_module_of(plugin);
    ASSERT_NE(companion, nullptr);
    // The Custom Properties and Paper Config dialogs in the plug-in, the spool status dialogs in
    // its companion library.
    const std::pair<HMODULE, std::vector<UINT>> libraries[] = {{plugin, {101, 133}}, {companion, {112, 116, 117}}};
    HWND host = zwin::control::create_host_window(u"Host");
    for (const auto& [module, expected] : libraries) {
      const std::vector<UINT> ids = dialogs_of(module);
      EXPECT_EQ(ids, expected);
      for (UINT id : ids) {
        HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(id), host, nullptr, 0);
        ASSERT_NE(dialog, nullptr) << id;
        EXPECT_EQ(texts_that_do_not_fit(dialog), "") << "dialog " << id;
        DestroyWindow(dialog);
      }
    }
    FreeLibrary(plugin);
    zwin::control::reset();
  }
}

}  // namespace
