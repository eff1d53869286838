// CWnd and the control classes: handle maps, message dispatch through the message maps, and the
// thin wrappers over the window calls.
#include <map>
#include <memory>

#include "afx/afxwin.h"

namespace afx::detail {

// Maps each attached window handle to the CWnd that owns it. Attach adds entries; Detach,
// FromHandlePermanent and detach_dead_windows remove them. The table does not own the objects.
std::map<HWND, CWnd*>& permanent_windows() {
  static std::map<HWND, CWnd*> table;
  return table;
}
// Holds the wrappers that FromHandle makes for handles with no permanent object. The table owns
// them until drop_temporaries destroys them.
std::map<HWND, std::unique_ptr<CWnd>>& temporary_windows() {
  static std::map<HWND, std::unique_ptr<CWnd>> table;
  return table;
}

void drop_gdi_temporaries();
void forget_dc(HDC dc);

// Frees the temporary objects of windows and drawing handles, as the framework does when idle.
void drop_temporaries() {
  // The handle is cleared before each wrapper is destroyed, so the Detach in its destructor finds
  // nothing to remove.
  for (auto& [h, w] : temporary_windows()) w->m_hWnd = nullptr;
  temporary_windows().clear();
  drop_gdi_temporaries();
}

// Detaches the objects of windows that no longer exist.
void detach_dead_windows() {
  auto& table = permanent_windows();
  // Erasing through the iterator that erase returns keeps the loop valid while entries are
  // removed.
  for (auto it = table.begin(); it != table.end();) {
    if (IsWindow(it->first)) {
      ++it;
      continue;
    }
    it->second->m_hWnd = nullptr;
    it = table.erase(it);
  }
}

}  // namespace afx::detail

using afx::detail::permanent_windows;
using afx::detail::temporary_windows;

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  // The map holds only a terminating entry with a null handler and names CCmdTarget's map as its
  // base.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, entries};
  return &map;
}
const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

CWnd::~CWnd() { Detach(); }

// A stale entry whose window no longer exists is detached and erased during the lookup, so callers
// get nullptr for destroyed windows.
CWnd* CWnd::FromHandlePermanent(HWND window) {
  auto it = permanent_windows().find(window);
  if (it == permanent_windows().end()) return nullptr;
  if (IsWindow(window)) return it->second;
  it->second->m_hWnd = nullptr;  // its window is gone
  permanent_windows().erase(it);
  return nullptr;
}

CWnd* CWnd::FromHandle(HWND window) {
  if (!window) return nullptr;
  if (CWnd* w = FromHandlePermanent(window)) return w;
  // operator[] inserts an empty slot on first use. Repeated calls for the same handle therefore
  // return the same temporary object until drop_temporaries runs.
  auto& slot = temporary_windows()[window];
  if (!slot) {
    slot = std::make_unique<CWnd>();
    slot->m_hWnd = window;
  }
  return slot.get();
}

BOOL CWnd::Attach(HWND window) {
  // Fails when the handle is null, when this object already wraps a window, or when another object
  // owns the handle and its window still exists.
  if (!window || m_hWnd || FromHandlePermanent(window)) return FALSE;
  m_hWnd = window;
  permanent_windows()[window] = this;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND window = m_hWnd;
  if (window) {
    auto it = permanent_windows().find(window);
    // The entry is erased only when it points at this object, so detaching one object cannot
    // unregister another object that owns the same handle.
    if (it != permanent_windows().end() && it->second == this) permanent_windows().erase(it);
  }
  m_hWnd = nullptr;
  return window;
}

BOOL CWnd::SubclassWindow(HWND window) {
  // The control keeps its class's behaviour; the object receives what its parent passes back.
  return Attach(window);
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  // A missing control id makes ::GetDlgItem return null, and Attach then returns FALSE.
  return parent ? SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id))) : FALSE;
}

// The result may be a temporary wrapper that lives only until drop_temporaries. Callers should not
// keep it.
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
void CWnd::SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }
int CWnd::GetWindowText(LPWSTR buffer, int count) const { return ::GetWindowTextW(m_hWnd, buffer, count); }

void CWnd::GetWindowText(CString& text) const {
  // The buffer is sized for the text plus its terminator. ReleaseBuffer is then called to fit the
  // string to what GetWindowTextW wrote.
  int length = ::GetWindowTextLengthW(m_hWnd);
  ::GetWindowTextW(m_hWnd, text.GetBufferSetLength(length + 1), length + 1);
  text.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
void CWnd::SetDlgItemText(int id, LPCWSTR text) { ::SetDlgItemTextW(m_hWnd, id, text); }

int CWnd::GetDlgItemText(int id, CString& text) const {
  // Text is emptied first, so a missing item returns 0 with an empty string.
  text.Empty();
  if (CWnd* item = GetDlgItem(id)) item->GetWindowText(text);
  return text.GetLength();
}

void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
LRESULT CWnd::SendMessage(UINT message, WPARAM wparam, LPARAM lparam) const {
  return ::SendMessageW(m_hWnd, message, wparam, lparam);
}
LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wparam, LPARAM lparam) const {
  return ::SendDlgItemMessageW(m_hWnd, id, message, wparam, lparam);
}
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }

int CWnd::ReleaseDC(CDC* dc) {
  if (!dc) return 0;
  HDC handle = dc->m_hDC;
  // forget_dc receives the handle before the handle goes back to the system.
  afx::detail::forget_dc(handle);
  return ::ReleaseDC(m_hWnd, handle);
}

