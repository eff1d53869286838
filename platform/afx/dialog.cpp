// CDialog: modal and modeless dialogs from templates, and the data exchange.
#include <stdexcept>
#include <string>

#include "afx/afxwin.h"

namespace afx::detail {
void drop_temporaries();
void detach_dead_windows();

// Ends a data exchange that failed; UpdateData catches it.
struct ExchangeFailed {};

// The framework's own prompts of a failed exchange.
constexpr const WCHAR* kTooManyCharacters = u"Please enter no more than %d characters.";
constexpr const WCHAR* kNotAnInteger = u"Please enter an integer.";
}  // namespace afx::detail

// Sends the IDOK and IDCANCEL commands to OnOK and OnCancel; any other command falls through to
// CWnd's map.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT template_id, CWnd* parent) : m_nIDHelp(template_id), m_nIDTemplate(template_id), m_pParentWnd(parent) {}

// The dialog object arrives in WM_INITDIALOG's lparam, passed by DoModal or Create, and is
// attached there so that later messages find it through FromHandlePermanent. Messages before
// WM_INITDIALOG, or for a window with no object, return FALSE and get the default handling.
INT_PTR AfxDlgProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* dialog = reinterpret_cast<CDialog*>(lparam);
    if (!dialog) return TRUE;
    dialog->Attach(window);
    return dialog->OnInitDialog();
  }
  CWnd* target = CWnd::FromHandlePermanent(window);
  if (!target) return FALSE;
  LRESULT result = 0;
  BOOL handled = target->OnWndMsg(message, wparam, lparam, &result);
  // WM_DESTROY is still offered to the handlers first, and FALSE is returned whatever they did.
  if (message == WM_DESTROY) {
    // The dialog's object lets go of it; the objects of its controls let go when the framework
    // next finds their windows gone.
    target->Detach();
    return FALSE;
  }
  if (!handled) return FALSE;
  // A dialog procedure returns a message's result through DWLP_MSGRESULT; the TRUE returned only
  // says the message was handled.
  SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
  return TRUE;
}

INT_PTR CDialog::DoModal() {
  // With no parent object, the active window becomes the owner.
  HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : GetActiveWindow();
  // The owner is disabled before the dialog is made, so it is disabled already in OnInitDialog.
  bool enable_parent = parent && ::IsWindowEnabled(parent) && !::EnableWindow(parent, FALSE);
  // Runs on every way out of DoModal, including an exception thrown from a handler. The owner is
  // enabled again only when this call disabled it: EnableWindow returning zero means it was
  // enabled before.
  struct Tidy {
    CDialog* dialog;
    HWND parent;
    bool enable_parent;
    ~Tidy() {
      if (enable_parent) ::EnableWindow(parent, TRUE);
      dialog->Detach();
      afx::detail::detach_dead_windows();
      afx::detail::drop_temporaries();
    }
  } tidy{this, parent, enable_parent};
  // Returns only after EndDialog has run, with the value passed to it.
  return DialogBoxParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nIDTemplate), parent, AfxDlgProc,
                         reinterpret_cast<LPARAM>(this));
}

// A modeless dialog returns at once; its object must outlive the window, and it is let go only in
// WM_DESTROY.
BOOL CDialog::Create(UINT template_id, CWnd* parent) {
  m_nIDTemplate = template_id;
  m_pParentWnd = parent;
  HWND window = CreateDialogParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(template_id), parent ? parent->m_hWnd : nullptr,
                                   AfxDlgProc, reinterpret_cast<LPARAM>(this));
  return window ? TRUE : FALSE;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// With TRUE, the controls' values are read into the members and checked; with FALSE, the members
