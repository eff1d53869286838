// GDI: objects with live counts, device contexts on window pictures and memory bitmaps, palettes
// with a palette-display switch, and text in the built-in font.
#include "win/gdi.h"

#include <algorithm>
#include <utility>
#include <array>
#include <map>
#include <memory>

#include "win/control.h"
#include "window.h"

namespace zwin::detail {
namespace {

// One record for all three object kinds; only the field of its type matters: color for a brush,
// entries for a palette, pixels for a bitmap. DeleteObject refuses an object while selections is
// above zero.
struct GdiObject {
  enum class Type { brush, palette, bitmap } type;
  bool stock = false;
  COLORREF color = 0;
  std::vector<PALETTEENTRY> entries;
  Surface pixels;
  int selections = 0;  // device contexts it is selected into
};

// A device context with memory false draws on a window picture; one with memory true draws into
// the bitmap in its bitmap slot, or into own_bitmap while that slot is null.
struct Dc {
  HWND window = nullptr;  // window device contexts
  bool memory = false;
  HGDIOBJ bitmap = nullptr;  // memory device contexts
  // This bitmap is not in the object table, so it has no handle of its own, cannot be deleted and
  // is not counted by gdi_live_objects; it is destroyed with the device context.
  GdiObject own_bitmap;      // the 1 x 1 bitmap a memory device context starts with
  HGDIOBJ brush = nullptr;
  HGDIOBJ palette = nullptr;
  COLORREF text = 0x000000;
  COLORREF background = 0xFFFFFF;
};

// The table owns every created object; a handle is live exactly while it is a key here, and
// erasing it destroys the object.
std::map<HGDIOBJ, std::unique_ptr<GdiObject>>& objects() {
  static std::map<HGDIOBJ, std::unique_ptr<GdiObject>> table;
  return table;
}
std::map<HDC, std::unique_ptr<Dc>>& dcs() {
  static std::map<HDC, std::unique_ptr<Dc>> table;
  return table;
}
// The counters only grow and reset_gdi leaves them alone, so a deleted or reset handle is never
// issued again; the two bases keep object and device context handles apart in ordinary use.
std::uintptr_t next_object = 0x20000;
std::uintptr_t next_dc = 0x30000;
// Read by resolve, GetDeviceCaps, GetSystemPaletteEntries and RealizePalette; changed by
// set_display and put back to true colour by reset_gdi.
zwin::control::Display display = zwin::control::Display::true_colour;

HGDIOBJ add_object(std::unique_ptr<GdiObject> object) {
  auto handle = reinterpret_cast<HGDIOBJ>(next_object);
  next_object += 4;
  objects()[handle] = std::move(object);
  return handle;
}

// Gives null for a null, unknown or deleted handle; every entry point below checks its handles
// through this lookup.
GdiObject* object_of(HGDIOBJ handle) {
  auto it = objects().find(handle);
  return it == objects().end() ? nullptr : it->second.get();
}

Dc* dc_of(HDC handle) {
  auto it = dcs().find(handle);
  return it == dcs().end() ? nullptr : it->second.get();
}

// The twenty static colours of a palette display: the first ten and the last ten entries.
constexpr std::array<COLORREF, 20> kStaticColours = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0, 0xC0DCC0, 0xF0CAA6,
    0xF0FBFF, 0xA4A0A0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// The flags byte of the entry is 0, and colour_of drops it again, so an entry round-trips only its
// red, green and blue.
PALETTEENTRY entry_of(COLORREF c) { return PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0}; }
COLORREF colour_of(const PALETTEENTRY& e) { return RGB(e.peRed, e.peGreen, e.peBlue); }

constexpr int kDefaultBitmap = 21;

// Each stock object is made once and its handle cached; when the cached handle is no longer live
// (after reset_gdi cleared the table) a fresh object replaces it. Any index other than the bitmap
// and the palette makes a brush: black for BLACK_BRUSH and white otherwise.
HGDIOBJ stock(int index) {
  static std::map<int, HGDIOBJ> made;
  auto it = made.find(index);
  if (it != made.end() && object_of(it->second)) return it->second;
  auto object = std::make_unique<GdiObject>();
  object->stock = true;
  if (index == kDefaultBitmap) {
    object->type = GdiObject::Type::bitmap;
    object->pixels = Surface{1, 1, {0}};
  } else if (index == DEFAULT_PALETTE) {
    object->type = GdiObject::Type::palette;
    for (COLORREF c : kStaticColours) object->entries.push_back(entry_of(c));
  } else {
    object->type = GdiObject::Type::brush;
    object->color = index == BLACK_BRUSH ? 0x000000 : 0xFFFFFF;
  }
  return made[index] = add_object(std::move(object));
}

// A colour as the device shows it: palette-relative and index colours go through the palette
// selected into the device context.
COLORREF resolve(const Dc& dc, COLORREF c) {
  // The top byte of a colour picks the rule: 1 takes the low 16 bits as an index into the selected
  // palette, giving 0 when it is out of range or no palette is live; 2 snaps to the nearest
  // palette entry, but only on a 256-colour display; any other top byte, or 2 on true colour, just
  // drops that byte.
  BYTE kind = static_cast<BYTE>(c >> 24);
  const GdiObject* palette = object_of(dc.palette);
  if (kind == 1) {
    std::size_t index = c & 0xFFFF;
    return palette && index < palette->entries.size() ? colour_of(palette->entries[index]) : 0;
  }
  c &= 0xFFFFFF;
  if (kind != 2 || display != zwin::control::Display::palette_256 || !palette || palette->entries.empty()) return c;
  auto distance = [c](const PALETTEENTRY& e) {
    int dr = e.peRed - GetRValue(c), dg = e.peGreen - GetGValue(c), db = e.peBlue - GetBValue(c);
    return dr * dr + dg * dg + db * db;
  };
  // Nearest is by squared RGB distance, and min_element keeps the first of equal distances. With
  // the default palette on a 256-colour display, 0x020505FA (red 250, green 5, blue 5) is 75 from
  // 0x0000FF, which is the result.
  auto best = std::min_element(palette->entries.begin(), palette->entries.end(),
                               [&](const PALETTEENTRY& a, const PALETTEENTRY& b) { return distance(a) < distance(b); });
  return colour_of(*best);
}

// Where a device context draws: a surface, the origin of the drawing on it and the clip.
struct Target {
  // Stays null when a window device context's window is not found, and then nothing is drawn or
  // read.
  Surface* surface = nullptr;
  int x = 0, y = 0;
  RECT clip{};
};

// A memory device context draws at origin 0,0 clipped to its whole bitmap. A window device context
// draws on its top-level window's picture, offset by the window's rectangle within it, with the
// clip being that rectangle cut to the picture's bounds; a rectangle off the picture leaves an
// empty clip.
Target target_of(Dc& dc) {
  Target t;
  if (dc.memory) {
    GdiObject* bitmap = object_of(dc.bitmap);
    t.surface = bitmap ? &bitmap->pixels : &dc.own_bitmap.pixels;
    t.clip = RECT{0, 0, t.surface->width, t.surface->height};
    return t;
  }
  Window* w = find(dc.window);
  if (!w) return t;
  t.surface = &surface_for(*top_level_of(*w));
  RECT r = w->parent ? rect_in_top(*w) : RECT{0, 0, width_of(*w), height_of(*w)};
  t.x = r.left;
  t.y = r.top;
  t.clip = RECT{std::max<LONG>(0, r.left), std::max<LONG>(0, r.top), std::min<LONG>(r.right, t.surface->width),
                std::min<LONG>(r.bottom, t.surface->height)};
  return t;
}

// Calls f for each pixel of r that survives the clips, passing the pixel and its point in device
// context coordinates. For a child at 10,20 in its top window, r = {0,0,5,5} visits picture
// columns 10 to 14 and rows 20 to 24, and f sees x and y 0 to 4. Right and bottom are exclusive,
// and an empty or inverted rectangle calls f never.
template <typename F>
void for_pixels(Dc& dc, RECT r, const RECT* extra_clip, F&& f) {
  Target t = target_of(dc);
  if (!t.surface) return;
  // The extra clip is in device context coordinates, so it is applied before the shift by the
  // origin.
  if (extra_clip) {
    r.left = std::max(r.left, extra_clip->left);
    r.top = std::max(r.top, extra_clip->top);
    r.right = std::min(r.right, extra_clip->right);
    r.bottom = std::min(r.bottom, extra_clip->bottom);
  }
  LONG left = std::max(r.left + t.x, t.clip.left), right = std::min(r.right + t.x, t.clip.right);
  LONG top = std::max(r.top + t.y, t.clip.top), bottom = std::min(r.bottom + t.y, t.clip.bottom);
  for (LONG y = top; y < bottom; ++y)
    for (LONG x = left; x < right; ++x) f(t.surface->pixels[static_cast<std::size_t>(y) * t.surface->width + x], x - t.x, y - t.y);
}

// The built-in font: 5 x 7 glyphs of the printable ASCII characters, one byte a column, lowest bit
// at the top, drawn 3 pixels down in lines of 13 pixels. A glyph takes the columns it uses and one
// column of space. Most small letters use 4 columns and the capitals 5, as in the proportional
// fonts the dialogs were laid out for, so a text takes no more room here than it did there.
constexpr std::uint8_t kGlyphs[95][5] = {
    {0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x5F, 0x00, 0x00}, {0x00, 0x07, 0x00, 0x07, 0x00},
    {0x14, 0x7F, 0x14, 0x7F, 0x14}, {0x24, 0x2A, 0x7F, 0x2A, 0x12}, {0x23, 0x13, 0x08, 0x64, 0x62},
    {0x36, 0x49, 0x55, 0x22, 0x50}, {0x00, 0x05, 0x03, 0x00, 0x00}, {0x00, 0x1C, 0x22, 0x41, 0x00},
    {0x00, 0x41, 0x22, 0x1C, 0x00}, {0x08, 0x2A, 0x1C, 0x2A, 0x08}, {0x08, 0x08, 0x3E, 0x08, 0x08},
    {0x00, 0x50, 0x30, 0x00, 0x00}, {0x08, 0x08, 0x08, 0x08, 0x08}, {0x00, 0x60, 0x60, 0x00, 0x00},
    {0x20, 0x10, 0x08, 0x04, 0x02}, {0x3E, 0x51, 0x49, 0x45, 0x3E}, {0x00, 0x42, 0x7F, 0x40, 0x00},
    {0x42, 0x61, 0x51, 0x49, 0x46}, {0x21, 0x41, 0x45, 0x4B, 0x31}, {0x18, 0x14, 0x12, 0x7F, 0x10},
    {0x27, 0x45, 0x45, 0x45, 0x39}, {0x3C, 0x4A, 0x49, 0x49, 0x30}, {0x01, 0x71, 0x09, 0x05, 0x03},
    {0x36, 0x49, 0x49, 0x49, 0x36}, {0x06, 0x49, 0x49, 0x29, 0x1E}, {0x00, 0x36, 0x36, 0x00, 0x00},
    {0x00, 0x56, 0x36, 0x00, 0x00}, {0x08, 0x14, 0x22, 0x41, 0x00}, {0x14, 0x14, 0x14, 0x14, 0x14},
    {0x00, 0x41, 0x22, 0x14, 0x08}, {0x02, 0x01, 0x51, 0x09, 0x06}, {0x32, 0x49, 0x79, 0x41, 0x3E},
    {0x7E, 0x11, 0x11, 0x11, 0x7E}, {0x7F, 0x49, 0x49, 0x49, 0x36}, {0x3E, 0x41, 0x41, 0x41, 0x22},
    {0x7F, 0x41, 0x41, 0x22, 0x1C}, {0x7F, 0x49, 0x49, 0x49, 0x41}, {0x7F, 0x09, 0x09, 0x09, 0x01},
    {0x3E, 0x41, 0x49, 0x49, 0x7A}, {0x7F, 0x08, 0x08, 0x08, 0x7F}, {0x00, 0x41, 0x7F, 0x41, 0x00},
    {0x20, 0x40, 0x41, 0x3F, 0x01}, {0x7F, 0x08, 0x14, 0x22, 0x41}, {0x7F, 0x40, 0x40, 0x40, 0x40},
    {0x7F, 0x02, 0x0C, 0x02, 0x7F}, {0x7F, 0x04, 0x08, 0x10, 0x7F}, {0x3E, 0x41, 0x41, 0x41, 0x3E},
    {0x7F, 0x09, 0x09, 0x09, 0x06}, {0x3E, 0x41, 0x51, 0x21, 0x5E}, {0x7F, 0x09, 0x19, 0x29, 0x46},
    {0x46, 0x49, 0x49, 0x49, 0x31}, {0x01, 0x01, 0x7F, 0x01, 0x01}, {0x3F, 0x40, 0x40, 0x40, 0x3F},
    {0x1F, 0x20, 0x40, 0x20, 0x1F}, {0x3F, 0x40, 0x38, 0x40, 0x3F}, {0x63, 0x14, 0x08, 0x14, 0x63},
    {0x07, 0x08, 0x70, 0x08, 0x07}, {0x61, 0x51, 0x49, 0x45, 0x43}, {0x00, 0x7F, 0x41, 0x41, 0x00},
    {0x02, 0x04, 0x08, 0x10, 0x20}, {0x00, 0x41, 0x41, 0x7F, 0x00}, {0x04, 0x02, 0x01, 0x02, 0x04},
    {0x40, 0x40, 0x40, 0x40, 0x40}, {0x00, 0x01, 0x02, 0x04, 0x00}, {0x20, 0x54, 0x54, 0x78, 0x00},
    {0x7F, 0x44, 0x44, 0x38, 0x00}, {0x38, 0x44, 0x44, 0x28, 0x00}, {0x38, 0x44, 0x44, 0x7F, 0x00},
    {0x38, 0x54, 0x54, 0x18, 0x00}, {0x08, 0x7E, 0x09, 0x00, 0x00}, {0x0C, 0x52, 0x52, 0x3E, 0x00},
    {0x7F, 0x04, 0x04, 0x78, 0x00}, {0x00, 0x44, 0x7D, 0x40, 0x00}, {0x20, 0x40, 0x44, 0x3D, 0x00},
    {0x7F, 0x10, 0x28, 0x44, 0x00}, {0x00, 0x41, 0x7F, 0x40, 0x00}, {0x7C, 0x04, 0x18, 0x04, 0x78},
    {0x7C, 0x04, 0x04, 0x78, 0x00}, {0x38, 0x44, 0x44, 0x38, 0x00}, {0x7C, 0x14, 0x14, 0x08, 0x00},
    {0x08, 0x14, 0x14, 0x7C, 0x00}, {0x7C, 0x08, 0x04, 0x04, 0x00}, {0x48, 0x54, 0x54, 0x24, 0x00},
    {0x04, 0x3F, 0x44, 0x00, 0x00}, {0x3C, 0x40, 0x40, 0x7C, 0x00}, {0x1C, 0x20, 0x40, 0x20, 0x1C},
    {0x3C, 0x40, 0x30, 0x40, 0x3C}, {0x44, 0x28, 0x10, 0x28, 0x44}, {0x0C, 0x50, 0x50, 0x3C, 0x00},
    {0x44, 0x64, 0x54, 0x4C, 0x00}, {0x00, 0x08, 0x36, 0x41, 0x00}, {0x00, 0x00, 0x7F, 0x00, 0x00},
    {0x00, 0x41, 0x36, 0x08, 0x00}, {0x02, 0x01, 0x02, 0x04, 0x02},
};
// Glyph row 0 lands 3 pixels below the y a text is drawn at.
constexpr int kGlyphTop = 3;

// The Latin-1 letters drawn as their plain letter (U+00C0 to U+00FF; '?' for the signs among them).
constexpr char kLatin1Letters[] = "AAAAAAACEEEEIIIIDNOOOOO?OUUUUYPsaaaaaaaceeeeiiiidnooooo?ouuuuypy";

// Ideographs, kana, hangul and full-width forms take the room of two characters.
bool wide(char16_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6);
}

// The columns a character draws, without the space after it.
struct Glyph {
  // Eleven columns hold the widest glyph, the box of a wide character.
  std::uint8_t columns[11] = {};
  int count = 0;
};

// A space is two blank columns. A character outside the font becomes a box whose first and last
// columns are full and whose inner columns have only the top and bottom rows. Any other character
// takes its 5-column glyph, mapped through the Latin-1 letters from 0xC0 up, with blank columns
// trimmed from both ends; at least one column is left.
Glyph glyph_of(char16_t c) {
  Glyph g;
  if (c == u' ') {
    g.count = 2;
    return g;
  }
  if (wide(c) || c < 0x20 || (c > 0x7E && c < 0xC0) || c > 0xFF) {
    // Characters outside the font are drawn as a box, a wide one twice as wide.
    g.count = wide(c) ? 11 : 5;
    for (int i = 0; i < g.count; ++i) g.columns[i] = i == 0 || i == g.count - 1 ? 0x7F : 0x41;
    return g;
  }
  // For example U+00E9 reads entry 0xE9 - 0xC0 = 41 of the Latin-1 letters, which is 'e'.
  char16_t plain = c <= 0x7E ? c : static_cast<char16_t>(kLatin1Letters[c - 0xC0]);
  const std::uint8_t* font = kGlyphs[plain - 0x20];
  int first = 0, last = 4;
  while (first < 4 && font[first] == 0) ++first;
  while (last > first && font[last] == 0) --last;
  g.count = last - first + 1;
  for (int i = 0; i < g.count; ++i) g.columns[i] = font[first + i];
  // A small letter with an accent gets a mark in the free top row.
  if (c >= 0xE0 && plain != c) g.columns[g.count / 2] |= 0x01;
  return g;
}

}  // namespace

