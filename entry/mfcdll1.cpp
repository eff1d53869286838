#include "entry/mfcdll1.h"

#include <string>

#include "tvreg/tvreg.h"
#include "zarvo_variant.h"

namespace {

std::u16string own_path() {
  // The path can be longer than MAX_PATH here, so grow the buffer until it fits.
  std::u16string buffer(MAX_PATH, u'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(AfxGetInstanceHandle(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return buffer.substr(0, n);
    buffer.resize(buffer.size() * 2);
  }
}

// Generation 10: the driver's path with everything from its last full stop replaced by "Res.dll".
// A path without a full stop would leave the bare name "Res.dll", which the loader would search
// for; such a path is treated as having no companion library.
HMODULE load_beside_driver(const std::u16string& path) {
  std::size_t dot = path.rfind(u'.');
  if (dot == std::u16string::npos) return nullptr;
  std::u16string companion = path.substr(0, dot) + u"Res.dll";
  return LoadLibraryW(companion.c_str());
}

// Generation 11 on: the language subfolder first, then beside the driver.
HMODULE load_from_language_folder(const std::u16string& path) {
  zwin::PathParts parts = zwin::split_path(path);
  zwin::PathParts in_language = parts;
  in_language.dir += GetLanguage();
  in_language.fname += u"Res";
  in_language.ext = u"dll";
  if (HMODULE m = LoadLibraryW(zwin::make_path(in_language).c_str())) return m;
  zwin::PathParts beside = parts;
  beside.fname += u"Res";
  beside.ext = u"dll";
  return LoadLibraryW(zwin::make_path(beside).c_str());
}

}  // namespace

CMfcdll1App theApp;

BEGIN_MESSAGE_MAP(CMfcdll1App, CWinApp)
END_MESSAGE_MAP()

CMfcdll1App::CMfcdll1App() : CWinApp(nullptr) {}
CMfcdll1App::~CMfcdll1App() = default;

BOOL CMfcdll1App::InitInstance() {
  std::u16string path = own_path();
  if (zarvo_variant::generation_major >= 11)
    m_resource_module = load_from_language_folder(path);
  else
    m_resource_module = load_beside_driver(path);
  if (m_resource_module) return TRUE;
  AfxMessageBox(zarvo_variant::resource_library_missing_text, MB_OK, 0);
  return FALSE;
}

int CMfcdll1App::ExitInstance() {
  if (!m_resource_module) return 0;
  FreeLibrary(m_resource_module);
  return 1;
}

HMODULE get_resource_module() { return theApp.m_resource_module; }

std::u16string resource_text(UINT id) {
  constexpr int most_characters = 4096;
  WCHAR text[most_characters];
  if (LoadStringW(get_resource_module(), id, text, most_characters) <= 0) return {};
  return text;
}
