// The driver's application object: it holds the companion resource library for the driver's life.
#pragma once
#include "afx/afxwin.h"
#include "common/resource_module.h"

class CMfcdll1App : public CWinApp {
 public:
  CMfcdll1App();
  ~CMfcdll1App() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  HMODULE m_resource_module = nullptr;

  DECLARE_MESSAGE_MAP()
};
