#include "tvreg/tvreg.h"

namespace {
const std::u16string default_language = u"en";
std::u16string language = default_language;
std::vector<tvreg::control::HelpRequest> requests;
}  // namespace

const WCHAR* GetLanguage() { return language.c_str(); }

HWND _DoHtmlHelp(HWND caller, const WCHAR* file, UINT command, DWORD_PTR data) {
  requests.push_back({caller, file ? file : u"", command, data});
  // The viewer is not a window of ours; a non-null value tells the caller it was shown.
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(requests.size()));
}

namespace tvreg::control {
void set_language(const std::u16string& l) { language = l; }
const std::vector<HelpRequest>& help_requests() { return requests; }
void reset() {
  language = default_language;
  requests.clear();
}
}  // namespace tvreg::control
