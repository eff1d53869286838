// Export... and Import... of the Custom Properties dialog: they move the advanced definitions file
// between installations. Neither writes a custom configuration item; only OK does.
#include <memory>

#include "afx/afxdlgs.h"
#include "properties/definitions_file.h"
#include "properties/dlg_custom_settings_parts.h"

namespace {

constexpr std::size_t chosen_path_size = 1024;

// The texts of the two handlers, as the English build has them.
struct ExportImportTexts {
  const WCHAR* caption;
  const WCHAR* export_refused;
  const WCHAR* folder_refused;
  const WCHAR* own_file_refused;
  const WCHAR* other_name_refused;
  const WCHAR* unreadable;
  const WCHAR* incorrect;
  const WCHAR* export_title;
  const WCHAR* import_title;
  const WCHAR* filter_name;  // followed by the file name in brackets
};
constexpr ExportImportTexts english_texts = {
    u"Custom Properties Error",
    u"You cannot export until the Custom Properties settings have been set.\n\n"
    u"Push the OK button to close Custom Properties,\nthen re-open Custom Properties to export.",
    u"The selected folder cannot be used for export.",
    u"You cannot import the selected file.",
    u"You cannot import this kind of file.",
    u"The selected file cannot be read.",
    u"Contents of the selected file are incorrect.",
    u"Select Folder",
    u"Select Advanced Definitions File to Import",
    u"Advanced Definitions",
};
const ExportImportTexts& texts() { return english_texts; }

// "Advanced Definitions (zarvo100.px_)|*.px_||": one entry that shows the files ending in ".px_".
CString definitions_filter() {
  return CString(texts().filter_name) + u" (" + definitions_file_name() + u")|*.px_||";
}

// A file dialog of either kind, as both handlers make it: no parent, starting in "c:\".
void prepare(CFileDialog& dialog, const WCHAR* title) {
  dialog.GetOFN().lpstrInitialDir = u"c:\\";
  dialog.GetOFN().lpstrTitle = title;
}

// The folder of a chosen path (drive and folder, ending with a backslash); false when the path or
// one of its parts is too long for its buffer, or the path names no folder.
bool chosen_folder(const CString& path, WCHAR (&folder)[chosen_path_size]) {
  WCHAR chosen[chosen_path_size];
  WCHAR drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME];
  if (wcscpy_s(chosen, chosen_path_size, path) != 0) return false;
  if (_wsplitpath_s(chosen, drive, _MAX_DRIVE, dir, _MAX_DIR, name, _MAX_FNAME, nullptr, 0) != 0) return false;
  if (!dir[0]) return false;  // a bare name would land in whatever the current folder is
  return wcscpy_s(folder, chosen_path_size, drive) == 0 && wcscat_s(folder, chosen_path_size, dir) == 0;
}

}  // namespace

void CDlgCustomSettings::ExportDefinitions() {
  if (settings_confirmed == 0) {
    MessageBox(texts().export_refused, texts().caption, MB_ICONERROR);
    return;
  }
  CString filter = definitions_filter();
  CFileDialog dialog(FALSE, u"px_", definitions_file_name(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, nullptr, 0,
                     TRUE);
  prepare(dialog, texts().export_title);
  if (dialog.DoModal() != IDOK) return;
  // The export always bears the file's own name, whatever name was typed or picked.
  WCHAR target[chosen_path_size];
  if (!chosen_folder(dialog.GetPathName(), target) || _wcsicmp(target, definitions_folder) == 0 ||
      wcscat_s(target, chosen_path_size, definitions_file_name()) != 0 ||
      !CopyFileW(definitions_path, target, FALSE)) {
    MessageBox(texts().folder_refused, texts().caption, MB_ICONERROR);
  }
}

void CDlgCustomSettings::ImportDefinitions() {
  CString filter = definitions_filter();
  CFileDialog dialog(TRUE, u"px_", u"*.px_", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, nullptr, 0, TRUE);
  prepare(dialog, texts().import_title);
  if (dialog.DoModal() != IDOK) return;
  auto refuse = [this](const WCHAR* text) { MessageBox(text, texts().caption, MB_ICONERROR); };
  CString path = dialog.GetPathName();
  if (_wcsicmp(path, definitions_path) == 0) return refuse(texts().own_file_refused);
  if (_wcsicmp(dialog.GetFileName(), definitions_file_name()) != 0) return refuse(texts().other_name_refused);
  if (static_cast<std::size_t>(path.GetLength()) >= chosen_path_size) return refuse(texts().unreadable);
  HANDLE file = OpenFileRead(path);
  if (file == INVALID_HANDLE_VALUE) return refuse(texts().unreadable);

  // A document larger than the text buffer is never valid, as at the dialog's opening.
  DWORD size = FileSizeOf(file);
  if (size > definitions_size_limit) {
    CloseFileHandle(file);
    return refuse(texts().incorrect);
  }
  auto document = std::make_unique<char[]>(size + 1);
  DWORD read = ReadFileExact(file, document.get(), size);  // all of it, or 0
  CloseFileHandle(file);
  document[read] = '\0';
  if (!ValidateDefinitions(document.get())) return refuse(texts().incorrect);

  // A failed copy keeps the imported values in the blocks; OK writes them into the file.
  CopyFileW(path, definitions_path, FALSE);
  SplitDefinitions(document.get());
  LoadPaperTuning(selected_paper(*this), m_resolution, m_cartridge_opt, m_gamma_mode, m_both_side, current_tuning);
  show_gamma_and_bidirectional(*this);
}
