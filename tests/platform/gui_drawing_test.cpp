// Drawing: owner-drawn items through DrawItem, palettes on both displays, GDI live objects, and the
// pictures of the driver's dialogs for people to look at.
#include <filesystem>

#include "gui_fixture.h"
#include "pngwrite/png_writer.h"

namespace gui_test {
namespace {

using namespace zwin::control;
namespace u = zwin::control::user;

// Draws an entry the way a colour list does: its text beside a framed swatch of a palette-relative
// colour taken from the item data.
class SwatchCombo : public CComboBox {
 public:
  // The palette selected into the item's DC while drawing; with null the item is drawn without
  // one.
  CPalette* palette = nullptr;
  // The rectangle of the item last drawn on the closed combo's face (ODS_COMBOBOXEDIT). The test
  // finds the swatch from it.
  RECT face{};
  // Counts item draws, to show that DrawItem ran.
  int drawn = 0;

  void DrawItem(LPDRAWITEMSTRUCT item) override {
    // An itemID of -1 means no entry to draw, as with an empty list or no selection.
    if (item->itemID == static_cast<UINT>(-1)) return;
    CDC* dc = CDC::FromHandle(item->hDC);
    // The previous palette is put back at the end, so the DC is handed back as it came.
    CPalette* old = palette ? dc->SelectPalette(palette, FALSE) : nullptr;
    if (palette) dc->RealizePalette();
    ++drawn;
    if (item->itemState & ODS_COMBOBOXEDIT) face = item->rcItem;
    CRect r(item->rcItem);
    int h = r.Height();
    CString text;
    GetLBText(static_cast<int>(item->itemID), text);
    dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc->SetBkColor(GetSysColor(COLOR_WINDOW));
    CSize size = dc->GetTextExtent(text);
    // The text starts one pixel past an h-wide square at the left and is centred vertically.
    // ETO_OPAQUE first fills the whole item with the window colour.
    dc->ExtTextOut(r.left + h + 1, r.top + (h - size.cy) / 2, ETO_OPAQUE | ETO_CLIPPED, &r, text, nullptr);
    // For an item 16 pixels high the swatch is 12 by 12, starting at left+2, top+2.
    CRect swatch(r.left + 2, r.top + 2, r.left + 2 + (h - 4), r.bottom - 2);
    // The item data holds 0x00BBGGRR. A top byte of 0x02 makes it a palette-relative colour, which
    // on a palette display maps to the nearest palette entry.
    CBrush brush((static_cast<COLORREF>(item->itemData) & 0xFFFFFF) | 0x02000000);
    dc->FillRect(&swatch, &brush);
    dc->FrameRect(&swatch, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    if (item->itemState & ODS_FOCUS) dc->DrawFocusRect(&r);
    if (old) dc->SelectPalette(old, FALSE);
  }
};

class GuiDrawing : public testing::Test {
 protected:
  SampleResources resources;
  HWND host = create_host_window(u"Draftix");
};

TEST_F(GuiDrawing, OwnerDrawnComboDrawsThroughItsOwnerWithoutLeaks) {
  struct Case {
    Display display;
    std::uint32_t swatch;  // as shown, 0xRRGGBB
  };
  // Red item data 0x0000FF; on the palette display it becomes the palette's nearest entry.
  const Case cases[] = {{Display::true_colour, 0xFF0000}, {Display::palette_256, 0xC80000}};
  for (const Case& c : cases) {
    set_display(c.display);
    CPalette palette;
    struct {
      LOGPALETTE header;
      PALETTEENTRY more[2];
    } logical{{0x300, 3, {{0, 0, 0, 0}}}, {{200, 0, 0, 0}, {255, 255, 255, 0}}};
    ASSERT_TRUE(palette.CreatePalette(&logical.header));
    SwatchCombo combo;
    combo.palette = &palette;
    SampleDialog dialog;
    dialog.m_owner_drawn = &combo;
    GdiCounts before_drawing{}, after_drawing{};
    Picture picture;
    RECT where{};
    dialog.on_init = [&](SampleDialog&) {
      combo.AddString(u"White");
      combo.AddString(u"Red");
      combo.SetItemData(0, 0x000000);
      combo.SetItemData(1, 0x0000FF);
      combo.SetCurSel(1);
    };
    dialog.on_button = [&](SampleDialog& d) {
      before_drawing = gdi_live_objects();
      picture = render_window(d.m_hWnd);
      after_drawing = gdi_live_objects();
      GetWindowRect(combo.m_hWnd, &where);
    };
    script({u::click(60), u::key(VK_ESCAPE)});
    dialog.DoModal();
    // Rendering leaves the GDI counts unchanged, so every object DrawItem makes is gone again
    // afterwards.
    EXPECT_EQ(after_drawing, before_drawing);
    EXPECT_GT(combo.drawn, 0);
    ASSERT_GT(picture.width, 0);
    constexpr int caption = 18;
    // x and y point 4 pixels into the combo's face, inside the swatch and past its frame at +2. y
    // also adds the 18-pixel caption.
    int x = where.left + combo.face.left + 4, y = caption + where.top + combo.face.top + 4;
    EXPECT_EQ(picture.pixels[static_cast<std::size_t>(y) * picture.width + x], c.swatch);
    // The swatch's frame is drawn with the black stock brush.
    EXPECT_EQ(picture.pixels[static_cast<std::size_t>(y - 2) * picture.width + x], 0x000000u);
  }
  // Once both cases' palettes and windows are gone, no GDI object is left alive.
  EXPECT_EQ(gdi_live_objects().total(), 0u);
}

TEST_F(GuiDrawing, DisplaySwitchAndLiveObjects) {
  PALETTEENTRY entries[256];
  HDC screen = CreateCompatibleDC(nullptr);
  // The default true-colour display has no system palette, so 0 entries come back; palette_256
  // gives 256.
  EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 256, entries), 0u);
  set_display(Display::palette_256);
  EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 256, entries), 256u);
  EXPECT_EQ(entries[255].peRed, 255);
  EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, RC_PALETTE);
  HBRUSH leaked = CreateSolidBrush(0x123456);
  EXPECT_EQ(gdi_live_objects(), (GdiCounts{1, 0, 0, 1}));
  // A stock object cannot be deleted, and a brush already deleted fails a second time.
  EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_BRUSH)));
  EXPECT_TRUE(DeleteObject(leaked));
  EXPECT_FALSE(DeleteObject(leaked));
  SIZE size{};
  EXPECT_TRUE(GetTextExtentPoint32W(screen, u"Hi!", 3, &size));
  EXPECT_EQ(size.cx, 12);  // proportional: each glyph's columns and one column of space
  EXPECT_EQ(size.cy, 13);
  EXPECT_TRUE(DeleteDC(screen));
  EXPECT_EQ(gdi_live_objects().total(), 0u);
}

