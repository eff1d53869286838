// The framework's drawing classes: device contexts, brushes and palettes over GDI.
#pragma once
#include "win/win32.h"

class CString;

// CSize, CPoint and CRect default to all zeros.
struct CSize : SIZE {
  CSize() : SIZE{0, 0} {}
  CSize(int cx_, int cy_) : SIZE{cx_, cy_} {}
};
struct CPoint : POINT {
  CPoint() : POINT{0, 0} {}
  CPoint(int x_, int y_) : POINT{x_, y_} {}
};
struct CRect : RECT {
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  // Implicit, so any RECT converts to a CRect.
  CRect(const RECT& r) : RECT(r) {}  // NOLINT
  // Width and Height are negative when right or bottom lies before left or top.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  // Lets a CRect be passed wherever a RECT pointer is expected.
  operator LPRECT() { return this; }         // NOLINT
  operator LPCRECT() const { return this; }  // NOLINT
};

// Owns its GDI object: the destructor deletes it.
class CGdiObject {
 public:
  CGdiObject() = default;
  virtual ~CGdiObject();
  // Copies are forbidden, so two objects cannot end up deleting the same handle through a copy.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  BOOL Attach(HGDIOBJ object);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  // Public, and written directly by the FromHandle functions.
  HGDIOBJ m_hObject = nullptr;
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  // If creation fails, m_hObject stays null and the failure is not reported.
  explicit CBrush(COLORREF color);
  BOOL CreateSolidBrush(COLORREF color);
  // A temporary object for a handle; it never deletes the handle.
  static CBrush* FromHandle(HBRUSH brush);
  operator HBRUSH() const { return m_hObject; }  // NOLINT
};

class CPalette : public CGdiObject {
 public:
  BOOL CreatePalette(LPLOGPALETTE palette);
  static CPalette* FromHandle(HPALETTE palette);
  operator HPALETTE() const { return m_hObject; }  // NOLINT
  int GetEntryCount();
};

// Not a CGdiObject: created_ decides ownership, so only contexts it made are deleted.
class CDC {
 public:
  CDC() = default;
  virtual ~CDC();  // deletes a device context it created
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
  // The temporary lives until the framework drops or forgets it, so the pointer must not be kept
  // past that.
  static CDC* FromHandle(HDC dc);
  BOOL Attach(HDC dc);
  HDC Detach();
  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }  // NOLINT

  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();
  CPalette* SelectPalette(CPalette* palette, BOOL force_background);
  UINT RealizePalette();
  CBrush* SelectObject(CBrush* brush);
  COLORREF SetTextColor(COLORREF color);
  COLORREF SetBkColor(COLORREF color);
  CSize GetTextExtent(LPCWSTR text, int count) const;
  CSize GetTextExtent(const CString& text) const;
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCWSTR text, UINT count, LPINT dx);
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, LPINT dx);
  void FillRect(LPCRECT rect, CBrush* brush);
  void FrameRect(LPCRECT rect, CBrush* brush);
  void DrawFocusRect(LPCRECT rect);
  int GetDeviceCaps(int index) const;

  HDC m_hDC = nullptr;

 private:
  // True only after a successful CreateCompatibleDC. Detach and DeleteDC clear it.
  bool created_ = false;
};
