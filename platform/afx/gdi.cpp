// The framework's drawing classes.
#include <map>
#include <memory>
#include <utility>

#include "afx/afxwin.h"

namespace afx::detail {

// Temporary objects for handles the framework did not make; they never delete their handle and
// are freed when the framework drops its temporaries.
struct Temporaries {
  // Each map holds at most one temporary object per handle, reused across FromHandle calls until
  // the framework drops them.
  std::map<HGDIOBJ, std::unique_ptr<CBrush>> brushes;
  std::map<HGDIOBJ, std::unique_ptr<CPalette>> palettes;
  std::map<HDC, std::unique_ptr<CDC>> dcs;
};
Temporaries& temporaries() {
  static Temporaries t;
  return t;
}

// A null handle gives a null pointer and adds nothing to the map. Otherwise the slot's object is
// default-built on first request and the same object is returned afterwards. Callers then store
// the handle in it.
template <typename Map>
auto* temporary_in(Map& map, typename Map::key_type handle) {
  if (!handle) return static_cast<typename Map::mapped_type::pointer>(nullptr);
  auto& slot = map[handle];
  if (!slot) slot = std::make_unique<typename Map::mapped_type::element_type>();
  return slot.get();
}

// Handles are cleared before the objects are destroyed. CGdiObject's destructor then finds nothing
// to delete, and CDC's finds no m_hDC. Any pointer returned by FromHandle is invalid after this.
void drop_gdi_temporaries() {
  auto& t = temporaries();
  for (auto& [h, o] : t.brushes) o->m_hObject = nullptr;
  for (auto& [h, o] : t.palettes) o->m_hObject = nullptr;
  for (auto& [h, o] : t.dcs) o->m_hDC = nullptr;
  t.brushes.clear();
  t.palettes.clear();
  t.dcs.clear();
}

// Drops the temporary for one device context, nulling its handle first so nothing is deleted. An
// unknown handle is ignored.
void forget_dc(HDC dc) {
  auto& dcs = temporaries().dcs;
  auto it = dcs.find(dc);
  if (it == dcs.end()) return;
  it->second->m_hDC = nullptr;
  dcs.erase(it);
}

}  // namespace afx::detail

using afx::detail::temporaries;
using afx::detail::temporary_in;

// Deletes whatever handle is held. Detach first to keep the handle alive.
CGdiObject::~CGdiObject() { DeleteObject(); }

// Overwrites any held handle without deleting it. A null handle is refused and the current one
// kept.
BOOL CGdiObject::Attach(HGDIOBJ object) {
  if (!object) return FALSE;
  m_hObject = object;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() { return std::exchange(m_hObject, nullptr); }

// Detach runs first, so the object is empty even when the system deletion fails.
BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  return ::DeleteObject(Detach());
}

CBrush::CBrush(COLORREF color) { CreateSolidBrush(color); }

BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }

// The handle is stored on every call, so a reused temporary always matches the handle asked for.
CBrush* CBrush::FromHandle(HBRUSH brush) {
  CBrush* b = temporary_in(temporaries().brushes, brush);
  if (b) b->m_hObject = brush;
  return b;
}

BOOL CPalette::CreatePalette(LPLOGPALETTE palette) { return Attach(::CreatePalette(palette)); }

CPalette* CPalette::FromHandle(HPALETTE palette) {
  CPalette* p = temporary_in(temporaries().palettes, palette);
  if (p) p->m_hObject = palette;
  return p;
}

// With no buffer, the system call reports how many entries the palette has instead of copying
// them.
int CPalette::GetEntryCount() { return static_cast<int>(::GetPaletteEntries(m_hObject, 0, 0x10000, nullptr)); }

// Only a context made by CreateCompatibleDC is deleted. Attached or FromHandle contexts are left
// alone.
CDC::~CDC() {
  if (created_ && m_hDC) ::DeleteDC(m_hDC);
}

CDC* CDC::FromHandle(HDC dc) {
  CDC* d = temporary_in(temporaries().dcs, dc);
  if (d) d->m_hDC = dc;
  return d;
}

// created_ is left as it is.
BOOL CDC::Attach(HDC dc) {
  if (!dc) return FALSE;
  m_hDC = dc;
  return TRUE;
}

// Clears created_ so the destructor will not delete the handle just given away.
HDC CDC::Detach() {
  created_ = false;
  return std::exchange(m_hDC, nullptr);
}

// A null dc asks for a context compatible with the screen. Any handle held before is overwritten.
// created_ is true only when creation succeeded.
BOOL CDC::CreateCompatibleDC(CDC* dc) {
  m_hDC = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
  created_ = m_hDC != nullptr;
  return created_;
}

// Deletes the held context whether or not this object created it.
BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  created_ = false;
  return ::DeleteDC(std::exchange(m_hDC, nullptr));
}

// Returns a temporary object for the palette that was selected before, or null when the system
// returns none.
CPalette* CDC::SelectPalette(CPalette* palette, BOOL force_background) {
  return CPalette::FromHandle(::SelectPalette(m_hDC, palette ? palette->m_hObject : nullptr, force_background));
}

UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }

CBrush* CDC::SelectObject(CBrush* brush) {
  return CBrush::FromHandle(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr));
}

COLORREF CDC::SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
COLORREF CDC::SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }

// Starts at zero, so a failed measurement returns a 0 by 0 size.
CSize CDC::GetTextExtent(LPCWSTR text, int count) const {
  SIZE size{0, 0};
  ::GetTextExtentPoint32W(m_hDC, text, count, &size);
  return CSize(size.cx, size.cy);
}

CSize CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCWSTR text, UINT count, LPINT dx) {
  return ::ExtTextOutW(m_hDC, x, y, options, rect, text, count, dx);
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, LPINT dx) {
  return ExtTextOut(x, y, options, rect, text, static_cast<UINT>(text.GetLength()), dx);
}

void CDC::FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, brush ? brush->m_hObject : nullptr); }
void CDC::FrameRect(LPCRECT rect, CBrush* brush) { ::FrameRect(m_hDC, rect, brush ? brush->m_hObject : nullptr); }
void CDC::DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
int CDC::GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }
