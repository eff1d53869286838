// The command handlers of the Custom Properties dialog for its check boxes, lists, cartridge
// buttons, Help, Paper Config... and Cancel. Paper and cartridge changes move the per-paper values
// between the dialog and the paper blocks in memory; only OK writes the items and the file. Every
// change that may alter a per-paper value clears settings_confirmed, so Export waits for the next OK.
#include "entry/rasterpldef.h"
#include "properties/dlg_custom_settings_parts.h"
#include "properties/dlg_detail_setting.h"
#include "tvreg/tvreg.h"

using namespace custom_settings_ids;

namespace {

// Toggles a check value and shows the new value in its box.
void toggle(CDlgCustomSettings& d, int id, int& value) {
  value = value ? 0 : 1;
  d.CheckDlgButton(id, static_cast<UINT>(value));
}

// Stores the values shown into the block of the paper shown.
void store_shown_paper(CDlgCustomSettings& d) {
  StorePaperTuning(selected_paper(d), d.m_resolution, d.m_cartridge_opt, d.m_gamma_mode, d.m_both_side,
                   current_tuning);
}
// Loads the block of the paper shown into the values shown and the gamma and bidirectional controls.
void load_shown_paper(CDlgCustomSettings& d) {
  LoadPaperTuning(selected_paper(d), d.m_resolution, d.m_cartridge_opt, d.m_gamma_mode, d.m_both_side,
                  current_tuning);
  show_gamma_and_bidirectional(d);
}

// A click of a cartridge button: leaves the other cartridge's paper with its values stored, then
// shows this cartridge's list at its own paper.
void choose_cartridge(CDlgCustomSettings& d, int cartridge) {
  if (d.m_cartridge_opt != cartridge) {
    store_shown_paper(d);
    d.m_cartridge_opt = cartridge;
    load_shown_paper(d);
  }
  d.m_cartridge_opt = cartridge;
  d.UpdateData(TRUE);
  show_paper_list(d);
  settings_confirmed = 0;
}

}  // namespace

void CDlgCustomSettings::OnHelpButton() {
  _DoHtmlHelp(driver_help_file().c_str(), u"html/menu02", 0);
}

BOOL CDlgCustomSettings::OnHelpInfo(HELPINFO*) { return TRUE; }

void CDlgCustomSettings::OnApplyColorConversion() {
  toggle(*this, apply_color_conversion, m_change_color);
  apply_color_enabling(*this);
}

void CDlgCustomSettings::OnConvertAllToBlack() {
  toggle(*this, convert_all_to_black, m_draw_to_black);
  apply_pair_enabling(*this);
}

void CDlgCustomSettings::OnApplyPair1() {
  toggle(*this, apply1, m_convert_color1);
  enable_control(*this, compare1, m_convert_color1);
  enable_control(*this, swap1, m_convert_color1);
}
void CDlgCustomSettings::OnApplyPair2() {
  toggle(*this, apply2, m_convert_color2);
  enable_control(*this, compare2, m_convert_color2);
  enable_control(*this, swap2, m_convert_color2);
}
void CDlgCustomSettings::OnApplyPair3() {
  toggle(*this, apply3, m_convert_color3);
  enable_control(*this, compare3, m_convert_color3);
  enable_control(*this, swap3, m_convert_color3);
}

void CDlgCustomSettings::OnColorCorrectionChange() {
  m_color_correct_mode = static_cast<int>(SendDlgItemMessage(color_correction, CB_GETCURSEL));
}

// The new gamma joins the paper's block when the paper or the cartridge changes, or by OK.
void CDlgCustomSettings::OnGammaChange() {
  m_gamma_mode = static_cast<int>(SendDlgItemMessage(gamma, CB_GETCURSEL));
  settings_confirmed = 0;
}

void CDlgCustomSettings::OnPaperChange() {
  int chosen = static_cast<int>(SendDlgItemMessage(paper_type, CB_GETCURSEL));
  if (chosen != selected_paper(*this)) store_shown_paper(*this);
  selected_paper(*this) = chosen;
  load_shown_paper(*this);
  settings_confirmed = 0;
}

void CDlgCustomSettings::OnPhotoBlack() { choose_cartridge(*this, 1); }
void CDlgCustomSettings::OnMatteBlack() { choose_cartridge(*this, 0); }

void CDlgCustomSettings::OnBidirectional() {
  m_both_side = IsDlgButtonChecked(bidirectional) ? 1 : 0;
  UpdateData(TRUE);
  settings_confirmed = 0;
}

// Runs the Paper Config dialog on the paper shown. Nothing is stored into a block here: the Paper
// Config values join the paper's block when the paper or the cartridge changes, or by OK.
void CDlgCustomSettings::OnPaperConfig() {
  CDlgDetailSetting paper_config(nullptr);
  current_row = PaperRowIndex(selected_paper(*this), m_resolution, m_cartridge_opt);
  // Its OK has copied its values into current_tuning.
  if (paper_config.DoModal() == IDOK) settings_confirmed = 0;
}

void CDlgCustomSettings::OnCancel() {
  settings_confirmed = 0;
  CDialog::OnCancel();
}
