// "Paper Config..." of the Custom Properties dialog: runs the Paper Config dialog on the paper
// shown. Nothing is stored into a block here: the Paper Config values join the paper's block when
// the paper or the cartridge changes, or by OK.
#include "properties/dlg_custom_settings_parts.h"
#if __has_include("properties/dlg_detail_setting.h")
#include "properties/dlg_detail_setting.h"
#define CUSTOM_SETTINGS_HAS_PAPER_CONFIG 1
#endif

void CDlgCustomSettings::OnPaperConfig() {
#ifdef CUSTOM_SETTINGS_HAS_PAPER_CONFIG
  CDlgDetailSetting paper_config(nullptr);
  current_row = PaperRowIndex(selected_paper(*this), m_resolution, m_cartridge_opt);
  // Its OK has copied its values into current_tuning.
  if (paper_config.DoModal() == IDOK) settings_confirmed = 0;
#else
  // Without the Paper Config dialog in the build the button behaves as if it could not be created.
  current_row = PaperRowIndex(selected_paper(*this), m_resolution, m_cartridge_opt);
#endif
}
