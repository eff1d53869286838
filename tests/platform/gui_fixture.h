// Shared pieces of the GUI tests: the sample dialogs' library and a framework dialog that writes
// down every notification it gets.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "afx/afxcmn.h"
#include "afx/afxdlgs.h"
#include "afx/afxwin.h"
#include "test_support/temp_dir.h"
#include "win/control.h"

namespace gui_test {

// The sample dialogs: 1 "Control Sample" (every control kind), 2 "Nested Sample", 9 broken.
inline HMODULE sample_library() {
  // Each call loads the library by its full build path and adds one reference to it, so every
  // caller must pair it with FreeLibrary. The loader refuses a bare file name.
  return LoadLibraryW(test_support::wide(test_support::build_path("lib/gui_sample.dll")).c_str());
}

// Reads at most 255 characters plus the terminator, so longer window text comes back cut.
inline std::string text_of(HWND window) {
  WCHAR buffer[256];
  GetWindowTextW(window, buffer, 256);
  return zwin::to_utf8(buffer);
}

// Makes the sample library the source of templates and strings while it lives.
class SampleResources {
 public:
  // Members are built in declaration order: module_, then state_, then switched_. switched_ takes
  // the address of state_, which must already exist, so keep that order. The two handles are set
  // after the switch, which points template and string lookups at the sample library.
  SampleResources() : module_(sample_library()), switched_(&state_) {
    state_.m_hCurrentInstanceHandle = module_;
    state_.m_hCurrentResourceHandle = module_;
  }
  // Releases the reference that sample_library took in the constructor.
  ~SampleResources() { FreeLibrary(module_); }
  SampleResources(const SampleResources&) = delete;
  SampleResources& operator=(const SampleResources&) = delete;
  HMODULE module() const { return module_; }

 private:
  HMODULE module_;
  AFX_MODULE_STATE state_;
  AFX_MAINTAIN_STATE2 switched_;
};

class SampleDialog : public CDialog {
 public:
  // Template 1 is the control sample; pass 2 for the nested dialog.
  explicit SampleDialog(UINT id = 1, CWnd* parent = nullptr) : CDialog(id, parent) {}
  // Lets tests compare what the sender of NM_RELEASEDCAPTURE got back against the value the
  // handler set.
  static constexpr LRESULT kReleaseResult = 7;  // what the release handler answers

  std::vector<std::string> events;
  int m_check = 0;
  CString m_limited;     // edit 41, at most 3 characters
  CString m_combo_text;  // list 30
  CString m_nested_text;  // edit 40 of dialog 2
  CSliderCtrl m_slider;
  CComboBox* m_owner_drawn = nullptr;  // attached to list 31 when set
  // Optional hooks that tests set. Each runs only when non-empty and receives this dialog.
  std::function<void(SampleDialog&)> on_init, on_edit_update, on_button;

  using CDialog::OnCancel;
  using CDialog::OnOK;

 protected:
  // The base call runs DoDataExchange through UpdateData(FALSE), so m_slider and m_owner_drawn are
  // attached before on_init runs. Returning TRUE lets the system set the focus.
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    if (on_init) on_init(*this);
    return TRUE;
  }
  void DoDataExchange(CDataExchange* dx) override {
    // The nested template has only edit 40. Returning early keeps the DDX calls below from looking
    // for controls that do not exist there.
    if (m_nIDTemplate == 2) {
      DDX_Text(dx, 40, m_nested_text);
      return;
    }
    DDX_Check(dx, 10, m_check);
    DDX_CBString(dx, 30, m_combo_text);
    // Subclasses list 31 only when a test has supplied a control object.
    if (m_owner_drawn) DDX_Control(dx, 31, *m_owner_drawn);
    DDX_Control(dx, 50, m_slider);
    DDX_Text(dx, 41, m_limited);
    // Must follow the DDX_Text of the same field. When saving, a fourth character fails
    // validation.
    DDV_MaxChars(dx, m_limited, 3);
  }
  // The event is recorded before the base closes the dialog, so it comes ahead of anything that
  // closing triggers.
  void OnOK() override {
    events.push_back("OnOK");
    CDialog::OnOK();
  }
  void OnCancel() override {
    events.push_back("OnCancel");
    CDialog::OnCancel();
  }

  void record_click(int id) {
    std::string states;
    // One digit per radio in id order; with only 21 checked this gives "0100".
    for (int radio : {20, 21, 22, 23}) states += IsDlgButtonChecked(radio) ? "1" : "0";
    // For example, "BN_CLICKED 21 check 1 radios 0100".
    events.push_back("BN_CLICKED " + std::to_string(id) + " check " + std::to_string(IsDlgButtonChecked(10)) +
                     " radios " + states);
  }
  void OnCheck() { record_click(10); }
  void OnRadio20() { record_click(20); }
  void OnRadio21() { record_click(21); }
  void OnRadio22() { record_click(22); }
  void OnRadio23() { record_click(23); }
  // CB_GETCURSEL answers -1 when nothing is selected.
  void OnListChange() { events.push_back("CBN_SELCHANGE 30 selection " + std::to_string(SendDlgItemMessage(30, CB_GETCURSEL))); }
  void OnListClose() { events.push_back("CBN_CLOSEUP 30"); }
  void OnComboEditUpdate() { events.push_back("CBN_EDITUPDATE 32 \"" + text_of(GetDlgItem(32)->m_hWnd) + "\""); }
  void OnComboEditChange() { events.push_back("CBN_EDITCHANGE 32"); }
  void OnEditUpdate() {
    events.push_back("EN_UPDATE 40 \"" + text_of(GetDlgItem(40)->m_hWnd) + "\"");
    if (on_edit_update) on_edit_update(*this);
  }
  void OnLimitedUpdate() { events.push_back("EN_UPDATE 41 \"" + text_of(GetDlgItem(41)->m_hWnd) + "\""); }
  // CDRF_DODEFAULT leaves the painting to the trackbar.
  void OnSliderDraw(NMHDR*, LRESULT* result) {
    events.push_back("NM_CUSTOMDRAW 50 position " + std::to_string(m_slider.GetPos()));
    *result = CDRF_DODEFAULT;
  }
  void OnSliderRelease(NMHDR*, LRESULT* result) {
    events.push_back("NM_RELEASEDCAPTURE 50 position " + std::to_string(m_slider.GetPos()));
    *result = kReleaseResult;
  }
  BOOL OnHelpInfo(HELPINFO* info) {
    // Records -1 when no HELPINFO came with the message.
    events.push_back("WM_HELP control " + std::to_string(info ? info->iCtrlId : -1));
    return TRUE;
  }
  void OnButton() {
    if (on_button) on_button(*this);
  }
  DECLARE_MESSAGE_MAP()
};

}  // namespace gui_test
