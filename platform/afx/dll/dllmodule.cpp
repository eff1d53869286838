// Compiled into every framework DLL: the DLL's own module state and the start-up entry that the
// loader calls, which hands over to the framework.
#include "afx/afxwin.h"

namespace {
AFX_MODULE_STATE module_state;
}

__attribute__((visibility("hidden"))) AFX_MODULE_STATE* AfxGetStaticModuleState() { return &module_state; }

extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  return AfxDllMain(&module_state, instance, reason);
}