// Adds each glyph's columns plus its one column of space, the same advance ExtTextOutW uses, so
// the space after the last glyph is counted too. Two spaces give (2 + 1) * 2 = 6; an empty text
// gives 0.
int text_width(const std::u16string& text) {
  int width = 0;
  for (char16_t c : text) width += glyph_of(c).count + 1;
  return width;
}

// The picture is sized to the window only when first made here, with negative sizes clamped to 0,
// and starts in the button face colour; later calls return the same picture.
Surface& surface_for(Window& top) {
  if (!top.surface) {
    top.surface = std::make_unique<Surface>();
    top.surface->width = std::max(0, width_of(top));
    top.surface->height = std::max(0, height_of(top));
    top.surface->pixels.assign(static_cast<std::size_t>(top.surface->width) * top.surface->height, GetSysColor(COLOR_BTNFACE));
  }
  return *top.surface;
}

// The temporary brush is never selected, so the DeleteObject right after it succeeds and no object
// outlives the call.
void fill(HDC dc, RECT r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void draw_frame(HDC dc, RECT r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
}

// The device context's own text colour is put back afterwards, so callers see no change in it.
void draw_text(HDC dc, int x, int y, const std::u16string& text, COLORREF color) {
  COLORREF old = SetTextColor(dc, color);
  ExtTextOutW(dc, x, y, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
  SetTextColor(dc, old);
}

// Clearing the tables destroys every object and device context; stock() notices its stale handles
// and remakes them, while the handle counters and window pictures are left as they are.
void reset_gdi() {
  dcs().clear();
  objects().clear();
  display = zwin::control::Display::true_colour;
}

}  // namespace zwin::detail

using namespace zwin::detail;

HGDIOBJ GetStockObject(int index) {
  // Only these four indices are served; any other index, the internal bitmap index included, gives
  // null.
  if (index != WHITE_BRUSH && index != BLACK_BRUSH && index != NULL_BRUSH && index != DEFAULT_PALETTE) return nullptr;
  return stock(index);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto brush = std::make_unique<GdiObject>();
  brush->type = GdiObject::Type::brush;
  brush->color = color;
  return add_object(std::move(brush));
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  // Only the 0x300 version with at least one entry is accepted; the entries are copied, so the
  // caller's structure can go afterwards.
  if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto object = std::make_unique<GdiObject>();
  object->type = GdiObject::Type::palette;
  object->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return add_object(std::move(object));
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  // The device context is not looked at; each side must be 1 to 16384, and the pixels start as 0.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
  auto object = std::make_unique<GdiObject>();
  object->type = GdiObject::Type::bitmap;
  object->pixels.width = width;
  object->pixels.height = height;
  object->pixels.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  return add_object(std::move(object));
}

BOOL DeleteObject(HGDIOBJ handle) {
  GdiObject* object = object_of(handle);
  // Unknown handles, stock objects and objects still selected into any device context are all
  // refused.
  if (!object || object->stock || object->selections > 0) return FALSE;
  objects().erase(handle);
  return TRUE;
}

namespace {
// Moves one selection count from the slot's old object to the new one, skipping handles that are
// not live, and returns the old handle. When old and new are the same, the decrement and increment
// cancel.
HGDIOBJ exchange(HGDIOBJ& slot, HGDIOBJ object) {
  if (GdiObject* old = object_of(slot)) --old->selections;
  if (GdiObject* now = object_of(object)) ++now->selections;
  return std::exchange(slot, object);
}
}  // namespace

// A brush goes into any device context, a bitmap only into a memory one; palettes go through
// SelectPalette, so this returns null for them as for every refused case.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ handle) {
  Dc* d = dc_of(dc);
  GdiObject* object = object_of(handle);
  if (!d || !object) return nullptr;
  if (object->type == GdiObject::Type::brush) return exchange(d->brush, handle);
  if (object->type == GdiObject::Type::bitmap && d->memory) {
    // The device context's own 1 x 1 bitmap goes by the handle of the stock bitmap.
    HGDIOBJ own = stock(kDefaultBitmap);
    // Storing null for the stock bitmap handle falls back to own_bitmap; a null old slot is
    // reported as that stock handle, so selecting back what was returned restores the own bitmap.
    HGDIOBJ old = exchange(d->bitmap, handle == own ? nullptr : handle);
    return old ? old : own;
  }
  return nullptr;
}

