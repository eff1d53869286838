// The Custom Properties dialog (template 101): colour substitution, cartridge option, paper type,
// bidirectional printing, colour-correction mode, gamma and, through the Paper Config dialog, the
// per-paper printer adjustments. It reads the driver's custom configuration items of the
// definition's plot configuration when it opens and writes them on OK, together with the advanced
// definitions file.
//
// Its work is spread over several sources: dlg_custom_settings.cpp (the class, data exchange and
// message map), dlg_custom_settings_init.cpp (opening), dlg_custom_settings_ok.cpp (OK),
// dlg_custom_settings_controls.cpp (the other controls), dlg_custom_settings_export.cpp (Export...
// and Import...) and dlg_custom_settings_colors.cpp (the colour lists, their close-up and the picker).
#pragma once
#include "afx/afxwin.h"
#include "plotcfg/plotter.h"
#include "properties/color_combo.h"

// One colour list of the substitution pairs with its value.
struct ColorSlot {
  CColorComboBox combo;  // attached to its control by the data exchange
  CString text;          // exchanged with the list; "White" until the list is filled
  int color = 0;         // 0x00BBGGRR, read from the slot's custom item at opening
  int other_index = 0;   // position of "Other Colors": 8 once the list is filled, 0 while empty
};

// The controls of dialog 101.
namespace custom_settings_ids {
constexpr UINT dialog = 101;
constexpr int apply_color_conversion = 1001;  // check box
constexpr int paper_type = 1002;              // list
constexpr int help = 1003;                    // button
constexpr int compare1 = 1004;                // colour list, "Original Screen Color" of pair 1
constexpr int convert_all_to_black = 1005;    // check box
constexpr int compare2 = 1006;
constexpr int compare3 = 1007;
constexpr int swap1 = 1008;  // colour list, "Print Converted Color" of pair 1
constexpr int swap2 = 1009;
constexpr int swap3 = 1010;
constexpr int color_correction = 1011;  // list
constexpr int gamma = 1012;             // list
constexpr int apply1 = 1021;            // check box "Apply" of pair 1
constexpr int apply2 = 1022;
constexpr int apply3 = 1023;
constexpr int paper_type_label = 1026;
constexpr int gamma_label = 1027;
constexpr int bidirectional = 1028;  // check box
constexpr int quality_label = 1031;  // static
constexpr int paper_config = 1032;   // button
constexpr int import_button = 1033;
constexpr int export_button = 1034;
constexpr int mode_settings_group = 1035;
constexpr int cartridge_group = 1036;
constexpr int photo_black = 1037;  // radio button
constexpr int matte_black = 1038;  // radio button
}  // namespace custom_settings_ids

class CDlgCustomSettings : public CDialog {
 public:
  CDlgCustomSettings(TV_Smart_Pointer<TV_Plotter_Definition> definition, CWnd* parent);
  ~CDlgCustomSettings() override;
  CDlgCustomSettings(const CDlgCustomSettings&) = delete;
  CDlgCustomSettings& operator=(const CDlgCustomSettings&) = delete;

  // Creates dialog 101 modeless under parent; the other arguments are not used.
  using CDialog::Create;
  BOOL Create(LPCWSTR class_name, LPCWSTR window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              CCreateContext* context = nullptr) override;
  BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
  INT_PTR DoModal() override;