// are written to the controls. Only ExchangeFailed is caught, so the logic_error from a missing
// control reaches the caller.
BOOL CWnd::UpdateData(BOOL save_and_validate) {
  CDataExchange dx(this, save_and_validate);
  try {
    DoDataExchange(&dx);
  } catch (const afx::detail::ExchangeFailed&) {
    return FALSE;
  }
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
CDataExchange::CDataExchange(CWnd* dialog, BOOL save_and_validate)
    : m_bSaveAndValidate(save_and_validate), m_pDlgWnd(dialog) {}

HWND CDataExchange::PrepareCtrl(int id) {
  HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
  if (!control) {
    // A dialog without the control its exchange names is a fault of the program, not of the user.
    throw std::logic_error("the dialog has no control " + std::to_string(id) + " for its data exchange");
  }
  // Remembers the control just exchanged, which Fail and DDV_MaxChars act on; a DDV call must
  // therefore come right after the DDX call it checks.
  m_hWndLastControl = control;
  m_bEditLastControl = FALSE;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND control = PrepareCtrl(id);
  m_bEditLastControl = TRUE;
  return control;
}

// Focuses the control that failed and, for an edit, selects all its text, then unwinds
// DoDataExchange back to UpdateData.
void CDataExchange::Fail() {
  if (m_hWndLastControl) {
    ::SetFocus(m_hWndLastControl);
    if (m_bEditLastControl) ::SendMessageW(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  throw afx::detail::ExchangeFailed{};
}

void AfxSetWindowText(HWND window, LPCWSTR text) {
  int length = ::GetWindowTextLengthW(window);
  std::u16string now(static_cast<std::size_t>(length) + 1, u'\0');
  ::GetWindowTextW(window, now.data(), length + 1);
  now.resize(static_cast<std::size_t>(length));
  // The text is set only when it differs from the current text; a null text counts as empty.
  if (now != (text ? text : u"")) ::SetWindowTextW(window, text);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessageW(control, BM_GETCHECK, 0, 0));
  } else {
    // 0, 1 and 2 are unchecked, checked and indeterminate.
    if (value < 0 || value > 2) value = 0;  // the framework's guard against a value no box can show
    ::SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // A control that is already attached is left alone, so later exchanges do not subclass it again.
  if (control.m_hWnd) return;
  HWND window = dx->PrepareCtrl(id);
  if (!control.SubclassWindow(window)) throw std::logic_error("control " + std::to_string(id) + " is attached twice");
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    // With an entry selected, that entry's text is read; with none, the edit part's text.
    auto index = ::SendMessageW(control, CB_GETCURSEL, 0, 0);
    if (index != CB_ERR) {
      auto length = ::SendMessageW(control, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
      ::SendMessageW(control, CB_GETLBTEXT, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(value.GetBufferSetLength(static_cast<int>(length) + 1)));
      value.ReleaseBuffer();
    } else {
      CWnd::FromHandle(control)->GetWindowText(value);
    }
    return;
  }
  // Selects the first entry that begins with the text; otherwise sets the edit's text (a drop-down
  // list ignores that).
  if (::SendMessageW(control, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(value))) ==
      CB_ERR)
    AfxSetWindowText(control, value);
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) CWnd::FromHandle(control)->GetWindowText(value);
  else AfxSetWindowText(control, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  HWND control = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    AfxSetWindowText(control, zwin::format(u"%d", value).c_str());
    return;
  }
  CString text;
  CWnd::FromHandle(control)->GetWindowText(text);
  // Spaces and tabs at both ends are dropped, then an optional sign must be followed by at least
  // one digit and nothing else: " -12 " gives -12, while "+", "" and "1a" fail.
  std::u16string t = text.str();
  std::size_t start = t.find_first_not_of(u" \t");
  std::size_t end = t.find_last_not_of(u" \t");
  t = start == std::u16string::npos ? u"" : t.substr(start, end - start + 1);
  std::size_t digits = (!t.empty() && (t[0] == u'-' || t[0] == u'+')) ? 1 : 0;
  bool ok = t.size() > digits;
  for (std::size_t i = digits; ok && i < t.size(); ++i) ok = t[i] >= u'0' && t[i] <= u'9';
  if (!ok) {
    AfxMessageBox(afx::detail::kNotAnInteger, MB_ICONEXCLAMATION);
    dx->Fail();
  }
  value = _wtoi(t.c_str());
}

// When saving, a value that is too long fails the exchange; when loading, the limit goes to the
// last prepared control, as EM_LIMITTEXT for an edit and CB_LIMITTEXT otherwise.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int max_chars) {
  if (dx->m_bSaveAndValidate) {
    if (value.GetLength() > max_chars) {
      AfxMessageBox(zwin::format(afx::detail::kTooManyCharacters, max_chars).c_str(), MB_ICONEXCLAMATION);
      dx->Fail();
    }
    return;
  }
  if (!dx->m_hWndLastControl) return;
  ::SendMessageW(dx->m_hWndLastControl, dx->m_bEditLastControl ? EM_LIMITTEXT : CB_LIMITTEXT,
                 static_cast<WPARAM>(max_chars), 0);
}