// The count is cut to what the palette has from first on: with 20 entries, first 15 and count 10
// it gives 5. With null entries it copies nothing and still returns that count.
UINT GetPaletteEntries(HPALETTE palette, UINT first, UINT count, PALETTEENTRY* entries) {
  GdiObject* p = object_of(palette);
  if (!p || p->type != GdiObject::Type::palette || first >= p->entries.size()) return 0;
  UINT n = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - first);
  if (entries) std::copy_n(p->entries.begin() + first, n, entries);
  return n;
}

namespace {
// A new device context starts with the default palette and the white brush set directly into its
// slots.
HDC add_dc(std::unique_ptr<Dc> dc) {
  auto handle = reinterpret_cast<HDC>(next_dc);
  next_dc += 4;
  dc->palette = stock(DEFAULT_PALETTE);
  dc->brush = stock(WHITE_BRUSH);
  dcs()[handle] = std::move(dc);
  return handle;
}
// Emptying each slot through exchange drops the selection counts, so the objects that were
// selected can be deleted afterwards.
void release_dc(HDC handle) {
  Dc* d = dc_of(handle);
  if (!d) return;
  HGDIOBJ none = nullptr;
  exchange(d->brush, none);
  exchange(d->palette, none);
  exchange(d->bitmap, none);
  dcs().erase(handle);
}
}  // namespace

