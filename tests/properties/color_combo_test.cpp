// The colour combo boxes: the tables behind the names, the filling and selection of both kinds of
// list by colour value, and how an entry is drawn.
#include <algorithm>
#include <set>

#include "paper_dialogs_fixture.h"
#include "properties/color_combo.h"
#include "properties/dlg_custom_settings.h"

namespace {

using namespace paper_dialogs_test;
using namespace zwin::control;

TEST(ColorTables, PickerColoursAreDistinctAndOnlyTheFirstEightAreNamed) {
  std::set<COLORREF> seen(ColorIndexTable.begin(), ColorIndexTable.end());
  EXPECT_EQ(seen.size(), ColorIndexTable.size());
  for (int row = 0; row < color_index_count; ++row) {
    bool named = std::find(NamedColorValues.begin(), NamedColorValues.end(), static_cast<int>(ColorIndexTable[row])) !=
                 NamedColorValues.end();
    EXPECT_EQ(named, row < named_color_count) << row;
  }
  // The picker shows the named entries with their swatch colours.
  EXPECT_TRUE(std::equal(ColorNameTable.begin(), ColorNameTable.end(), ColorIndexTable.begin()));
  const std::pair<int, COLORREF> rows[] = {
      {0, 0xFFFFFF},  {7, 0x000000},  {8, 0xFEFEFE},  {9, 0xFDFDFD},  {10, 0x0101FF}, {11, 0x7F7FFF},
      {12, 0x0000A5}, {13, 0x5252A5}, {14, 0x00007F}, {18, 0x000026}, {19, 0x131326}, {20, 0x003FFF},
      {30, 0x007FFF}, {50, 0x01FFFF}, {90, 0x01FF01}, {130, 0xFFFF01}, {170, 0xFF0101}, {210, 0xFF01FF},
      {249, 0x171326}, {250, 0x545454}, {255, 0xFCFCFC}};
  for (auto [row, colour] : rows) EXPECT_EQ(ColorIndexTable[row], colour) << row;
}

TEST(ColorTables, ColourToPickerIndex) {
  const std::pair<int, int> cases[] = {
      {0x000000, 0},   // "White"
      {0xFFFFFF, 7},   // "Black", although row 0 of the picker is white
      {0x0000FF, 1},   {0xFF00FF, 6},
      {0x0101FF, 10},  // the picker's own red
      {0xFEFEFE, 8},   {0x545454, 250},
      {0x123456, 0},   // found nowhere
      {-1, 0},
  };
  for (auto [colour, index] : cases) EXPECT_EQ(ColorToIndex(colour), index) << std::hex << colour;
}

// A colour combo box of the dialog's kind, under the host window, with the driver's colour names.
class ColorComboTest : public DriverDialogTest {
 protected:
  void SetUp() override {
    DriverDialogTest::SetUp();
    HWND window = CreateWindowExW(0, u"ComboBox", u"",
                                  WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                                  0, 0, 120, 100, host_, reinterpret_cast<HMENU>(1008), nullptr, nullptr);
    ASSERT_TRUE(combo.Attach(window));
  }
  std::string item_text(int index) const {
    CString text;
    combo.GetLBText(index, text);
    return zwin::to_utf8(text.str());
  }
  std::string selected_text() const { return item_text(combo.GetCurSel()); }

  CColorComboBox combo;
};

TEST_F(ColorComboTest, ColourNamesAreComparedExactlyAsLoaded) {
  EXPECT_EQ(ColorNameIndex(u"White"), 0);
  EXPECT_EQ(ColorNameIndex(u"Magenta"), 6);
  EXPECT_EQ(ColorNameIndex(u"Black"), 7);
  EXPECT_EQ(ColorNameIndex(u"Other Colors"), -1);
  EXPECT_EQ(ColorNameIndex(u"white"), -1);
  EXPECT_EQ(ColorNameIndex(u""), -1);
}

struct FillCase {
  const char* what;
  bool converted;
  int colour;
  int selection;
  const char* text;  // the slot's text afterwards; it starts as "White"
};

TEST_F(ColorComboTest, ListsAreFilledAndSelectedByColourValue) {
  const FillCase cases[] = {
      {"screen list, named colour", false, 0x0000FF, 1, "Red"},
      {"screen list, the black value", false, 0xFFFFFF, 7, "Black"},
      {"screen list, unnamed colour: no selection, text kept", false, 0x545454, -1, "White"},
      {"converted list, named colour: the named entry", true, 0x0000FF, 1, "Red"},
      {"converted list, the white value", true, 0x000000, 0, "White"},
      {"converted list, unnamed colour: Other Colors", true, 0x545454, 8, "Other Colors"},
  };
  const DWORD_PTR named_data[] = {0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0xFFFFFF};
  const char* names[] = {"White", "Red", "Yellow", "Green", "Cyan", "Blue", "Magenta", "Black", "Other Colors"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CString text = u"White";
    combo.AddString(u"left over");  // a refill starts from an empty list
    if (c.converted) FillConvertedColorCombo(&combo, c.colour, text);
    else FillScreenColorCombo(&combo, c.colour, text);
    ASSERT_EQ(combo.GetCount(), c.converted ? 9 : 8);
    for (int i = 0; i < combo.GetCount(); ++i) EXPECT_EQ(item_text(i), names[i]);
    for (int i = 0; i < named_color_count; ++i) EXPECT_EQ(combo.GetItemData(i), named_data[i]) << i;
    // "Other Colors" carries the value itself, named or not.
    if (c.converted) {
      EXPECT_EQ(combo.GetItemData(other_colors_position), static_cast<DWORD_PTR>(c.colour));
    }
    EXPECT_EQ(combo.GetCurSel(), c.selection);
    EXPECT_EQ(zwin::to_utf8(text.str()), c.text);
  }
}

TEST_F(ColorComboTest, SelectingByColourMovesOnlyToNamedEntries) {
  CString text;
  FillConvertedColorCombo(&combo, 0x545454, text);
  SelectColorItem(&combo, 0x123456);
  EXPECT_EQ(combo.GetCurSel(), 8);
  SelectColorItem(&combo, 0xFFFFFF);
  EXPECT_EQ(selected_text(), "Black");
  SelectColorItem(nullptr, 0xFFFFFF);  // no list: nothing to do
}

// Draws one entry of the combo into a 100 x 16 picture, on a marker background.
class ColorDrawTest : public ColorComboTest {
 protected:
  static constexpr COLORREF marker = 0x123456;
  static constexpr int width = 100, height = 16;

