// The window model and the controls through their messages.
#include "gui_fixture.h"

namespace gui_test {
namespace {

using namespace zwin::control;

// Each test gets a fresh host window to parent its controls.
class GuiWindows : public testing::Test {
 protected:
  HWND host = create_host_window(u"Draftix");

  // The id travels in the HMENU argument, which for a child window sets its control id (7 by
  // default).
  HWND child(const char16_t* class_name, DWORD style, int id = 7) {
    return CreateWindowExW(0, class_name, u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 120, 100, host,
                           reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
  }
};

TEST_F(GuiWindows, NullAndDestroyedHandlesAreHarmless) {
  HWND gone = child(u"Button", BS_PUSHBUTTON);
  ASSERT_TRUE(DestroyWindow(gone));
  for (HWND w : {HWND{}, gone}) {
    // The buffer starts non-empty so the check below shows that a failed read still writes the
    // terminator.
    WCHAR buffer[8] = u"x";
    EXPECT_EQ(SendMessageW(w, BM_GETCHECK, 0, 0), 0);
    EXPECT_FALSE(EnableWindow(w, FALSE));
    EXPECT_FALSE(ShowWindow(w, SW_HIDE));
    EXPECT_FALSE(SetWindowTextW(w, u"t"));
    EXPECT_EQ(GetWindowTextW(w, buffer, 8), 0);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(GetDlgItem(w, 7), nullptr);
    EXPECT_FALSE(DestroyWindow(w));
    EXPECT_FALSE(IsWindow(w));
  }
  // The destroyed child is no longer found among the host's controls.
  EXPECT_EQ(GetDlgItem(host, 7), nullptr);
}

TEST_F(GuiWindows, StatesTextsAndClasses) {
  HWND button = child(u"Button", BS_AUTOCHECKBOX);
  EXPECT_EQ(GetParent(button), host);
  EXPECT_EQ(GetDlgCtrlID(button), 7);
  // EnableWindow answers the earlier disabled state; FALSE here means the button started enabled.
  EXPECT_FALSE(EnableWindow(button, FALSE));
  EXPECT_TRUE(EnableWindow(button, TRUE));  // it was disabled
  EXPECT_TRUE(ShowWindow(button, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(button));
  ShowWindow(button, SW_SHOW);
  ShowWindow(host, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(button));  // a hidden parent hides its children
  EXPECT_TRUE(SetDlgItemTextW(host, 7, u"Apply"));
  WCHAR text[4];
  // "Apply" in a 4-character buffer keeps 3 characters plus the terminator and returns 3.
  EXPECT_EQ(GetWindowTextW(button, text, 4), 3);  // cut to the buffer
  EXPECT_EQ(std::u16string(text), u"App");
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", WS_CHILD, 0, 0, 1, 1, host, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(GuiWindows, ComboBoxSemantics) {
  HWND combo = child(u"ComboBox", CBS_DROPDOWNLIST);
  // With no sort style the entries keep insertion order: Red 0, Yellow 1, Green 2.
  for (const char16_t* name : {u"Red", u"Yellow", u"Green"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  SendMessageW(combo, CB_SETITEMDATA, 1, 0x00FFFF);
  struct Step {
    const char* what;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;  // a text when text is set
    const char16_t* text;
    LRESULT result;
    int selection_after;
  };
  // -1 means no entry for selection and data, and search from the start for CB_SELECTSTRING.
  const WPARAM none = static_cast<WPARAM>(-1);
  // The steps share one list and run in order, each starting from the state the one before left.
  // For example, with Red selected at 0, inserting Blue at 0 moves Red and the selection to 1.
  // Deleting entry 1 then clears the selection and brings Green, whose data is 0xFF00, back to
  // index 2.
  const Step steps[] = {
      {"select 1", CB_SETCURSEL, 1, 0, nullptr, 1, 1},
      {"select past the end clears", CB_SETCURSEL, 3, 0, nullptr, CB_ERR, -1},
      {"select -1 clears", CB_SETCURSEL, none, 0, nullptr, CB_ERR, -1},
      {"data of no entry", CB_GETITEMDATA, none, 0, nullptr, CB_ERR, -1},
      {"data of entry 1", CB_GETITEMDATA, 1, 0, nullptr, 0x00FFFF, -1},
      {"set data past the end fails", CB_SETITEMDATA, 3, 0x1234, nullptr, CB_ERR, -1},
      {"set data of entry 2", CB_SETITEMDATA, 2, 0xFF00, nullptr, CB_OKAY, -1},
      {"prefix, any case", CB_SELECTSTRING, none, 0, u"gr", 2, 2},
      {"no match keeps the selection", CB_SELECTSTRING, none, 0, u"Blue", CB_ERR, 2},
      {"empty text keeps the selection", CB_SELECTSTRING, none, 0, u"", CB_ERR, 2},
      {"search wraps after the start", CB_SELECTSTRING, 1, 0, u"RED", 0, 0},
      {"find exact ignores case", CB_FINDSTRINGEXACT, none, 0, u"yellow", 1, 0},
      {"insert before the selection moves it", CB_INSERTSTRING, 0, 0, u"Blue", 0, 1},
      {"delete the selected entry clears", CB_DELETESTRING, 1, 0, nullptr, 3, -1},
      {"count", CB_GETCOUNT, 0, 0, nullptr, 3, -1},
      {"text length past the end", CB_GETLBTEXTLEN, 5, 0, nullptr, CB_ERR, -1},
      {"data kept by the failed set", CB_GETITEMDATA, 2, 0, nullptr, 0xFF00, -1},
      {"reset", CB_RESETCONTENT, 0, 0, nullptr, CB_OKAY, -1},
      {"data of an empty list", CB_GETITEMDATA, 0, 0, nullptr, CB_ERR, -1},
  };
  for (const Step& s : steps) {
    // A step with text sends its pointer in place of lparam.
    LPARAM lp = s.text ? reinterpret_cast<LPARAM>(s.text) : s.lparam;
    EXPECT_EQ(SendMessageW(combo, s.message, s.wparam, lp), s.result) << s.what;
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), s.selection_after) << s.what;
  }
}

TEST_F(GuiWindows, ProgressBarKeepsTheSixteenBitRange) {
  HWND bar = CreateWindowExW(0, PROGRESS_CLASSW, u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 15, 25, 300, 20, host,
                             nullptr, nullptr, nullptr);
  ASSERT_NE(bar, nullptr);
  // The answer is the old range packed low/high, 0..100. 70000 & 0xFFFF is 4464, that is 70000 -
  // 65536.
  EXPECT_EQ(SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 70000 & 0xFFFF)), MAKELONG(0, 100));
  EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 70000 - 65536);  // only 16 bits reach the bar
  SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 3));
  // Answers the previous step, 10, and sets it to 1.
  EXPECT_EQ(SendMessageW(bar, PBM_SETSTEP, 1, 0), 10);
  int positions[5];
  for (int& p : positions) {
    SendMessageW(bar, PBM_STEPIT, 0, 0);
    p = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
  }
  // Over range 0..3 the fourth step goes past 3 and lands on 1.
  EXPECT_EQ(std::vector<int>(positions, positions + 5), (std::vector<int>{1, 2, 3, 1, 2}));  // past the end: over again
  // Answers the previous position 2, and the 9 is held to the maximum 3.
  EXPECT_EQ(SendMessageW(bar, PBM_SETPOS, 9, 0), 2);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 3);  // clamped
}