// A null window is accepted; a non-null one must be known. Each call makes a new device context.
HDC GetDC(HWND window) {
  if (window && !find(window)) return nullptr;
  auto dc = std::make_unique<Dc>();
  dc->window = window;
  return add_dc(std::move(dc));
}

int ReleaseDC(HWND, HDC dc) {
  Dc* d = dc_of(dc);
  // Memory device contexts are refused here; DeleteDC ends them.
  if (!d || d->memory) return 0;
  release_dc(dc);
  return 1;
}

HDC CreateCompatibleDC(HDC dc) {
  // The source device context is only checked for existence, and null is accepted; the new context
  // starts with its own 1 x 1 bitmap of colour 0.
  if (dc && !dc_of(dc)) return nullptr;
  auto memory = std::make_unique<Dc>();
  memory->memory = true;
  memory->own_bitmap.type = GdiObject::Type::bitmap;
  memory->own_bitmap.pixels = Surface{1, 1, {0}};
  return add_dc(std::move(memory));
}

BOOL DeleteDC(HDC dc) {
  if (!dc_of(dc)) return FALSE;
  release_dc(dc);
  return TRUE;
}

// A 256-colour display reports 8 bits, RC_PALETTE and 256 palette entries; true colour reports 32
// bits and no palette. Any other index gives 0.
int GetDeviceCaps(HDC dc, int index) {
  if (!dc_of(dc)) return 0;
  bool palette = display == zwin::control::Display::palette_256;
  switch (index) {
    case BITSPIXEL: return palette ? 8 : 32;
    case RASTERCAPS: return palette ? RC_PALETTE : 0;
    case SIZEPALETTE: return palette ? 256 : 0;
    default: return 0;
  }
}

