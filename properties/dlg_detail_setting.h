// The "Paper Config" dialog (template 133): the eight per-paper adjustments of the paper that the
// Custom Properties dialog shows, with sliders, filtered edits and option lists. It starts from
// current_tuning and gives its values back there on OK; Cancel leaves current_tuning alone.
#pragma once
#include "afx/afxcmn.h"
#include "afx/afxwin.h"
#include "common/option_tables.h"

// The number of 16-bit characters of a wide text before its terminating zero.
int wide_string_length(const WCHAR* text);

class CDlgDetailSetting : public CDialog {
 public:
  enum { IDD = 133 };
  explicit CDlgDetailSetting(CWnd* parent = nullptr);
  ~CDlgDetailSetting() override;
  INT_PTR DoModal() override;

  CString m_feed_text;
  int m_feed_offset = 0;  // paper feed adjustment, -70..70 (0.01 %)
  CString m_delay_text;
  int m_delay_time = 0;  // drying time per head pass, 0..50 (0.1 s)
  CString m_thick_text;
  int m_paper_thick = 0;  // paper thickness, 1..15 (0.1 mm)
  CString m_cut_text;
  int m_cut_mode = 0;  // row of the cut-method list
  CString m_gap_text;
  int m_platen_gap = 0;  // row of the platen-gap list
  CString m_roller_text;
  int m_eject_roller = 0;  // row of the eject-roller list
  int m_vacuum = 0;        // paper suction step 0..4
  CSliderCtrl m_ink_slider;
  CSliderCtrl m_delay_slider;
  CSliderCtrl m_feed_slider;
  CSliderCtrl m_vacuum_slider;
  CString m_ink_text;
  int m_ink_density = 0;  // colour density, -50..50 (%)

  // One numeric edit: its text and value members, the characters it accepts and its range, and
  // the slider that follows it (0: none).
  struct EditField {
    int edit;
    CString CDlgDetailSetting::*text;
    int CDlgDetailSetting::*value;
    bool sign_allowed;
    int low, high;
    const WCHAR* low_text;
    const WCHAR* high_text;
    int slider;
  };
  // One slider: its range, tick frequency and value member, and the edit that shows its value
  // (0: none).
  struct SliderField {
    int slider;
    CSliderCtrl CDlgDetailSetting::*control;
    int low, high, tick_frequency;
    int CDlgDetailSetting::*value;
    int edit;
    CString CDlgDetailSetting::*text;
  };

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // Runs on every change of an edit's text: keeps a sign (where allowed) and digits, clamps to the
  // range by writing the bound's text, and moves the edit's slider.
  void EditValueFilter(const EditField& field);
  void OnInkTextUpdate();
  void OnDelayTextUpdate();
  void OnFeedTextUpdate();
  void OnThickTextUpdate();
  // The edit follows its slider while it moves (release and paint notifications alike).
  void OnSliderMoved(NMHDR* header, LRESULT* result);
  void OnVacuumReleased(NMHDR* header, LRESULT* result);
  void OnCutModeChange();
  void OnPlatenGapChange();
  void OnEjectRollerChange();
  void ResetToDefaults();

 private:
  void SetUpSlider(const SliderField& field);
  void ShowValue(int edit, CString& text, int value);
  void FillOptionList(int list, const OptionRow* table, int row);
  void ShowListsAndThickness();
  DECLARE_MESSAGE_MAP()
};