TEST_F(GuiWindows, EditLimitsTypingAndClampsItsSelection) {
  HWND edit = child(u"Edit", WS_BORDER);
  SendMessageW(edit, EM_LIMITTEXT, 2, 0);
  // EM_LIMITTEXT bounds typing only; the text set here keeps all 5 characters.
  SetWindowTextW(edit, u"12345");  // not limited
  EXPECT_EQ(GetWindowTextLengthW(edit), 5);
  DWORD start = 0, end = 0;
  // An end of 99 is held to the text length 5.
  SendMessageW(edit, EM_SETSEL, 3, 99);
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 3u);
  EXPECT_EQ(end, 5u);
  // An end of -1 selects to the end. With null pointers EM_GETSEL packs start and end into its
  // result.
  SendMessageW(edit, EM_SETSEL, 0, -1);
  EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELONG(0, 5));
  EXPECT_EQ(SendMessageW(edit, EM_SCROLLCARET, 0, 0), TRUE);
}

// A raw dialog procedure that counts the trackbar's paint notifications.
int custom_draws = 0;
// Returns FALSE so the dialog's default handling still runs for every message.
INT_PTR counting_proc(HWND, UINT message, WPARAM, LPARAM lparam) {
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lparam)->code == NM_CUSTOMDRAW) ++custom_draws;
  return FALSE;
}

