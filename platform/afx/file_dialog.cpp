// CFileDialog: recorded, and answered by the scripted user.
#include "afx/afxdlgs.h"
#include "win/control.h"

namespace {
// Every DoModal run appends one record here, in call order. reset_file_dialogs empties the list
// and file_dialogs reads it. The function-local static is built on first use.
std::vector<afx::control::FileDialogRecord>& records() {
  static std::vector<afx::control::FileDialogRecord> list;
  return list;
}
// A null pointer becomes an empty string, so callers never build a string from null.
std::u16string text_of(LPCWSTR text) { return text ? text : u""; }
}  // namespace

namespace afx::detail {
void reset_file_dialogs() { records().clear(); }
}  // namespace afx::detail

CFileDialog::CFileDialog(BOOL open_file_dialog, LPCWSTR default_extension, LPCWSTR file_name, DWORD flags,
                         LPCWSTR filter, CWnd* parent, DWORD size, BOOL vista_style)
    : open_(open_file_dialog),
      default_extension_(text_of(default_extension)),
      filter_(text_of(filter)),
      file_(MAX_PATH, 0),
      parent_(parent),
      size_(size),
      vista_(vista_style) {
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.hwndOwner = parent ? parent->m_hWnd : nullptr;
  m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
  // This points into the member string, so the member must outlive m_ofn's use of it. A null
  // argument stays null here, even though default_extension_ then holds an empty string.
  m_ofn.lpstrDefExt = default_extension ? default_extension_.c_str() : nullptr;
  // Copies the initial name into the fixed MAX_PATH buffer, cutting it to MAX_PATH-1 characters so
  // the terminator fits. m_ofn.lpstrFile then points into file_, so file_ must never be resized.
  wcsncpy_s(file_.data(), file_.size(), text_of(file_name).c_str(), file_.size() - 1);
  m_ofn.lpstrFile = file_.data();
  m_ofn.nMaxFile = static_cast<DWORD>(file_.size());
  // The filter's '|' separators become the terminators the system's record uses.
  for (WCHAR& c : filter_)
    if (c == u'|') c = 0;
  // Like the default extension, this is null when no filter was passed. Otherwise it points into
  // filter_, whose '|' characters are now terminators.
  m_ofn.lpstrFilter = filter ? filter_.c_str() : nullptr;
}

INT_PTR CFileDialog::DoModal() {
  afx::control::FileDialogRecord r;
  r.open = open_;
  r.default_extension = default_extension_;
  r.file_name = file_.data();
  // Works on a copy so the terminators in filter_, which m_ofn still uses, stay in place. The
  // record gets the '|' form the caller passed.
  std::u16string filter(filter_);
  for (WCHAR& c : filter)
    if (c == 0) c = u'|';
  r.filter = filter;
  // Removes the two bits the constructor always adds. ofn_flags below keeps the full value.
  r.flags = m_ofn.Flags & ~(OFN_EXPLORER | OFN_ENABLESIZING);
  r.parent = parent_ ? parent_->m_hWnd : nullptr;
  r.size = size_;
  r.vista_style = vista_;
  r.initial_dir = text_of(m_ofn.lpstrInitialDir);
  r.title = text_of(m_ofn.lpstrTitle);
  r.ofn_flags = m_ofn.Flags;
  std::u16string chosen;
  // The scripted answer is looked up by kind and title: a save dialog titled Export is asked for
  // as save file dialog "Export".
  INT_PTR answer = zwin::control::take_answer(
      (open_ ? "open file dialog \"" : "save file dialog \"") + zwin::to_utf8(r.title) + "\"", &chosen);
  // Only IDOK takes the chosen path. Any other answer is stored and returned as IDCANCEL, and
  // lpstrFile keeps the initial name.
  if (answer == IDOK) {
    wcsncpy_s(m_ofn.lpstrFile, m_ofn.nMaxFile, chosen.c_str(), m_ofn.nMaxFile - 1);
    std::u16string path = m_ofn.lpstrFile;
    // For C:\data\a.txt, the last slash is at index 7, so nFileOffset is 8. The dot is at 9, so
    // nFileExtension is 10. A dot that lies before the name, as in C:\v1.0\readme, gives the
    // path's length instead.
    auto slash = path.find_last_of(u"\\/");
    std::size_t name = slash == std::u16string::npos ? 0 : slash + 1;
    auto dot = path.find_last_of(u'.');
    m_ofn.nFileOffset = static_cast<WORD>(name);
    m_ofn.nFileExtension = static_cast<WORD>(dot == std::u16string::npos || dot < name ? path.size() : dot + 1);
    r.chosen_path = path;
  } else {
    answer = IDCANCEL;
  }
  r.result = answer;
  records().push_back(r);
  return answer;
}

CString CFileDialog::GetPathName() const { return CString(m_ofn.lpstrFile); }

// Takes the text after the last '\' or '/', or the whole path when there is none.
CString CFileDialog::GetFileName() const {
  std::u16string path = m_ofn.lpstrFile;
  auto slash = path.find_last_of(u"\\/");
  return CString(slash == std::u16string::npos ? path : path.substr(slash + 1));
}

// Uses the last dot of the file name, so archive.tar.gz gives gz. A name with no dot gives an
// empty string.
CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  int dot = -1;
  for (int i = 0; i < name.GetLength(); ++i)
    if (name[i] == u'.') dot = i;
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

namespace afx::control {
const std::vector<FileDialogRecord>& file_dialogs() { return records(); }
}  // namespace afx::control
