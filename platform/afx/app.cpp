/*
 * Keeps the framework's module state: one state for the program itself, made on first use from the
 * executable's handle, and a current state that AFX_MAINTAIN_STATE2 switches for a scope and then
 * restores. A CWinApp records itself in constructed_app when it is built; AfxDllMain then hands it
 * to the DLL's state on process attach and runs InitInstance. ExitInstance runs at most once per
 * attach, either right after a failed start-up or at detach. The Afx accessors all read whichever
 * state is current, falling back to the program's own.
 */
#include <map>
#include <vector>

#include "afx/afxwin.h"
#include "win/path.h"

namespace {

AFX_MODULE_STATE& app_module_state() {
  // Runs once, on the first call; the resource handle starts equal to the instance handle, so
  // resources come from the executable until AfxSetResourceHandle changes it.
  static AFX_MODULE_STATE state = [] {
    AFX_MODULE_STATE s;
    s.m_hCurrentInstanceHandle = GetModuleHandleW(nullptr);
    s.m_hCurrentResourceHandle = s.m_hCurrentInstanceHandle;
    return s;
  }();
  return state;
}

// Null means the program's own state is current; AfxGetModuleState falls back to it.
AFX_MODULE_STATE* current_state = nullptr;

// The application object built by a DLL's static initialisation, waiting for that DLL's start-up.
CWinApp* constructed_app = nullptr;

// Stays -1 until some ExitInstance has run; afx::control::reset puts it back.
int last_exit_result = -1;

}  // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
  // Walks from the most derived map to its bases through pfnGetBaseMap, so the first match wins
  // and a derived entry hides a base one; each entry list ends at the entry whose pfn is null.
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e)
      if (e->nMessage == message && e->nCode == code && id >= e->nID && id <= e->nLastID) return e;
  }
  return nullptr;
}

BOOL CWinThread::InitInstance() { return FALSE; }
int CWinThread::ExitInstance() { return 0; }

const AFX_MSGMAP* CWinApp::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, entries};
  return &map;
}

const AFX_MSGMAP* CWinApp::GetMessageMap() const { return GetThisMessageMap(); }

CWinApp::CWinApp(LPCWSTR app_name) {
  if (app_name) {
    app_name_ = app_name;
    m_pszAppName = app_name_.c_str();
  }
  // Only the last application built is remembered: a second one built before the DLL attaches
  // replaces the first.
  constructed_app = this;
}

CWinApp::~CWinApp() {
  if (constructed_app == this) constructed_app = nullptr;
  // Clears the pointer from both the current state and the program's state, so AfxGetApp through
  // either of them no longer returns the destroyed object.
  for (AFX_MODULE_STATE* s : {current_state, &app_module_state()})
    if (s && s->m_pCurrentWinApp == this) s->m_pCurrentWinApp = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }

int CWinApp::DoMessageBox(LPCWSTR prompt, UINT type, UINT help_id) {
  return zwin::show_message_box(nullptr, prompt, m_pszAppName, type, help_id);
}

AFX_MODULE_STATE* AfxGetAppModuleState() { return &app_module_state(); }
AFX_MODULE_STATE* AfxGetModuleState() { return current_state ? current_state : &app_module_state(); }

// Saves the state that was current, so nested switches unwind in reverse order.
AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : previous_(current_state) {
  current_state = state;
}
AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() { current_state = previous_; }

HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }
HINSTANCE AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentResourceHandle; }
void AfxSetResourceHandle(HINSTANCE instance) { AfxGetModuleState()->m_hCurrentResourceHandle = instance; }
CWinApp* AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }

int AfxMessageBox(LPCWSTR text, UINT type, UINT help_id) {
  if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(text, type, help_id);
  return zwin::show_message_box(nullptr, text, nullptr, type, help_id);
}

HINSTANCE AfxLoadLibrary(LPCWSTR file_name) { return LoadLibraryW(file_name); }
BOOL AfxFreeLibrary(HINSTANCE module) { return FreeLibrary(module); }

namespace {

// The name of a module without folder and extension: the caption of an unnamed application.
std::u16string module_title(HINSTANCE instance) {
  WCHAR path[MAX_PATH];
  if (!GetModuleFileNameW(instance, path, MAX_PATH)) return {};
  return zwin::split_path(path).fname;
}

int run_exit_instance(CWinApp* app) {
  last_exit_result = app->ExitInstance();
  return last_exit_result;
}

}  // namespace

BOOL AfxDllMain(AFX_MODULE_STATE* state, HINSTANCE instance, DWORD reason) {
  // The DLL's state is current for the whole call, so AfxGetApp and the resource handle read
  // inside InitInstance or ExitInstance come from this DLL.
  AFX_MAINTAIN_STATE2 switched(state);
  if (reason == DLL_PROCESS_ATTACH) {
    state->m_bDLL = true;
    state->m_bTerminated = false;
    state->m_hCurrentInstanceHandle = instance;
    state->m_hCurrentResourceHandle = instance;
    // The waiting application is claimed and the slot cleared, so a DLL attached later does not
    // take the same object.
    state->m_pCurrentWinApp = constructed_app;
    constructed_app = nullptr;
    CWinApp* app = state->m_pCurrentWinApp;
    if (!app) return TRUE;
    app->m_hInstance = instance;
    // An application built without a name is captioned by its module's file name without folder or
    // extension.
    if (!app->m_pszAppName) {
      app->app_name_ = module_title(instance);
      app->m_pszAppName = app->app_name_.c_str();
    }
    if (app->InitInstance()) return TRUE;
    // A failed start-up shuts the framework down at once; the detach that follows finds it ended.
    run_exit_instance(app);
    state->m_bTerminated = true;
    return FALSE;
  }
  if (reason == DLL_PROCESS_DETACH) {
    // m_bTerminated keeps ExitInstance from running a second time after a start-up that already
    // failed and shut down.
    if (state->m_pCurrentWinApp && !state->m_bTerminated) run_exit_instance(state->m_pCurrentWinApp);
    state->m_bTerminated = true;
  }
  return TRUE;
}

namespace afx::detail {
void drop_temporaries();
void reset_file_dialogs();
std::map<HWND, CWnd*>& permanent_windows();
}  // namespace afx::detail

namespace afx::control {
int last_exit_instance_result() { return last_exit_result; }
// Returns the framework's globals to their start; clearing the permanent window map only forgets
// the CWnd objects, it does not destroy them.
void reset() {
  last_exit_result = -1;
  afx::detail::drop_temporaries();
  afx::detail::reset_file_dialogs();
  afx::detail::permanent_windows().clear();
}
}  // namespace afx::control