int CWnd::MessageBox(LPCWSTR text, LPCWSTR caption, UINT type) {
  // With no caption, the application's m_pszAppName is used, or null when there is no application
  // object.
  if (!caption) caption = AfxGetApp() ? AfxGetApp()->m_pszAppName : nullptr;
  return zwin::show_message_box(m_hWnd, text, caption, type, 0);
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  BOOL done = ::DestroyWindow(m_hWnd);
  // Destroying a window also destroys its child windows. One sweep then detaches every permanent
  // entry whose window is gone, including this one.
  afx::detail::detach_dead_windows();
  return done;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTW&) { return TRUE; }

BOOL CWnd::Create(LPCWSTR class_name, LPCWSTR window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  CCreateContext*) {
  // The arguments are gathered into a CREATESTRUCTW so that PreCreateWindow overrides can change
  // them before creation. The control id travels in hMenu. For a RECT of {10, 20, 110, 70}, cx is
  // 100 and cy is 50.
  CREATESTRUCTW cs{};
  cs.lpszClass = class_name;
  cs.lpszName = window_name;
  cs.style = static_cast<LONG>(style);
  cs.x = rect.left;
  cs.y = rect.top;
  cs.cx = rect.right - rect.left;
  cs.cy = rect.bottom - rect.top;
  cs.hwndParent = parent ? parent->m_hWnd : nullptr;
  cs.hMenu = reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id));
  cs.hInstance = AfxGetInstanceHandle();
  // A FALSE from PreCreateWindow cancels creation, and no window is made.
  if (!PreCreateWindow(cs)) return FALSE;
  HWND window = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                  cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, nullptr);
  return window ? Attach(window) : FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  // When no message-map entry handles the message, DefWindowProcW runs, and its return value
  // becomes the result.
  if (!OnWndMsg(message, wparam, lparam, &result)) result = ::DefWindowProcW(m_hWnd, message, wparam, lparam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  const AFX_MSGMAP_ENTRY* entry = nullptr;
  switch (message) {
    case WM_COMMAND:
      // The notification code is taken from the high word of wparam and the control id from the
      // low word. For example, wparam 0x00010064 looks up code 1 for id 100.
      entry = FindMessageEntry(WM_COMMAND, HIWORD(static_cast<DWORD>(wparam)), LOWORD(static_cast<DWORD>(wparam)));
      break;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lparam);
      // A null NMHDR pointer leaves entry null, so the message is reported unhandled.
      if (header) entry = FindMessageEntry(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom));
      break;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
      // Owner-draw messages are reflected to the child control's object instead of being looked up
      // in this window's map. Only children with a permanent object take part.
      CWnd* child = item ? FromHandlePermanent(item->hwndItem) : nullptr;
      return child ? child->OnChildNotify(message, wparam, lparam, result) : FALSE;
    }
    case WM_MEASUREITEM: {
      // WM_MEASUREITEM carries the control id in wparam, so the child is found as the dialog item
      // with that id.
      CWnd* child = FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(wparam)));
      return child ? child->OnChildNotify(message, wparam, lparam, result) : FALSE;
    }
    default:
      entry = FindMessageEntry(message, 0, 0);
      break;
  }
  // The handler decides whether the message counts as handled. With no entry the result is FALSE,
  // and WindowProc falls back to the default procedure.
  return entry ? entry->pfn(this, wparam, lparam, result) : FALSE;
}

// By default a child does not handle reflected messages, so the parent's WindowProc runs the
// default procedure for them.
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

void CWnd::DoDataExchange(CDataExchange*) {}

// ---------------------------------------------------------------------------------------------
int CComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
int CComboBox::SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
DWORD_PTR CComboBox::GetItemData(int index) const {
  return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
}
int CComboBox::SetItemData(int index, DWORD_PTR data) {
  return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
int CComboBox::AddString(LPCWSTR text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
int CComboBox::InsertString(int index, LPCWSTR text) {
  return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}
int CComboBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetLBText(int index, LPWSTR buffer) const {
  return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
}
void CComboBox::GetLBText(int index, CString& text) const {
  int length = GetLBTextLen(index);
  // A negative length, as for an invalid index, leaves text empty. Otherwise the buffer gets room
  // for the terminator that CB_GETLBTEXT writes, and ReleaseBuffer fits the string to it.
  if (length < 0) {
    text.Empty();
    return;
  }
  GetLBText(index, text.GetBufferSetLength(length + 1));
  text.ReleaseBuffer();
}
int CComboBox::GetLBTextLen(int index) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index))); }
int CComboBox::FindString(int start, LPCWSTR text) const {
  return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
}
int CComboBox::FindStringExact(int start, LPCWSTR text) const {
  return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
}
int CComboBox::SelectString(int start, LPCWSTR text) {
  return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
}
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
void CComboBox::ShowDropDown(BOOL show) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(show)); }
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM, LPARAM lparam, LRESULT* result) {
  // Handles only the owner-draw messages that the parent's OnWndMsg reflects, and stores TRUE in
  // result so the parent reports them as processed. Any other message is left unhandled.
  if (message == WM_DRAWITEM) DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lparam));
  else if (message == WM_MEASUREITEM) MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lparam));
  else return FALSE;
  if (result) *result = TRUE;
  return TRUE;
}