// The system palette has 256 entries: the first ten and last ten static colours at both ends,
// black between. First 240 with count 20 gives 16 entries, indexes 246 to 255 taking static
// colours 10 to 19.
UINT GetSystemPaletteEntries(HDC dc, UINT first, UINT count, PALETTEENTRY* entries) {
  if (!dc_of(dc) || display != zwin::control::Display::palette_256 || first >= 256) return 0;
  UINT n = std::min<UINT>(count, 256 - first);
  for (UINT i = 0; entries && i < n; ++i) {
    UINT index = first + i;
    COLORREF c = index < 10 ? kStaticColours[index] : index >= 246 ? kStaticColours[index - 236] : 0;
    entries[i] = entry_of(c);
  }
  return n;
}

// The third argument is ignored; the previous palette handle is returned, the default palette for
// a fresh device context.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
  Dc* d = dc_of(dc);
  GdiObject* p = object_of(palette);
  if (!d || !p || p->type != GdiObject::Type::palette) return nullptr;
  return exchange(d->palette, palette);
}

// Maps nothing; it only reports the selected palette's entry count, and only on a 256-colour
// display.
UINT RealizePalette(HDC dc) {
  Dc* d = dc_of(dc);
  if (!d || display != zwin::control::Display::palette_256) return 0;
  GdiObject* p = object_of(d->palette);
  return p ? static_cast<UINT>(p->entries.size()) : 0;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  Dc* d = dc_of(dc);
  return d ? std::exchange(d->text, color) : CLR_INVALID;
}

