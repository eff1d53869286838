#include "properties/dlg_detail_setting.h"

#include "properties/definitions_file.h"

namespace {

// Controls of dialog 133.
enum : int {
  reset_button = 1031,
  cut_list = 1032,
  thick_edit = 1033,
  ink_slider = 1034,
  feed_edit = 1035,
  ink_edit = 1036,
  delay_edit = 1037,
  delay_slider = 1038,
  feed_slider = 1039,
  vacuum_slider = 1040,
  gap_list = 1041,
  roller_list = 1042,
};

using Dialog = CDlgDetailSetting;

// The numeric edits. The edits limit typing to 3 characters (colour density, paper feed) and to 2
// (drying time, thickness), so a typed value never reaches beyond its bound's text.
constexpr Dialog::EditField ink_field{ink_edit, &Dialog::m_ink_text, &Dialog::m_ink_density, true, -50, 50, u"-50", u"50", ink_slider};
constexpr Dialog::EditField delay_field{delay_edit, &Dialog::m_delay_text, &Dialog::m_delay_time, false, 0, 50, u"0", u"50", delay_slider};
constexpr Dialog::EditField feed_field{feed_edit, &Dialog::m_feed_text, &Dialog::m_feed_offset, true, -70, 70, u"-70", u"70", feed_slider};
constexpr Dialog::EditField thick_field{thick_edit, &Dialog::m_thick_text, &Dialog::m_paper_thick, false, 1, 15, u"1", u"15", 0};

constexpr Dialog::SliderField ink_slider_field{ink_slider, &Dialog::m_ink_slider, -50, 50, 50, &Dialog::m_ink_density, ink_edit, &Dialog::m_ink_text};
constexpr Dialog::SliderField delay_slider_field{delay_slider, &Dialog::m_delay_slider, 0, 50, 1, &Dialog::m_delay_time, delay_edit, &Dialog::m_delay_text};
constexpr Dialog::SliderField feed_slider_field{feed_slider, &Dialog::m_feed_slider, -70, 70, 70, &Dialog::m_feed_offset, feed_edit, &Dialog::m_feed_text};
constexpr Dialog::SliderField vacuum_slider_field{vacuum_slider, &Dialog::m_vacuum_slider, 0, 4, 1, &Dialog::m_vacuum, 0, nullptr};

// The sliders whose edit follows them.
constexpr const Dialog::SliderField* sliders_with_edit[] = {&ink_slider_field, &delay_slider_field, &feed_slider_field};

bool is_decimal_digit(WCHAR c) { return c >= u'0' && c <= u'9'; }
bool is_sign(WCHAR c) { return c == u'-' || c == u'+'; }

}  // namespace

int wide_string_length(const WCHAR* text) {
  int length = 0;
  if (text)
    while (text[length] != 0) ++length;
  return length;
}

BEGIN_MESSAGE_MAP(CDlgDetailSetting, CDialog)
  ON_BN_CLICKED(reset_button, ResetToDefaults)
  ON_CBN_SELCHANGE(cut_list, OnCutModeChange)
  ON_CBN_SELCHANGE(gap_list, OnPlatenGapChange)
  ON_CBN_SELCHANGE(roller_list, OnEjectRollerChange)
  ON_NOTIFY(NM_RELEASEDCAPTURE, ink_slider, OnSliderMoved)
  ON_NOTIFY(NM_RELEASEDCAPTURE, delay_slider, OnSliderMoved)
  ON_NOTIFY(NM_RELEASEDCAPTURE, feed_slider, OnSliderMoved)
  ON_NOTIFY(NM_RELEASEDCAPTURE, vacuum_slider, OnVacuumReleased)
  ON_NOTIFY(NM_CUSTOMDRAW, ink_slider, OnSliderMoved)
  ON_NOTIFY(NM_CUSTOMDRAW, delay_slider, OnSliderMoved)
  ON_NOTIFY(NM_CUSTOMDRAW, feed_slider, OnSliderMoved)
  ON_EN_UPDATE(ink_edit, OnInkTextUpdate)
  ON_EN_UPDATE(delay_edit, OnDelayTextUpdate)
  ON_EN_UPDATE(feed_edit, OnFeedTextUpdate)
  ON_EN_UPDATE(thick_edit, OnThickTextUpdate)
