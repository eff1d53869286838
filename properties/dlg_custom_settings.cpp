// The Custom Properties dialog: construction, destruction, data exchange and the message map.
#include "properties/dlg_custom_settings.h"

#include "properties/dlg_custom_settings_parts.h"

using namespace custom_settings_ids;

// Starts at 0, so Export is refused until an OK has been given in this process.
int settings_confirmed = 0;

// Deleting a null pointer does nothing, so this may run more than once. Nulling the pointer keeps
// a later reset or dialog opening from using or freeing the old palette twice.
void reset_custom_settings_state() {
  settings_confirmed = 0;
  delete screen_palette;
  screen_palette = nullptr;
}

// The members start at neutral values. The opening of the dialog replaces them from the custom
// configuration items. The definition is kept for that reading and for the writing on OK.
CDlgCustomSettings::CDlgCustomSettings(TV_Smart_Pointer<TV_Plotter_Definition> definition, CWnd* parent)
    : CDialog(dialog, parent),
      m_color_dll(nullptr),
      m_change_color(0),
      m_draw_to_black(0),
      m_convert_color1(0),
      m_convert_color2(0),
      m_convert_color3(0),
      m_color_mode(1),
      m_color_correct_mode(0),
      m_gamma_mode(0),
      m_paper_kind_mk(0),
      m_paper_kind_pk(0),
      m_both_side(0),
      m_cartridge_opt(0),
      m_color8_mode(0),
      m_device_id(0),
      m_resolution(0.0f),
      m_picker_color(-1),
      m_picked_colors{-1, -1, -1, -1, -1, -1},
      m_definition(definition) {
  // The six slots from color_slots each take the string of resource white_name_id. The first
  // exchange then has a text to put into every colour list.
  for (ColorSlot* slot : color_slots(*this)) slot->text.LoadString(white_name_id);
}

// The item pointers go first (in reverse order), then the definition, by the members' order.
CDlgCustomSettings::~CDlgCustomSettings() {
  // The library is loaded only if the picker was used. It is freed here, in the body, before the
  // members are destroyed.
  if (m_color_dll) AfxFreeLibrary(m_color_dll);
}

BOOL CDlgCustomSettings::Create(LPCWSTR, LPCWSTR, DWORD, const RECT&, CWnd* parent, UINT, CCreateContext*) {
  return CDialog::Create(dialog, parent);
}

BOOL CDlgCustomSettings::PreCreateWindow(CREATESTRUCTW& cs) { return CWnd::PreCreateWindow(cs); }

INT_PTR CDlgCustomSettings::DoModal() { return CDialog::DoModal(); }

// The check boxes are bound to int members. Each colour list is bound twice: first to its slot's
// combo object, then to its text.
void CDlgCustomSettings::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, apply_color_conversion, m_change_color);
  DDX_Check(dx, convert_all_to_black, m_draw_to_black);
  DDX_Check(dx, apply1, m_convert_color1);
  DDX_Check(dx, apply2, m_convert_color2);
  DDX_Check(dx, apply3, m_convert_color3);
  const auto slots = color_slots(*this);
  // Index k pairs each slot with its control id, so color_slots and color_slot_ids must list the
  // six lists in the same order.
  for (std::size_t k = 0; k < slots.size(); ++k) {
    DDX_Control(dx, color_slot_ids[k], slots[k]->combo);
    DDX_CBString(dx, color_slot_ids[k], slots[k]->text);
  }
  DDX_CBString(dx, color_correction, m_color_correct_text);
  DDX_CBString(dx, gamma, m_gamma_text);
  DDX_CBString(dx, paper_type, m_paper_text);
  // A colour the lists do not name but the picker offers is shown as the "Other Colors" swatch.
  for (ColorSlot* slot : slots) adopt_picker_color(*slot);
}

// Each of the three lists sends editing, edit-update and selection notifications to one handler.
// Typing a value and picking one are then handled alike.
BEGIN_MESSAGE_MAP(CDlgCustomSettings, CDialog)
ON_BN_CLICKED(help, OnHelpButton)
ON_WM_HELPINFO()
ON_BN_CLICKED(apply_color_conversion, OnApplyColorConversion)
ON_BN_CLICKED(convert_all_to_black, OnConvertAllToBlack)
ON_BN_CLICKED(apply1, OnApplyPair1)
ON_BN_CLICKED(apply2, OnApplyPair2)
ON_BN_CLICKED(apply3, OnApplyPair3)
ON_CBN_CLOSEUP(compare1, OnCompare1CloseUp)
ON_CBN_CLOSEUP(compare2, OnCompare2CloseUp)
ON_CBN_CLOSEUP(compare3, OnCompare3CloseUp)
ON_CBN_CLOSEUP(swap1, OnSwap1CloseUp)
ON_CBN_CLOSEUP(swap2, OnSwap2CloseUp)
ON_CBN_CLOSEUP(swap3, OnSwap3CloseUp)
ON_CBN_EDITCHANGE(color_correction, OnColorCorrectionChange)
ON_CBN_EDITUPDATE(color_correction, OnColorCorrectionChange)
ON_CBN_SELCHANGE(color_correction, OnColorCorrectionChange)
ON_CBN_EDITCHANGE(gamma, OnGammaChange)
ON_CBN_EDITUPDATE(gamma, OnGammaChange)
ON_CBN_SELCHANGE(gamma, OnGammaChange)
ON_CBN_EDITCHANGE(paper_type, OnPaperChange)
ON_CBN_EDITUPDATE(paper_type, OnPaperChange)
ON_CBN_SELCHANGE(paper_type, OnPaperChange)
ON_BN_CLICKED(paper_config, OnPaperConfig)
ON_BN_CLICKED(export_button, ExportDefinitions)
ON_BN_CLICKED(import_button, ImportDefinitions)
ON_BN_CLICKED(bidirectional, OnBidirectional)
ON_BN_CLICKED(matte_black, OnMatteBlack)
ON_BN_CLICKED(photo_black, OnPhotoBlack)
END_MESSAGE_MAP()
