/*
 * Keeps the language name and a list of help requests in file-level state; _DoHtmlHelp only
 * records each request and reports success, and reset restores both.
 */
#include "tvreg/tvreg.h"

namespace {
const std::u16string default_language = u"en";
std::u16string language = default_language;
std::vector<tvreg::control::HelpRequest> requests;
}  // namespace

const WCHAR* GetLanguage() { return language.c_str(); }

int _DoHtmlHelp(const WCHAR* help_file, const WCHAR* topic, int command) {
  // A null file or topic is recorded as an empty string.
  requests.push_back({help_file ? help_file : u"", topic ? topic : u"", command});
  return 1;
}

namespace tvreg::control {
void set_language(const std::u16string& l) { language = l; }
const std::vector<HelpRequest>& help_requests() { return requests; }
void reset() {
  language = default_language;
  requests.clear();
}
}  // namespace tvreg::control
