// The host's help library: the language folder name and the help viewer.
#pragma once
#include <string>
#include <vector>

#include "win/types.h"

// The name of the language subfolder of the host's installation (a host setting).
const WCHAR* GetLanguage();

constexpr UINT HH_DISPLAY_TOPIC = 0x0000;
constexpr UINT HH_HELP_CONTEXT = 0x000F;
// Opens the help viewer; here the request is recorded. Returns a non-null window when shown.
HWND _DoHtmlHelp(HWND caller, const WCHAR* file, UINT command, DWORD_PTR data);

namespace tvreg::control {
void set_language(const std::u16string& language);
struct HelpRequest {
  HWND caller;
  std::u16string file;
  UINT command;
  DWORD_PTR data;
};
const std::vector<HelpRequest>& help_requests();
void reset();
}  // namespace tvreg::control
