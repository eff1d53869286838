// The colour combo boxes of the Custom Properties dialog: an owner-drawn list whose entries show a
// colour name beside a framed swatch, the tables behind the names, and the filling and selection
// of the two kinds of list by colour value.
//
// Colour values are colour references 0x00BBGGRR in an int. In the lists "White" carries 0x000000
// and "Black" carries 0xFFFFFF (the host's convention), while their swatches show white and black.
#pragma once
#include <array>

#include "afx/afxwin.h"

class CColorComboBox : public CComboBox {
 public:
  CColorComboBox() = default;
  ~CColorComboBox() override;
  // Draws one entry, or the closed list's face: the name, then the swatch beside it.
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  // The swatch of the entry "Other Colors"; -1 for none (drawn white).
  int m_other_color = -1;
};

constexpr int named_color_count = 8;
constexpr int color_index_count = 256;
// The list position of the entry "Other Colors" in a converted-colour list.
constexpr int other_colors_position = named_color_count;

// String ids of the colour names: "White" .. "Black" are 3 .. 10, "Other Colors" 11.
constexpr UINT first_color_name_id = 3;
constexpr UINT other_colors_name_id = 11;

// The swatch colours of the eight named entries, by list position.
extern const std::array<COLORREF, named_color_count> ColorNameTable;
// The colour of each index that the colour picker shows and returns. All 256 values differ, and
// only rows 0 to 7 hold one of the eight named values.
extern const std::array<COLORREF, color_index_count> ColorIndexTable;
// The value (item data) of each named entry, by list position.
extern const std::array<int, named_color_count> NamedColorValues;

// The palette the swatches are drawn with; made at the dialog's first opening on a 256-colour
// display and kept for the life of the process. Null on a true-colour display.
extern CPalette* screen_palette;

// Position 0 to 7 of the named colour whose loaded name equals text; -1 for any other text.
int ColorNameIndex(LPCWSTR text);
// Position 0 to 7 of a named colour value; -1 for any other value.
int NamedColorPosition(int color);

// A list of the eight named colours. A named value selects its entry and sets text to its name;
// any other value selects nothing and leaves text as it was.
void FillScreenColorCombo(CComboBox* combo, int color, CString& text);
// The eight named colours and "Other Colors", which carries the value itself. A named value
// selects its named entry; any other value selects "Other Colors". text takes the selected name.
void FillConvertedColorCombo(CComboBox* combo, int color, CString& text);
// Selects the entry of a named value; any other value leaves the selection as it is.
void SelectColorItem(CComboBox* combo, int color);
// The picker index of a colour: the named values by position, else the first row from 1 to 255
// of ColorIndexTable that holds it, else 0.
int ColorToIndex(int color);