// Pictures and text dumps of the driver's dialogs, written into the build folder.
TEST_F(GuiDrawing, PicturesOfTheDriversDialogs) {
  const std::string variant = "zarvo_qa100_en11_32_10";
  HMODULE plugin = LoadLibraryW(test_support::wide(test_support::driver_plugin(variant)).c_str());
  ASSERT_NE(plugin, nullptr);
  HMODULE companion = LoadLibraryW(
      test_support::wide(test_support::driver_folder(variant) / (variant + "Res.dll")).c_str());
  ASSERT_NE(companion, nullptr);
  struct Picture_ {
    HMODULE module;
    UINT id;
    int width, height;
  };
  // The expected client sizes in pixels of Custom Properties (101), Paper Config (133) and spool
  // status dialog 112.
  const Picture_ pictures[] = {{plugin, 101, 483, 442}, {plugin, 133, 450, 326}, {companion, 112, 430, 147}};
  auto folder = test_support::build_path("gui-pictures");
  std::filesystem::create_directories(folder);
  for (const auto& p : pictures) {
    HWND dialog = CreateDialogParamW(p.module, MAKEINTRESOURCEW(p.id), host, nullptr, 0);
    ASSERT_NE(dialog, nullptr) << p.id;
    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, p.width);
    EXPECT_EQ(client.bottom, p.height);
    Picture picture = render_window(dialog);
    std::string name = "dialog_" + std::to_string(p.id);
    std::string error;
    EXPECT_TRUE(pngwrite::write_png((folder / (name + ".png")).string(), picture.width, picture.height, picture.pixels, &error))
        << error;
    test_support::write_file(folder / (name + ".txt"), dump_window(dialog));
    // More than 1000 bytes rules out an empty or header-only file.
    EXPECT_GT(std::filesystem::file_size(folder / (name + ".png")), 1000u);
    DestroyWindow(dialog);
  }
  EXPECT_EQ(gdi_live_objects().total(), 0u);
  FreeLibrary(companion);
  FreeLibrary(plugin);
  EXPECT_EQ(loaded_module_count(), 1u);  // the sample library of the fixture
}

}  // namespace
}  // namespace gui_test