  void SetUp() override {
    ColorComboTest::SetUp();
    CString text;
    FillConvertedColorCombo(&combo, 0x545454, text);
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, width, height);
    SelectObject(dc_, bitmap_);
  }
  void TearDown() override {
    DeleteDC(dc_);
    DeleteObject(bitmap_);
    reset_custom_settings_state();  // frees the screen palette a test made
    ColorComboTest::TearDown();
  }
  void draw(int item, UINT state, HDC dc) {
    HBRUSH background = CreateSolidBrush(marker);
    RECT all{0, 0, width, height};
    FillRect(dc_, &all, background);
    DeleteObject(background);
    DRAWITEMSTRUCT d{ODT_COMBOBOX, 1008, static_cast<UINT>(item), ODA_DRAWENTIRE, state, combo.m_hWnd, dc,
                     RECT{0, 0, width, height}, 0};
    GdiCounts before = gdi_live_objects();
    combo.DrawItem(&d);
    EXPECT_EQ(gdi_live_objects(), before);  // the swatch's brush is deleted
  }
  COLORREF pixel(int x, int y) const { return GetPixel(dc_, x, y); }
  // The first column from the left that holds a pixel of the colour, right of the swatch.
  int first_text_column(COLORREF colour) const {
    for (int x = 15; x < width; ++x)
      for (int y = 0; y < height; ++y)
        if (pixel(x, y) == colour) return x;
    return -1;
  }

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
};

struct DrawCase {
  const char* what;
  int item;
  int other_color;
  UINT state;
  COLORREF swatch;
};

TEST_F(ColorDrawTest, AnEntryIsItsNameBesideAFramedSwatch) {
  const DrawCase cases[] = {
      {"White shows white", 0, -1, 0, 0xFFFFFF},
      {"Black shows black", 7, -1, 0, 0x000000},
      {"Red", 1, -1, ODS_SELECTED, 0x0000FF},
      {"Other Colors without a colour shows white", 8, -1, 0, 0xFFFFFF},
      {"Other Colors shows the picked colour", 8, 0xFEFEFE, 0, 0xFEFEFE},
      {"a disabled entry", 1, -1, ODS_DISABLED, 0x0000FF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    combo.m_other_color = c.other_color;
    draw(c.item, c.state, dc_);
    bool disabled = c.state & ODS_DISABLED;
    COLORREF background = GetSysColor(disabled ? COLOR_BTNFACE : COLOR_WINDOW);
    // A 12 x 12 swatch at (2, 2), framed in black; a selected entry is not highlighted.
    EXPECT_EQ(pixel(2, 2), 0x000000u);
    EXPECT_EQ(pixel(13, 13), 0x000000u);
    EXPECT_EQ(pixel(3, 3), c.swatch);
    EXPECT_EQ(pixel(12, 12), c.swatch);
    EXPECT_EQ(pixel(14, 14), background);
    EXPECT_EQ(pixel(0, 0), background);
    EXPECT_EQ(pixel(width - 1, height - 1), background);
    // The name starts at left + height + 1.
    EXPECT_EQ(first_text_column(GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT)), 17);
  }
}

TEST_F(ColorDrawTest, NoEntryOrNoDeviceContextDrawsNothing) {
  draw(-1, 0, dc_);
  EXPECT_EQ(pixel(8, 8), marker);
  EXPECT_EQ(pixel(50, 8), marker);
  draw(1, 0, nullptr);
  EXPECT_EQ(pixel(8, 8), marker);
}

TEST_F(ColorDrawTest, TheFocusedFaceGetsAFocusRectangle) {
  draw(1, ODS_COMBOBOXEDIT, dc_);
  COLORREF without = pixel(0, 0);
  draw(1, ODS_COMBOBOXEDIT | ODS_FOCUS, dc_);
  EXPECT_NE(pixel(0, 0), without);
}

TEST_F(ColorDrawTest, OnAPaletteDisplayTheSwatchTakesTheScreenPalettesNearestColour) {
  set_display(Display::palette_256);
  // A palette of greys only: red is shown as the nearest grey, (85, 85, 85).
  std::vector<BYTE> storage(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
  auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = 256;
  for (int i = 0; i < 256; ++i) logical->palPalEntry[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
  screen_palette = new CPalette;
  ASSERT_TRUE(screen_palette->CreatePalette(logical));
  HPALETTE before = SelectPalette(dc_, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);

  draw(1, 0, dc_);
  EXPECT_EQ(pixel(8, 8), 0x555555u);
  // The device context has its own palette back.
  EXPECT_EQ(SelectPalette(dc_, before, FALSE), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)));
}

}  // namespace
