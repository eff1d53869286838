// The application framework subset: the application object, module states and message maps.
#pragma once
#include <string>

#include "win/win32.h"

class CCmdTarget;
class CWinApp;

// Message maps. An entry binds a message (and for commands a notification code and control ids) to
// a handler thunk, which calls the member function with its own signature.
using AFX_HANDLER_THUNK = BOOL (*)(CCmdTarget* target, WPARAM wparam, LPARAM lparam, LRESULT* result);
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;
  UINT nID;
  UINT nLastID;
  AFX_HANDLER_THUNK pfn;
};
struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                        \
 protected:                                          \
  static const AFX_MSGMAP* GetThisMessageMap();      \
  const AFX_MSGMAP* GetMessageMap() const override;  \
                                                     \
 private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                 \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                            \
    using ThisClass = theClass;                                                \
    using TheBaseClass = baseClass;                                            \
    (void)sizeof(ThisClass*);                                                  \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                      \
      {0, 0, 0, 0, nullptr}};                                                  \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                        \
  }

class CObject {
 public:
  virtual ~CObject() = default;
};

class CCmdTarget : public CObject {
 public:
  // Finds the handler for a message along the chain of maps; null when there is none.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;
  virtual const AFX_MSGMAP* GetMessageMap() const;

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
};

class CWinThread : public CCmdTarget {
 public:
  virtual BOOL InitInstance();
  virtual int ExitInstance();
};

class CWinApp : public CWinThread {
 public:
  explicit CWinApp(LPCWSTR app_name = nullptr);
  ~CWinApp() override;
  BOOL InitInstance() override;
  int ExitInstance() override;
  // Shows a message box captioned with the application's name.
  virtual int DoMessageBox(LPCWSTR prompt, UINT type, UINT help_id);

  HINSTANCE m_hInstance = nullptr;
  LPCWSTR m_pszAppName = nullptr;

 protected:
  const AFX_MSGMAP* GetMessageMap() const override;
  static const AFX_MSGMAP* GetThisMessageMap();

 private:
  std::u16string app_name_;
  friend BOOL AfxDllMain(struct AFX_MODULE_STATE*, HINSTANCE, DWORD);
};

// The state of one module: its instance, where its resources come from, and its application.
struct AFX_MODULE_STATE {
  HINSTANCE m_hCurrentInstanceHandle = nullptr;
  HINSTANCE m_hCurrentResourceHandle = nullptr;
  CWinApp* m_pCurrentWinApp = nullptr;
  bool m_bDLL = false;
  bool m_bTerminated = false;
};

// The module state in effect: the executable's unless a switch made another current.
AFX_MODULE_STATE* AfxGetModuleState();
AFX_MODULE_STATE* AfxGetAppModuleState();
// The calling DLL's own module state (each framework DLL carries its own copy of this function).
AFX_MODULE_STATE* AfxGetStaticModuleState();

// Makes a module state current for the life of the object, then restores the previous one.
class AFX_MAINTAIN_STATE2 {
 public:
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state);
  ~AFX_MAINTAIN_STATE2();
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

 private:
  AFX_MODULE_STATE* previous_;
};
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE instance);
CWinApp* AfxGetApp();
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT help_id = 0);
HINSTANCE AfxLoadLibrary(LPCWSTR file_name);
BOOL AfxFreeLibrary(HINSTANCE module);

// The framework's DLL start-up and exit, called by each framework DLL's DllMain.
BOOL AfxDllMain(AFX_MODULE_STATE* state, HINSTANCE instance, DWORD reason);

namespace afx::control {
// What ExitInstance returned the last time the framework called it (-1 before any call).
int last_exit_instance_result();
void reset();
}  // namespace afx::control

// Windows, dialogs, controls, strings and drawing.
#include "afx/wnd.h"