END_MESSAGE_MAP()

CDlgDetailSetting::CDlgDetailSetting(CWnd* parent) : CDialog(IDD, parent) {}

CDlgDetailSetting::~CDlgDetailSetting() = default;

INT_PTR CDlgDetailSetting::DoModal() { return CDialog::DoModal(); }

void CDlgDetailSetting::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, feed_edit, m_feed_text);
  DDV_MaxChars(dx, m_feed_text, 3);
  DDX_Text(dx, delay_edit, m_delay_text);
  DDV_MaxChars(dx, m_delay_text, 2);
  DDX_Text(dx, thick_edit, m_thick_text);
  DDV_MaxChars(dx, m_thick_text, 2);
  DDX_CBString(dx, cut_list, m_cut_text);
  DDX_CBString(dx, gap_list, m_gap_text);
  DDX_CBString(dx, roller_list, m_roller_text);
  DDX_Control(dx, ink_slider, m_ink_slider);
  DDX_Control(dx, delay_slider, m_delay_slider);
  DDX_Control(dx, feed_slider, m_feed_slider);
  DDX_Control(dx, vacuum_slider, m_vacuum_slider);
  DDX_Text(dx, ink_edit, m_ink_text);
  DDV_MaxChars(dx, m_ink_text, 3);
}

BOOL CDlgDetailSetting::OnInitDialog() {
  CDialog::OnInitDialog();
  m_cut_mode = current_tuning.adjustmode;
  m_feed_offset = current_tuning.feedoffset;
  m_ink_density = current_tuning.inkdensity;
  m_delay_time = current_tuning.delaytime;
  m_paper_thick = current_tuning.paperthick;
  m_vacuum = current_tuning.vacuum;
  m_platen_gap = current_tuning.gap;
  m_eject_roller = current_tuning.roller;
  // Each text set below runs its edit's filter, which with a value in range changes nothing but
  // the slider position and the caret.
  for (const SliderField* field : sliders_with_edit) {
    SetUpSlider(*field);
    ShowValue(field->edit, this->*field->text, this->*field->value);
  }
  SetUpSlider(vacuum_slider_field);
  ShowListsAndThickness();
  return TRUE;
}

void CDlgDetailSetting::SetUpSlider(const SliderField& field) {
  CSliderCtrl& slider = this->*field.control;
  slider.SetRange(field.low, field.high, TRUE);
  slider.SetTicFreq(field.tick_frequency);
  slider.SetPageSize(1);
  slider.SetPos(this->*field.value);
}

void CDlgDetailSetting::ShowValue(int edit, CString& text, int value) {
  text.Format(u"%d", value);
  CString shown = text;  // the edit's filter rewrites the text member while the text is set
  SetDlgItemText(edit, shown);
}

void CDlgDetailSetting::FillOptionList(int list, const OptionRow* table, int row) {
  SendDlgItemMessage(list, CB_RESETCONTENT);
  for (int i = 0; table[i].name[0] != 0; ++i)
    SendDlgItemMessage(list, CB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(table[i].name));
  SendDlgItemMessage(list, CB_SETCURSEL, static_cast<WPARAM>(row));  // a row outside the list selects nothing
}

// The cut method, the paper thickness, the platen gap and the eject roller, in this order.
void CDlgDetailSetting::ShowListsAndThickness() {
  OptionTables tables = option_tables();
  FillOptionList(cut_list, tables.cut_method, m_cut_mode);
  ShowValue(thick_edit, m_thick_text, m_paper_thick);
  FillOptionList(gap_list, tables.platen_gap, m_platen_gap);
  FillOptionList(roller_list, tables.eject_roller, m_eject_roller);
}

