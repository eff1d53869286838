// The framework's common dialogs: the file dialog. Headless: the scripted user answers it
// (zwin::control::user::choose_file or answer(IDCANCEL)) and every use is recorded.
#pragma once
#include <vector>

#include "afx/afxwin.h"

constexpr DWORD OFN_READONLY = 0x1;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_NOCHANGEDIR = 0x8;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
constexpr DWORD OFN_EXPLORER = 0x80000;
constexpr DWORD OFN_ENABLESIZING = 0x800000;

struct OPENFILENAMEW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPWSTR lpstrFile;
  DWORD nMaxFile;
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  void* lpfnHook;
  LPCWSTR lpTemplateName;
};

class CFileDialog : public CDialog {
 public:
  // The filter is the framework's form: pairs of "text|pattern|", ended by "|".
  explicit CFileDialog(BOOL open_file_dialog, LPCWSTR default_extension = nullptr, LPCWSTR file_name = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR filter = nullptr,
                       CWnd* parent = nullptr, DWORD size = 0, BOOL vista_style = TRUE);
  INT_PTR DoModal() override;
  OPENFILENAMEW& GetOFN() { return m_ofn; }
  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;

  OPENFILENAMEW m_ofn{};

 private:
  BOOL open_;
  std::u16string default_extension_, filter_;
  std::vector<WCHAR> file_;
  CWnd* parent_;
  DWORD size_;
  BOOL vista_;
};

namespace afx::control {
// One record a file dialog that was run: its constructor's arguments, its m_ofn at DoModal, and how
// it ended.
struct FileDialogRecord {
  bool open = false;
  std::u16string default_extension, file_name, filter;  // the filter as passed, with its '|'
  DWORD flags = 0;
  HWND parent = nullptr;
  DWORD size = 0;
  bool vista_style = false;
  std::u16string initial_dir, title;
  DWORD ofn_flags = 0;
  INT_PTR result = 0;
  std::u16string chosen_path;
};
const std::vector<FileDialogRecord>& file_dialogs();
}  // namespace afx::control