  // ---- Dialog data ----
  HMODULE m_color_dll;  // the colour-picker library, loaded by the picker on first use
  int m_change_color;   // RASTER_ChangeColor, check box 1001
  int m_draw_to_black;  // RASTER_Draw2Black, check box 1005
  int m_convert_color1;  // RASTER_ConvertColor1..3, check boxes 1021, 1022, 1023
  int m_convert_color2;
  int m_convert_color3;
  ColorSlot m_compare1;  // 1004, RASTER_RGB_Compare1_IndexColor
  ColorSlot m_compare2;  // 1006
  ColorSlot m_compare3;  // 1007
  ColorSlot m_swap1;     // 1008, RASTER_RGB_Swap1_IndexColor
  ColorSlot m_swap2;     // 1009
  ColorSlot m_swap3;     // 1010
  int m_color_mode;      // 1 when the colour count is 4 or 256: list 1011 is offered
  CString m_color_correct_text;  // text of list 1011
  int m_color_correct_mode;      // ColorCorrectMode: row of the colour-correction table
  CString m_gamma_text;          // text of list 1012
  int m_gamma_mode;              // GammaMode_360/_720: row of the gamma table
  CString m_paper_text;          // text of list 1002
  int m_paper_kind_mk;           // PaperKindMode_mk: index in the matte-black list
  int m_paper_kind_pk;           // PaperKindMode_pk: index in the photo-black list
  int m_both_side;               // BothSideProcess_360/_720, check box 1028
  int m_cartridge_opt;           // CartrigeOpt: 1 photo black (1037), 0 matte black (1038)
  int m_color8_mode;             // Color8Mode: 0 hides the photo-black choice
  int m_device_id;               // Device_ID: written back unchanged
  float m_resolution;            // x resolution; exactly 360.0 selects the _360 keys
  int m_picker_color;            // working colour of the colour picker, -1 for none
  int m_picked_colors[6];        // per colour list (1004, 1006, 1007, 1008, 1009, 1010), -1 none
  TV_Smart_Pointer<TV_Plotter_Definition> m_definition;

  // The custom configuration item of each key, null when the configuration has none. The
  // per-resolution ones hold the item of the current resolution's family.
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_ChangeColor;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_Draw2Black;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_ConvertColor1;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_ConvertColor2;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_ConvertColor3;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_RGB_Compare1;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_RGB_Compare2;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_RGB_Compare3;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_RGB_Swap1;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_RGB_Swap2;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_RGB_Swap3;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_Device_ID;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_GammaMode;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_PaperKindMode_mk;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_PaperKindMode_pk;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_BothSideProcess;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_ColorCorrectMode;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_CutAdjustMode;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_FeedOffset;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_InkDensity;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_PathDelayTime;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_PaperThick;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_VacuumIndex;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_CartrigeOpt;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_Color8Mode;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_PlatenGapMode;
  TV_Smart_Pointer<TV_Custom_Config_Item> m_item_EjectRollerMode;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // ---- Handlers of the message map ----
  void OnHelpButton();                    // 1003
  BOOL OnHelpInfo(HELPINFO* info);        // F1: does nothing
  void OnApplyColorConversion();          // 1001
  void OnConvertAllToBlack();             // 1005
  void OnApplyPair1();                    // 1021
  void OnApplyPair2();                    // 1022
  void OnApplyPair3();                    // 1023
  void OnCompare1CloseUp();               // 1004
  void OnCompare2CloseUp();               // 1006
  void OnCompare3CloseUp();               // 1007
  void OnSwap1CloseUp();                  // 1008
  void OnSwap2CloseUp();                  // 1009
  void OnSwap3CloseUp();                  // 1010
  void OnColorCorrectionChange();         // 1011
  void OnGammaChange();                   // 1012
  void OnPaperChange();                   // 1002
  void OnPaperConfig();                   // 1032
  void ExportDefinitions();               // 1034
  void ImportDefinitions();               // 1033
  void OnBidirectional();                 // 1028
  void OnMatteBlack();                    // 1038
  void OnPhotoBlack();                    // 1037

  // The close-up of colour list slot (1 to 6: 1004, 1006, 1007, 1008, 1009, 1010).
  void OnColorCloseUp(int slot);

  DECLARE_MESSAGE_MAP()
};

// ---- Process-wide state of the dialogs (used only on the dialogs' thread) ----
// Set by OK, cleared by Cancel and by the handlers that may change a per-paper value; Export is
// allowed only while it is set.
extern int settings_confirmed;
// The dialog's opening also makes screen_palette (properties/color_combo.h) on a 256-colour display.

// Restores settings_confirmed and screen_palette as they are when the driver is loaded (the
// screen palette is freed).
void reset_custom_settings_state();