void CDlgDetailSetting::EditValueFilter(const EditField& field) {
  UpdateData(TRUE);
  CString& text = this->*field.text;
  if (text.IsEmpty()) return;
  if (field.sign_allowed && text.GetLength() == 1 && is_sign(text[0])) return;  // a lone sign may stay
  WCHAR first = text[0];
  if (!is_decimal_digit(first) && !(field.sign_allowed && is_sign(first))) {
    text = u"";
    UpdateData(FALSE);  // empties the edit; its filter runs again and finds it empty
    return;
  }
  CString prefix(first);
  for (int i = 1; i < text.GetLength(); ++i) {
    if (!is_decimal_digit(text[i])) {
      // The text is cut before the first stray character; the filter then runs on what is left.
      SetDlgItemText(field.edit, prefix);
      return;
    }
    prefix += text[i];
  }
  int value = _wtoi(text);
  if (value < field.low) {
    value = field.low;
    SetDlgItemText(field.edit, field.low_text);
  } else if (value > field.high) {
    value = field.high;
    SetDlgItemText(field.edit, field.high_text);
  }
  this->*field.value = value;
  if (!field.slider) return;
  SendDlgItemMessage(field.slider, TBM_SETPOS, TRUE, value);
  int end = wide_string_length(text);
  SendDlgItemMessage(field.edit, EM_SETSEL, static_cast<WPARAM>(end), end);
  SendDlgItemMessage(field.edit, EM_SCROLLCARET);
}

void CDlgDetailSetting::OnInkTextUpdate() { EditValueFilter(ink_field); }
void CDlgDetailSetting::OnDelayTextUpdate() { EditValueFilter(delay_field); }
void CDlgDetailSetting::OnFeedTextUpdate() { EditValueFilter(feed_field); }
void CDlgDetailSetting::OnThickTextUpdate() { EditValueFilter(thick_field); }

void CDlgDetailSetting::OnSliderMoved(NMHDR* header, LRESULT* result) {
  *result = 0;  // for painting: the slider draws itself as usual
  if (!header) return;
  for (const SliderField* field : sliders_with_edit) {
    if (static_cast<UINT_PTR>(field->slider) != header->idFrom) continue;
    this->*field->value = (this->*field->control).GetPos();
    CString shown;
    shown.Format(u"%d", this->*field->value);
    SetDlgItemText(field->edit, shown);
    this->*field->text = shown;
    return;
  }
}

// The suction value follows the slider only when the mouse lets it go, not on keyboard moves.
void CDlgDetailSetting::OnVacuumReleased(NMHDR*, LRESULT* result) {
  m_vacuum = m_vacuum_slider.GetPos();
  *result = 0;
}

void CDlgDetailSetting::OnCutModeChange() { m_cut_mode = static_cast<int>(SendDlgItemMessage(cut_list, CB_GETCURSEL)); }
void CDlgDetailSetting::OnPlatenGapChange() { m_platen_gap = static_cast<int>(SendDlgItemMessage(gap_list, CB_GETCURSEL)); }
void CDlgDetailSetting::OnEjectRollerChange() {
  m_eject_roller = static_cast<int>(SendDlgItemMessage(roller_list, CB_GETCURSEL));
}

// Shows the paper's defaults; current_tuning takes them only when the dialog ends with OK.
void CDlgDetailSetting::ResetToDefaults() {
  const PaperTuning* row = DefaultTuningRow(current_row);
  if (!row) row = DefaultTuningRow(0);  // a row outside the table falls back to the first
  m_feed_offset = row->feedoffset;
  m_delay_time = row->delaytime;
  m_paper_thick = row->paperthick;
  m_cut_mode = row->adjustmode;
  m_vacuum = row->vacuum;
  m_ink_density = row->inkdensity;
  m_platen_gap = row->gap;
  m_eject_roller = row->roller;
  for (const SliderField* field : sliders_with_edit) {
    ShowValue(field->edit, this->*field->text, this->*field->value);
    SetUpSlider(*field);
    // The drying time's text is set a second time from the same value; its filter runs again.
    if (field->edit == delay_edit) SetDlgItemText(delay_edit, CString(m_delay_text));
  }
  SetUpSlider(vacuum_slider_field);
  ShowListsAndThickness();
}

void CDlgDetailSetting::OnOK() {
  if (!UpdateData(TRUE)) return;  // a text longer than its limit: the dialog stays open
  current_tuning.adjustmode = m_cut_mode;
  current_tuning.feedoffset = m_feed_offset;
  current_tuning.inkdensity = m_ink_density;
  current_tuning.delaytime = m_delay_time;
  current_tuning.paperthick = m_paper_thick;
  current_tuning.vacuum = m_vacuum;
  current_tuning.gap = m_platen_gap;
  current_tuning.roller = m_eject_roller;
  EndDialog(IDOK);
}

void CDlgDetailSetting::OnCancel() { CDialog::OnCancel(); }
