// Modal dialogs driven by the scripted user: the input rules, nesting, the script's own faults,
// the data exchange, and message boxes and file dialogs answered from the same script.
#include "gui_fixture.h"

namespace gui_test {

// Routes the sample dialog's control ids to handlers: buttons 10, 20 to 23 and 60, list 30, the
// combo edit 32, edits 40 and 41, the trackbar 50's paint and release notifications, and WM_HELP.
// The event names and ids the tests expect in events are these notifications.
BEGIN_MESSAGE_MAP(SampleDialog, CDialog)
  ON_BN_CLICKED(10, OnCheck)
  ON_BN_CLICKED(20, OnRadio20)
  ON_BN_CLICKED(21, OnRadio21)
  ON_BN_CLICKED(22, OnRadio22)
  ON_BN_CLICKED(23, OnRadio23)
  ON_CBN_SELCHANGE(30, OnListChange)
  ON_CBN_CLOSEUP(30, OnListClose)
  ON_CBN_EDITUPDATE(32, OnComboEditUpdate)
  ON_CBN_EDITCHANGE(32, OnComboEditChange)
  ON_EN_UPDATE(40, OnEditUpdate)
  ON_EN_UPDATE(41, OnLimitedUpdate)
  ON_NOTIFY(NM_CUSTOMDRAW, 50, OnSliderDraw)
  ON_NOTIFY(NM_RELEASEDCAPTURE, 50, OnSliderRelease)
  ON_WM_HELPINFO()
  ON_BN_CLICKED(60, OnButton)
END_MESSAGE_MAP()

namespace {

using namespace zwin::control;
namespace u = zwin::control::user;

// Fixture for the dialog tests. Members are built in declaration order, so the sample resources
// exist before the Draftix host window that every dialog is created over. Tests check that this
// host is enabled and active again after each dialog.
class GuiDialog : public testing::Test {
 protected:
  SampleResources resources;
  HWND host = create_host_window(u"Draftix");

