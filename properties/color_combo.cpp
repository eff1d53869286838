#include "properties/color_combo.h"

#include <cstddef>

namespace {

// Channels of a colour before it becomes a colour reference.
struct Rgb {
  int r, g, b;
};
constexpr COLORREF reference_of(Rgb c) {
  return static_cast<COLORREF>(c.r) | (static_cast<COLORREF>(c.g) << 8) | (static_cast<COLORREF>(c.b) << 16);
}

// The picker's colours: the swatch colours of the named entries, two near-whites, then 24 hues
// around the colour circle (red, yellow, green, cyan, blue, magenta and three quarter steps between
// each two) at five brightness levels, each level as a full colour and a paler one halfway towards
// grey of that level, and six greys at the end.
constexpr int hue_count = 24;
constexpr int hue_steps = 4;  // quarter steps from one primary to the next
constexpr Rgb primaries[] = {{255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {0, 0, 255}, {255, 0, 255}};
constexpr int levels[] = {255, 165, 127, 76, 38};
constexpr int primary_count = static_cast<int>(std::size(primaries));
// The swatches of "White", "Red", "Yellow", "Green", "Cyan", "Blue", "Magenta" and "Black".
constexpr std::array<COLORREF, named_color_count> swatch_colours = {0xFFFFFF, 0x0000FF, 0x00FFFF, 0x00FF00,
                                                                    0xFFFF00, 0xFF0000, 0xFF00FF, 0x000000};
constexpr COLORREF near_whites[] = {0xFEFEFE, 0xFDFDFD};
constexpr COLORREF greys[] = {0x545454, 0x767676, 0x989898, 0xBABABA, 0xDCDCDC, 0xFCFCFC};

constexpr int between(int from, int to, int step) { return (from * (hue_steps - step) + to * step) / hue_steps; }

constexpr std::array<COLORREF, color_index_count> make_color_index_table() {
  std::array<COLORREF, color_index_count> table{};
  int row = 0;
  for (COLORREF c : swatch_colours) table[row++] = c;
  for (COLORREF c : near_whites) table[row++] = c;
  for (int hue = 0; hue < hue_count; ++hue) {
    const Rgb& from = primaries[hue / hue_steps];
    const Rgb& to = primaries[(hue / hue_steps + 1) % primary_count];
    int step = hue % hue_steps;
    Rgb bright{between(from.r, to.r, step), between(from.g, to.g, step), between(from.b, to.b, step)};
    for (int level : levels) {
      Rgb full{bright.r * level / 255, bright.g * level / 255, bright.b * level / 255};
      Rgb pale{(full.r + level) / 2, (full.g + level) / 2, (full.b + level) / 2};
      // The pure hues at full brightness carry 1 in their empty channels, so that they differ
      // from the named colours.
      if (step == 0 && level == 255) full = Rgb{full.r ? full.r : 1, full.g ? full.g : 1, full.b ? full.b : 1};
      table[row++] = reference_of(full);
      table[row++] = reference_of(pale);
    }
  }
  for (COLORREF c : greys) table[row++] = c;
  if (row != color_index_count) throw "the picker's colour table must have 256 rows";
  return table;
}

CString loaded_string(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

bool usable(const CComboBox* combo) { return combo && combo->GetSafeHwnd(); }

// Empties the list and adds the colour names of string ids first .. last, the named ones with
// their values as item data.
void fill_names(CComboBox* combo, UINT last_id) {
  combo->ResetContent();
  for (UINT id = first_color_name_id; id <= last_id; ++id) combo->AddString(loaded_string(id));
  for (int p = 0; p < named_color_count; ++p) combo->SetItemData(p, static_cast<DWORD_PTR>(NamedColorValues[p]));
}

}  // namespace

constinit const std::array<COLORREF, named_color_count> ColorNameTable = swatch_colours;
constinit const std::array<int, named_color_count> NamedColorValues = {0x000000, 0x0000FF, 0x00FFFF, 0x00FF00,
                                                                       0xFFFF00, 0xFF0000, 0xFF00FF, 0xFFFFFF};
constinit const std::array<COLORREF, color_index_count> ColorIndexTable = make_color_index_table();

CPalette* screen_palette = nullptr;

CColorComboBox::~CColorComboBox() = default;

int ColorNameIndex(LPCWSTR text) {
  if (!text) return -1;
  for (int p = 0; p < named_color_count; ++p)
    if (wcscmp(loaded_string(first_color_name_id + p), text) == 0) return p;
  return -1;
}

int NamedColorPosition(int color) {
  for (int p = 0; p < named_color_count; ++p)
    if (NamedColorValues[p] == color) return p;
  return -1;
}

void FillScreenColorCombo(CComboBox* combo, int color, CString& text) {
  if (!usable(combo)) return;
  fill_names(combo, first_color_name_id + named_color_count - 1);
  int position = NamedColorPosition(color);
  if (position < 0) return;
  text = loaded_string(first_color_name_id + position);
  combo->SetCurSel(position);
}

void FillConvertedColorCombo(CComboBox* combo, int color, CString& text) {
  if (!usable(combo)) return;
  fill_names(combo, other_colors_name_id);
  combo->SetItemData(other_colors_position, static_cast<DWORD_PTR>(static_cast<DWORD>(color)));
  int position = NamedColorPosition(color);
  if (position < 0) position = other_colors_position;
  text = loaded_string(first_color_name_id + position);
  combo->SetCurSel(position);
}

void SelectColorItem(CComboBox* combo, int color) {
  int position = NamedColorPosition(color);
  if (usable(combo) && position >= 0) combo->SetCurSel(position);
}

int ColorToIndex(int color) {
  int position = NamedColorPosition(color);
  if (position >= 0) return position;
  for (int row = 1; row < color_index_count; ++row)
    if (static_cast<int>(ColorIndexTable[row]) == color) return row;
  return 0;
}

void CColorComboBox::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!item || item->itemID == static_cast<UINT>(-1) || !item->hDC) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  CPalette* previous_palette = nullptr;
  if (screen_palette) {
    previous_palette = dc->SelectPalette(screen_palette, FALSE);
    dc->RealizePalette();
  }
  bool disabled = (item->itemState & ODS_DISABLED) != 0;
  COLORREF previous_text = dc->SetTextColor(GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
  COLORREF previous_background = dc->SetBkColor(GetSysColor(disabled ? COLOR_BTNFACE : COLOR_WINDOW));

  CString name;
  GetLBText(static_cast<int>(item->itemID), name);
  CRect rect(item->rcItem);
  int height = rect.Height();
  CSize text_size = dc->GetTextExtent(name);
  dc->ExtTextOut(rect.left + height + 1, rect.top + (height - text_size.cy) / 2, ETO_OPAQUE | ETO_CLIPPED, &rect,
                 name, nullptr);

  CRect swatch(rect.left + 2, rect.top + 2, rect.left + 2 + (height - 4), rect.bottom - 2);
  int position = ColorNameIndex(name);
  COLORREF color = position >= 0 ? ColorNameTable[position] : static_cast<COLORREF>(m_other_color);
  CBrush brush(PALETTERGB(GetRValue(color), GetGValue(color), GetBValue(color)));
  dc->FillRect(&swatch, &brush);
  dc->FrameRect(&swatch, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));

  if (item->itemState & ODS_FOCUS) dc->DrawFocusRect(&rect);
  dc->SetTextColor(previous_text);
  dc->SetBkColor(previous_background);
  if (previous_palette) dc->SelectPalette(previous_palette, FALSE);
}