// The background colour is used only by ExtTextOutW with ETO_OPAQUE.
COLORREF SetBkColor(HDC dc, COLORREF color) {
  Dc* d = dc_of(dc);
  return d ? std::exchange(d->background, color) : CLR_INVALID;
}

// Reads the stored colour as it is; outside the clip or for an unknown device context the result
// is CLR_INVALID.
COLORREF GetPixel(HDC dc, int x, int y) {
  Dc* d = dc_of(dc);
  COLORREF found = CLR_INVALID;
  if (d) for_pixels(*d, RECT{x, y, x + 1, y + 1}, nullptr, [&](COLORREF& p, int, int) { found = p; });
  return found;
}

// The colour is resolved before writing, so the return is what was stored, or CLR_INVALID when the
// point lies outside the clip.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  Dc* d = dc_of(dc);
  if (!d) return CLR_INVALID;
  COLORREF c = resolve(*d, color);
  COLORREF set = CLR_INVALID;
  for_pixels(*d, RECT{x, y, x + 1, y + 1}, nullptr, [&](COLORREF& p, int, int) { set = p = c; });
  return set;
}

// Fills with the brush passed, which need not be selected; the selected brush plays no part.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  Dc* d = dc_of(dc);
  GdiObject* b = object_of(brush);
  if (!d || !rect || !b || b->type != GdiObject::Type::brush) return 0;
  COLORREF c = resolve(*d, b->color);
  for_pixels(*d, *rect, nullptr, [c](COLORREF& p, int, int) { p = c; });
  return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  Dc* d = dc_of(dc);
  GdiObject* b = object_of(brush);
  if (!d || !rect || !b || b->type != GdiObject::Type::brush) return 0;
  COLORREF c = resolve(*d, b->color);
  const RECT& r = *rect;
  // Every pixel of the rectangle is visited but only its one-pixel border is written; border
  // pixels cut away by the clip are lost, so no edge is drawn at the clip line.
  for_pixels(*d, r, nullptr, [&](COLORREF& p, int x, int y) {
    if (x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1) p = c;
  });
  return 1;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  Dc* d = dc_of(dc);
  if (!d || !rect) return FALSE;
  const RECT& r = *rect;
  for_pixels(*d, r, nullptr, [&](COLORREF& p, int x, int y) {
    bool edge = x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1;
    // Inverting every other border pixel by XOR, chosen by the parity of x + y, means drawing the
    // same rectangle twice restores it.
    if (edge && (x + y) % 2 == 0) p ^= 0xFFFFFF;
  });
  return TRUE;
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT*) {
  Dc* d = dc_of(dc);
  if (!d) return FALSE;
  // The opaque fill comes before the glyphs and happens even with a null text; without it, pixels
  // between glyph strokes are untouched.
  if ((options & ETO_OPAQUE) && rect) {
    COLORREF bk = resolve(*d, d->background);
    for_pixels(*d, *rect, nullptr, [bk](COLORREF& p, int, int) { p = bk; });
  }
  const RECT* clip = (options & ETO_CLIPPED) ? rect : nullptr;
  COLORREF ink = resolve(*d, d->text);
  int left = x;
  for (UINT i = 0; text && i < count; ++i) {
    Glyph g = glyph_of(text[i]);
    // Each glyph owns a cell one column per glyph column wide and 8 rows tall, so px - left stays
    // within the glyph's columns.
    RECT cell{left, y + kGlyphTop, left + g.count, y + kGlyphTop + 8};
    for_pixels(*d, cell, clip, [&](COLORREF& p, int px, int py) {
      // Row py - y - kGlyphTop of the cell is tested as that bit of the column byte, lowest bit at
      // the top.
      if (g.columns[px - left] & (1u << (py - y - kGlyphTop))) p = ink;
    });
    left += g.count + 1;
  }
  return TRUE;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
  // A negative count draws nothing rather than reading to a terminating zero.
  return ExtTextOutW(dc, x, y, 0, nullptr, text, count < 0 ? 0 : static_cast<UINT>(count), nullptr);
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
  if (!dc_of(dc) || !size || count < 0 || (!text && count > 0)) return FALSE;
  *size = SIZE{text_width(std::u16string(text ? text : u"", static_cast<std::size_t>(count))), kLineHeight};
  return TRUE;
}

namespace zwin::control {

// Affects colours resolved from now on; pixels already drawn keep their values.
void set_display(Display d) { zwin::detail::display = d; }

// Counts only non-stock objects in the table, so memory device contexts' own bitmaps are never
// included; every live device context, window or memory, is counted.
GdiCounts gdi_live_objects() {
  GdiCounts counts;
  for (const auto& [h, o] : objects()) {
    if (o->stock) continue;
    if (o->type == GdiObject::Type::brush) ++counts.brushes;
    if (o->type == GdiObject::Type::palette) ++counts.palettes;
    if (o->type == GdiObject::Type::bitmap) ++counts.bitmaps;
  }
  counts.device_contexts = dcs().size();
  return counts;
}

}  // namespace zwin::control
