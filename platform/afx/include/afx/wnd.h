// The framework's windows: CWnd, CDialog, the control classes, message-map entries and the data
// exchange. Included by afx/afxwin.h.
#pragma once
#include <type_traits>

#include "afx/afxwin.h"
#include "afx/gdi.h"
#include "afx/string.h"

class CDataExchange;
struct CCreateContext;

// Message-map entries. Each builds a thunk for the member function with the signature its message
// needs; a handler of another signature does not compile.
namespace afx::detail {
template <typename T>
struct member_class;
template <typename C, typename F>
struct member_class<F C::*> {
  using type = C;
};
template <auto F>
BOOL command_thunk(CCmdTarget* target, WPARAM, LPARAM, LRESULT*) {
  using C = typename member_class<decltype(F)>::type;
  (static_cast<C*>(target)->*F)();
  return TRUE;
}
template <auto F>
BOOL notify_thunk(CCmdTarget* target, WPARAM, LPARAM lparam, LRESULT* result) {
  using C = typename member_class<decltype(F)>::type;
  (static_cast<C*>(target)->*F)(reinterpret_cast<NMHDR*>(lparam), result);
  return TRUE;
}
template <auto F>
BOOL help_info_thunk(CCmdTarget* target, WPARAM, LPARAM lparam, LRESULT* result) {
  using C = typename member_class<decltype(F)>::type;
  *result = (static_cast<C*>(target)->*F)(reinterpret_cast<HELPINFO*>(lparam));
  return TRUE;
}
}  // namespace afx::detail

#define ON_CONTROL(code, id, memberFxn)                                                     \
  {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),      \
   &afx::detail::command_thunk<static_cast<void (ThisClass::*)()>(&ThisClass::memberFxn)>},
#define ON_COMMAND(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_NOTIFY(code, id, memberFxn)                                                      \
  {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),       \
   &afx::detail::notify_thunk<static_cast<void (ThisClass::*)(NMHDR*, LRESULT*)>(&ThisClass::memberFxn)>},
#define ON_WM_HELPINFO() \
  {WM_HELP, 0, 0, 0, &afx::detail::help_info_thunk<static_cast<BOOL (ThisClass::*)(HELPINFO*)>(&ThisClass::OnHelpInfo)>},

class CWnd : public CCmdTarget {
 public:
  CWnd() = default;
  ~CWnd() override;  // detaches; the window itself is left alone
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }  // NOLINT

  // The object attached to a window, or a temporary one made for it (freed by the framework).
  static CWnd* FromHandle(HWND window);
  static CWnd* FromHandlePermanent(HWND window);
  BOOL Attach(HWND window);
  HWND Detach();
  BOOL SubclassWindow(HWND window);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);

  CWnd* GetDlgItem(int id) const;
  CWnd* GetParent() const;
  int GetDlgCtrlID() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  void SetWindowText(LPCWSTR text);
  int GetWindowText(LPWSTR buffer, int count) const;
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;
  void SetDlgItemText(int id, LPCWSTR text);
  int GetDlgItemText(int id, CString& text) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  LRESULT SendMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const;
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const;
  CWnd* SetFocus();
  void GetClientRect(LPRECT rect) const;
  void Invalidate(BOOL erase = TRUE);
  void UpdateWindow();
  CDC* GetDC();
  int ReleaseDC(CDC* dc);
  int MessageBox(LPCWSTR text, LPCWSTR caption = nullptr, UINT type = MB_OK);
  // Runs the data exchange; FALSE when a check failed (the user has been told).
  BOOL UpdateData(BOOL save_and_validate = TRUE);

  virtual BOOL DestroyWindow();
  virtual BOOL PreCreateWindow(CREATESTRUCTW& cs);
  virtual BOOL Create(LPCWSTR class_name, LPCWSTR window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                      CCreateContext* context = nullptr);
  virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  // Finds the handler in the message map; TRUE when one handled the message.
  virtual BOOL OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  // A message the parent passes back to the control it came from (owner drawing).
  virtual BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  virtual void DoDataExchange(CDataExchange* dx);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  const AFX_MSGMAP* GetMessageMap() const override;
};

class CDialog : public CWnd {
 public:
  CDialog() = default;
  explicit CDialog(UINT template_id, CWnd* parent = nullptr);
  // Runs the dialog modally from its template in the current module state's resources; the result
  // of EndDialog, or -1 when the dialog cannot be created.
  virtual INT_PTR DoModal();
  using CWnd::Create;
  // Creates the dialog modeless.
  virtual BOOL Create(UINT template_id, CWnd* parent = nullptr);
  virtual BOOL OnInitDialog();
  void EndDialog(int result);

  UINT m_nIDHelp = 0;
  UINT m_nIDTemplate = 0;
  CWnd* m_pParentWnd = nullptr;

 protected:
  virtual void OnOK();
  virtual void OnCancel();
  DECLARE_MESSAGE_MAP()

  friend INT_PTR AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
};

// The dialog procedure of the framework's dialogs.
INT_PTR AfxDlgProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

class CButton : public CWnd {
 public:
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
};

class CEdit : public CWnd {
 public:
  void SetLimitText(UINT limit) { SendMessage(EM_LIMITTEXT, limit); }
  void SetSel(int start, int end) { SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }
};

class CComboBox : public CWnd {
 public:
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  int AddString(LPCWSTR text);
  int InsertString(int index, LPCWSTR text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetLBText(int index, LPWSTR buffer) const;
  void GetLBText(int index, CString& text) const;
  int GetLBTextLen(int index) const;
  int FindString(int start, LPCWSTR text) const;
  int FindStringExact(int start, LPCWSTR text) const;
  int SelectString(int start, LPCWSTR text);
  BOOL GetDroppedState() const;
  void ShowDropDown(BOOL show = TRUE);
  // Owner drawing: the framework calls these for the items of an owner-drawn combo box.
  virtual void DrawItem(LPDRAWITEMSTRUCT item);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT item);
  BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
};

// The data exchange between a dialog's controls and its members.
class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL save_and_validate);
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // Puts the focus on the last control prepared and ends the exchange as failed.
  [[noreturn]] void Fail();

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  HWND m_hWndLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;
};

void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDV_MaxChars(CDataExchange* dx, const CString& value, int max_chars);
// Sets a window's text only when it differs, so an unchanged control sees no message.
void AfxSetWindowText(HWND window, LPCWSTR text);