TEST_F(GuiWindows, TrackbarPaintsWhenTheLoopPumpsAndOnlyWhenMoved) {
  // The counter is global, so it is reset before each run.
  custom_draws = 0;
  HMODULE sample = sample_library();
  HWND dialog = CreateDialogParamW(sample, MAKEINTRESOURCEW(1), host, counting_proc, 0);
  FreeLibrary(sample);  // the dialog is made: its template is no longer needed
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);  // a hidden window is not painted
  HWND slider = GetDlgItem(dialog, 50);
  // The first pumped paint gives exactly one custom draw.
  pump();
  EXPECT_EQ(custom_draws, 1);
  SendMessageW(slider, TBM_SETPOS, TRUE, 5);
  EXPECT_EQ(custom_draws, 1);  // deferred
  pump();
  EXPECT_EQ(custom_draws, 2);
  // Setting an unchanged position schedules no repaint.
  SendMessageW(slider, TBM_SETPOS, TRUE, 5);  // the same position again
  pump();
  EXPECT_EQ(custom_draws, 2);
  SendMessageW(slider, TBM_SETPOS, FALSE, 7);  // moved without redraw
  pump();
  EXPECT_EQ(custom_draws, 2);
  EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 7);
  SendMessageW(slider, TBM_SETPOS, TRUE, 500);  // clamped to the range
  // The default range ends at 100, so 500 reads back as 100.
  EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 100);
}

// The spool status dialog's way: modeless from the companion library, owned by the active window,
// with progress bars made in its initialisation.
HWND made_bar = nullptr;
// Handles only WM_INITDIALOG. It leaves the bar in made_bar, with range 0..40 and step 1, for the
// test to drive.
INT_PTR spool_proc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  made_bar = CreateWindowExW(0, u"msctls_progress32", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 15, 25, 300, 20, dialog,
                             nullptr, nullptr, nullptr);
  SendMessageW(made_bar, PBM_SETRANGE, 0, MAKELPARAM(0, 40));
  SendMessageW(made_bar, PBM_SETSTEP, 1, 0);
  return TRUE;
}

TEST_F(GuiWindows, ModelessDialogFromACompanionLibrary) {
  HMODULE companion = LoadLibraryW(
      test_support::wide(test_support::driver_folder("zarvo_qa100_en11_32_10") / "zarvo_qa100_en11_32_10Res.dll").c_str());
  ASSERT_NE(companion, nullptr);
  // The active window, the host, becomes the owner, and the new dialog takes the activation.
  HWND dialog = CreateDialogParamW(companion, MAKEINTRESOURCEW(112), GetActiveWindow(), spool_proc, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetActiveWindow(), dialog);
  EXPECT_EQ(GetParent(dialog), host);
  SetWindowTextW(dialog, u"Print Spool Status (2 Copies)");
  SetDlgItemTextW(dialog, 1042, u"");
  // A single step from 0 with step 1 leaves position 1, which the dump below shows.
  SendMessageW(made_bar, PBM_STEPIT, 0, 0);
  // The bar was made with a null HMENU, so its id is 0; -1 is the id of the pictures in the
  // template.
  EXPECT_EQ(dump_window(dialog),
            "dialog 112 \"Print Spool Status (2 Copies)\" 430x147 enabled visible\n"
            "  1041 static \"Number of Copies\" enabled visible\n"
            "  1042 static \"\" enabled visible\n"
            "  -1 picture \"138\" enabled visible\n"
            "  -1 picture \"143\" enabled visible\n"
            "  0 progress bar \"\" enabled visible range 0..40 position 1 step 1\n");
  EXPECT_TRUE(DestroyWindow(dialog));
  // Destroying the dialog returns the activation to its owner.
  EXPECT_EQ(GetActiveWindow(), host);
  FreeLibrary(companion);
}

}  // namespace
}  // namespace gui_test