  // Adds Alpha, Beta and Gamma to list 30 at indexes 0, 1 and 2. The selection tests count on
  // these indexes.
  static void fill_list(SampleDialog& d) {
    for (const char16_t* name : {u"Alpha", u"Beta", u"Gamma"}) d.SendDlgItemMessage(30, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  // Only the events that are not the trackbar's paint notifications.
  static std::vector<std::string> without_paints(const std::vector<std::string>& events) {
    std::vector<std::string> kept;
    // rfind from position 0 matches only at the start, so every event that does not begin with
    // NM_CUSTOMDRAW is kept. Paints come whenever the loop gets round to them, so tests comparing
    // whole sequences drop them.
    for (const auto& e : events)
      if (e.rfind("NM_CUSTOMDRAW", 0) != 0) kept.push_back(e);
    return kept;
  }
};

TEST_F(GuiDialog, ScriptedUserFollowsTheInputRules) {
  SampleDialog dialog;
  dialog.on_init = fill_list;
  // Controls 11 and 12 are disabled and hidden, so their clicks are only logged. 10 is clicked
  // twice to check and then uncheck, and 21 twice to show a repeated notification. The second key
  // selection of entry 2 raises nothing, because that entry is already selected. Of "abcdef" typed
  // into 41, the limit of 3 lets three letters through.
  script({u::click(11), u::click(12), u::click(10), u::click(10), u::click(21), u::click(21), u::click(23),
          u::select(30, 1), u::select_by_key(30, 2), u::select_by_key(30, 2), u::type(32, u"ab"), u::type(41, u"abcdef"),
          u::drag(50, 30), u::key_on(50, VK_RIGHT), u::key(VK_F1), u::key(VK_ESCAPE)});
  // Escape, the last step, ends the loop with IDCANCEL.
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);

  // radios gives the checks of 20, 21, 22 and 23 in that order, so 0101 means 21 and 23 are
  // checked.
  std::vector<std::string> expected = {
      "BN_CLICKED 10 check 1 radios 0000",  // toggled before the notification
      "BN_CLICKED 10 check 0 radios 0000",
      "BN_CLICKED 21 check 0 radios 0100",
      "BN_CLICKED 21 check 0 radios 0100",  // already checked: notified again
      "BN_CLICKED 23 check 0 radios 0101",  // another group leaves 21 alone
      "CBN_SELCHANGE 30 selection 1",       // the mouse: change, then close-up
      "CBN_CLOSEUP 30",
      "CBN_SELCHANGE 30 selection 2",       // the keyboard on a closed list: change only
      "CBN_EDITUPDATE 32 \"a\"",              // typing into a combo box's edit
      "CBN_EDITCHANGE 32",
      "CBN_EDITUPDATE 32 \"ab\"",
      "CBN_EDITCHANGE 32",
      "EN_UPDATE 41 \"a\"",
      "EN_UPDATE 41 \"ab\"",
      "EN_UPDATE 41 \"abc\"",                // the limit of 3 refuses the rest
      "NM_RELEASEDCAPTURE 50 position 30",
      "WM_HELP control 50",
      "OnCancel",
  };
  EXPECT_EQ(without_paints(dialog.events), expected);
  // The keyboard move paints (31) but does not release the mouse.
  EXPECT_NE(std::find(dialog.events.begin(), dialog.events.end(), "NM_CUSTOMDRAW 50 position 31"), dialog.events.end());
  // The drag releases capture once; the later arrow key must not add a second release.
  EXPECT_EQ(std::count_if(dialog.events.begin(), dialog.events.end(),
                          [](const std::string& e) { return e.rfind("NM_RELEASEDCAPTURE", 0) == 0; }),
            1);
  // The ignored steps are logged in script order: the disabled control first, then the hidden one.
  const auto& log = user_log();
  EXPECT_EQ(log[0], "control 11 ignored the step: disabled");
  EXPECT_EQ(log[1], "control 12 ignored the step: hidden");
  // After DoModal the object holds no window and only the host is left alive. The host is enabled
  // and active again, so the owner's disabling during the loop was undone.
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_EQ(live_windows(), 1u);
  EXPECT_TRUE(IsWindowEnabled(host));
  EXPECT_EQ(GetActiveWindow(), host);
}

TEST_F(GuiDialog, NotificationResultReachesTheSender) {
  SampleDialog dialog;
  LRESULT answered = 0, unhandled = -1;
  dialog.on_button = [&](SampleDialog& d) {
    // A hand-built release header goes through SendMessage, so the handler's result comes back as
    // the return value.
    NMHDR header{d.GetDlgItem(50)->m_hWnd, 50, NM_RELEASEDCAPTURE};
    answered = d.SendMessage(WM_NOTIFY, 50, reinterpret_cast<LPARAM>(&header));
    header.code = NM_CUSTOMDRAW;
    // Control 41 has no NM_CUSTOMDRAW entry in the map, so the message falls through and answers
    // 0.
    header.idFrom = 41;  // no entry for this control
    unhandled = d.SendMessage(WM_NOTIFY, 41, reinterpret_cast<LPARAM>(&header));
  };
  // Clicking button 60 runs on_button inside the modal loop, while the dialog window is live.
  script({u::click(60), u::key(VK_ESCAPE)});
  dialog.DoModal();
  EXPECT_EQ(answered, SampleDialog::kReleaseResult);
  EXPECT_EQ(unhandled, 0);
}

TEST_F(GuiDialog, DialogEndsByItsButtonsAndKeys) {
  struct Case {
    UserAction action;
    INT_PTR result;
    const char* event;
  };
  // Closing and Escape both end in OnCancel with IDCANCEL; Enter and the OK button end in OnOK
  // with IDOK. Each case runs in a fresh dialog with a one-step script.
  const Case cases[] = {
      {u::close(), IDCANCEL, "OnCancel"},
      {u::key(VK_ESCAPE), IDCANCEL, "OnCancel"},
      {u::key(VK_RETURN), IDOK, "OnOK"},
      {u::click(IDOK), IDOK, "OnOK"},
      {u::click(IDCANCEL), IDCANCEL, "OnCancel"},
  };
  for (const Case& c : cases) {
    SampleDialog dialog;
    script({c.action});
    EXPECT_EQ(dialog.DoModal(), c.result) << c.event;
    // Apart from paints, the handler that ended the dialog is the only event recorded.
    EXPECT_EQ(without_paints(dialog.events), std::vector<std::string>{c.event});
  }
}

// A filter on an edit: a value above 50 is written back as "50" (which raises EN_UPDATE again);
// a value in range moves the slider and puts the caret at the end.
TEST_F(GuiDialog, ReentrantUpdateChainEndsWithOnePaint) {
  SampleDialog dialog;
  // The slider's range is 0 to 50, redrawn at once.
  dialog.on_init = [](SampleDialog& d) { d.m_slider.SetRange(0, 50, TRUE); };
  dialog.on_edit_update = [](SampleDialog& d) {
    CString text;
    d.GetDlgItemText(40, text);
    int value = _wtoi(text);
    // Typing "99" raises EN_UPDATE for "9" and then "99". "9" moves the slider to 9. "99" is above
    // 50, so the filter writes "50", which raises a nested EN_UPDATE that moves the slider to 50.
    if (value > 50) {
      d.SetDlgItemText(40, u"50");
      return;
    }
    d.m_slider.SetPos(value);
    // Puts the caret after the last character and scrolls it into view.
    d.SendDlgItemMessage(40, EM_SETSEL, static_cast<WPARAM>(text.GetLength()), text.GetLength());
    d.SendDlgItemMessage(40, EM_SCROLLCARET);
  };
  script({u::type(40, u"99"), u::key(VK_ESCAPE)});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // The slider moved twice, to 9 and then 50, yet only one paint follows, at 50, once the
  // notifications are done.
  std::vector<std::string> expected = {
      "NM_CUSTOMDRAW 50 position 0",  // the first paint, before the user acts
      "EN_UPDATE 40 \"9\"",
      "EN_UPDATE 40 \"99\"",
      "EN_UPDATE 40 \"50\"",           // set by the filter, inside the previous notification
      "NM_CUSTOMDRAW 50 position 50",  // painting waited for the loop: one paint for two moves
      "OnCancel",
  };
  EXPECT_EQ(dialog.events, expected);
}

TEST_F(GuiDialog, NestedModalDialogsTakeTheirOwnPartOfTheScript) {
  SampleDialog outer;
  bool outer_enabled_during_nested = true;
  CString nested_text;
  outer.on_button = [&](SampleDialog& d) {
    SampleDialog nested(2);
    // Records whether the outer dialog is enabled while the nested one initialises; the test
    // expects it disabled.
    nested.on_init = [&](SampleDialog&) { outer_enabled_during_nested = IsWindowEnabled(d.m_hWnd); };
    INT_PTR r = nested.DoModal();
    nested_text = nested.m_nested_text;
    d.events.push_back("nested ended " + std::to_string(r));
  };
  // in(n) binds each step to dialog n. The click opens the nested dialog 2, which takes the typing
  // and OK. Escape goes to dialog 1 once it is back on top. The nested OK returns IDOK, logged as
  // "nested ended 1".
  script({u::click(60).in(1), u::type(40, u"x").in(2), u::click(IDOK).in(2), u::key(VK_ESCAPE).in(1)});
  EXPECT_EQ(outer.DoModal(), IDCANCEL);
  EXPECT_FALSE(outer_enabled_during_nested);
  EXPECT_EQ(nested_text, u"x");
  EXPECT_EQ(without_paints(outer.events), (std::vector<std::string>{"nested ended 1", "OnCancel"}));
}

TEST_F(GuiDialog, ScriptFaultsAreClearErrors) {
  struct Case {
    std::vector<UserAction> steps;
    const char* message;
  };
  // Each script breaks one rule: too few steps, a step for a dialog that is not on top, an unknown
  // control, an entry past the end of the still empty list 30, and an answer with no box open.
  // Each must throw ScriptError with exactly this text.
  const Case cases[] = {
      {{u::click(10)}, "the scripted user ran out of steps while dialog 1 \"Control Sample\" was waiting"},
      {{u::click(IDOK).in(2)}, "a step meant for dialog 2 came while dialog 1 \"Control Sample\" was on top"},
      {{u::click(999)}, "dialog 1 \"Control Sample\" has no control 999"},
      {{u::select(30, 7)}, "list 30 has no entry 7 (it holds 0)"},
      {{u::answer(IDOK)}, "an answer came while dialog 1 \"Control Sample\" waited for the user; no box was open"},
  };
  for (const Case& c : cases) {
    SampleDialog dialog;
    script(c.steps);
    try {
      dialog.DoModal();
      // Reached only if DoModal returned instead of throwing.
      ADD_FAILURE() << "no error for: " << c.message;
    } catch (const ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // The failed dialog is gone and its object let go of it.
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(live_windows(), 1u);
    EXPECT_TRUE(IsWindowEnabled(host));
  }
}

TEST_F(GuiDialog, DialogThatCannotBeCreatedReturnsMinusOne) {
  // Neither template 9 nor 77 can be created, so DoModal returns -1 and the script's Escape step
  // is never taken.
  for (UINT id : {9u, 77u}) {
    SampleDialog dialog(id);
    script({u::key(VK_ESCAPE)});
    EXPECT_EQ(dialog.DoModal(), -1) << id;
    EXPECT_EQ(script_left(), 1u);
  }
}

TEST_F(GuiDialog, TemplatesComeFromTheModuleMadeCurrent) {
  // Without the switch the executable's resources are searched, which have no dialog 1.
  AFX_MAINTAIN_STATE2 back(AfxGetAppModuleState());
  SampleDialog dialog;
  EXPECT_EQ(dialog.DoModal(), -1);
}

TEST_F(GuiDialog, DataExchangeFailsTheFrameworksWay) {
  SampleDialog dialog;
  // m_limited starts as "12", and edit 41 lets no more than 3 characters be typed.
  dialog.m_limited = u"12";
  dialog.on_init = [](SampleDialog& d) {
    d.UpdateData(FALSE);  // the text is unchanged: no message reaches the edit
    d.SetDlgItemText(41, u"abcd");  // setting the text is not limited
  };
  // The first OK meets "abcd", set at init past the limit, so the exchange refuses and the dialog
  // stays open. replace_text then types "xy", and the second OK accepts it.
  script({u::click(IDOK), u::replace_text(41, u"xy"), u::click(IDOK)});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  std::vector<std::string> expected = {
      "EN_UPDATE 41 \"12\"",  "EN_UPDATE 41 \"abcd\"",
      "OnOK",                 // refused: the box tells the user and the dialog stays
      "EN_UPDATE 41 \"x\"",   "EN_UPDATE 41 \"xy\"",
      "OnOK",
  };
  EXPECT_EQ(without_paints(dialog.events), expected);
  // Exactly one box, from the refused exchange, with the framework's text and the exclamation
  // icon.
  ASSERT_EQ(message_boxes().size(), 1u);
  EXPECT_EQ(message_boxes()[0].text, u"Please enter no more than 3 characters.");
  EXPECT_EQ(message_boxes()[0].type, MB_ICONEXCLAMATION);
  EXPECT_EQ(dialog.m_limited, u"xy");
}

TEST_F(GuiDialog, ListTextExchangeSelectsByPrefix) {
  struct Case {
    const char16_t* loaded;
    int initial;
    int selected;
  };
  // Each case gives the loaded text, the selection before the exchange and the one expected after.
  // "be" selects Beta by prefix, ignoring case (1), and "GAMMA" selects Gamma (2). An empty text
  // leaves the selection at 2, and "Delta", matching nothing, leaves it at 1.
  const Case cases[] = {{u"be", -1, 1}, {u"GAMMA", 0, 2}, {u"", 2, 2}, {u"Delta", 1, 1}};
  for (const Case& c : cases) {
    SampleDialog dialog;
    int selection = -5;
    dialog.on_init = [&](SampleDialog& d) {
      fill_list(d);
      d.SendDlgItemMessage(30, CB_SETCURSEL, static_cast<WPARAM>(c.initial));
      d.m_combo_text = c.loaded;
      d.UpdateData(FALSE);
      selection = static_cast<int>(d.SendDlgItemMessage(30, CB_GETCURSEL));
    };
    script({u::click(IDOK)});
    dialog.DoModal();
    EXPECT_EQ(selection, c.selected) << zwin::to_utf8(c.loaded);
    // On OK the exchange saves the selected entry's full text, so "be" comes back as "Beta". With
    // nothing selected an empty text is expected.
    std::u16string saved = c.selected >= 0 ? std::u16string(std::array{u"Alpha", u"Beta", u"Gamma"}[c.selected]) : u"";
    EXPECT_EQ(dialog.m_combo_text.str(), saved);
  }
}

TEST_F(GuiDialog, MessageBoxesAndFileDialogsAnswerFromTheSameScript) {
  SampleDialog dialog;
  int box = 0;
  INT_PTR file_result = 0;
  CString chosen, name;
  dialog.on_button = [&](SampleDialog& d) {
    box = d.MessageBox(u"Replace it?", u"Question", MB_YESNO | MB_ICONQUESTION);
    // Sets up an open dialog with default extension px_, initial name *.px_ and a filter in the
    // framework's bar-separated form. Its settings are checked below from the record that
    // file_dialogs keeps.
    CFileDialog files(TRUE, u"px_", u"*.px_", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, u"Definitions (x.px_)|*.px_||");
    files.GetOFN().lpstrInitialDir = u"c:\\";
    files.GetOFN().lpstrTitle = u"Pick";
    file_result = files.DoModal();
    chosen = files.GetPathName();
    name = files.GetFileName();
  };
  // After the click the steps answer in order: IDNO for the Yes/No box, then a path for the file
  // dialog, then Escape for the sample dialog itself.
  script({u::click(60), u::answer(IDNO), u::choose_file(u"d:\\defs\\zarvo100.px_"), u::key(VK_ESCAPE)});
  dialog.DoModal();
  EXPECT_EQ(box, IDNO);
  EXPECT_EQ(file_result, IDOK);
  EXPECT_EQ(chosen, u"d:\\defs\\zarvo100.px_");
  // The file name is the part of the path after its last backslash.
  EXPECT_EQ(name, u"zarvo100.px_");
  ASSERT_EQ(afx::control::file_dialogs().size(), 1u);
  const auto& r = afx::control::file_dialogs()[0];
  EXPECT_TRUE(r.open);
  EXPECT_EQ(r.default_extension, u"px_");
  EXPECT_EQ(r.file_name, u"*.px_");
  EXPECT_EQ(r.filter, u"Definitions (x.px_)|*.px_||");
  EXPECT_EQ(r.flags, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
  EXPECT_EQ(r.initial_dir, u"c:\\");
  EXPECT_EQ(r.title, u"Pick");
  // vista_style is set although no such argument was passed, so it comes from the constructor's
  // default.
  EXPECT_TRUE(r.vista_style);
  ASSERT_EQ(message_boxes().size(), 1u);
  EXPECT_NE(message_boxes()[0].owner, nullptr);  // the dialog

  // A box that needs an answer while the next step is something else is a script error.
  SampleDialog again;
  again.on_button = [](SampleDialog& d) { d.MessageBox(u"Sure?", u"Question", MB_YESNO); };
  script({u::click(60), u::key(VK_ESCAPE)});
  EXPECT_THROW(again.DoModal(), ScriptError);
}

TEST(GuiFramework, StringsComeFromTheModuleMadeCurrent) {
  const std::string variant = "zarvo_qa100_en11_32_10";
  HMODULE plugin = AfxLoadLibrary(test_support::wide(test_support::driver_plugin(variant)).c_str());
  ASSERT_NE(plugin, nullptr);
  CString name;
  EXPECT_FALSE(name.LoadString(3));  // the executable has no colour names
  {
    // A module state whose resource handle is the plug-in. AFX_MANAGE_STATE makes it current until
    // the end of the block, so LoadString searches the plug-in.
    AFX_MODULE_STATE state;
    state.m_hCurrentResourceHandle = plugin;
    AFX_MANAGE_STATE(&state);
    struct Case {
      UINT id;
      const char16_t* text;
    };
    // In the plug-in's string table, ids 3, 7, 10 and 11 hold colour names; id 12 holds none.
    for (const Case& c : {Case{3, u"White"}, Case{7, u"Cyan"}, Case{10, u"Black"}, Case{11, u"Other Colors"}}) {
      EXPECT_TRUE(name.LoadString(c.id));
      EXPECT_EQ(name, c.text);
    }
    // A failed load leaves the string empty; it does not keep the previous "Other Colors".
    EXPECT_FALSE(name.LoadString(12));
    EXPECT_TRUE(name.IsEmpty());
  }
  AfxFreeLibrary(plugin);
}

}  // namespace
}  // namespace gui_test
