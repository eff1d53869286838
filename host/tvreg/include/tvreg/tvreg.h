// The host's help library: the language folder name and the help viewer.
#pragma once
#include <string>
#include <vector>

#include "win/types.h"

// The name of the language subfolder of the host's installation (a host setting).
const WCHAR* GetLanguage();

// Opens the help viewer at a topic of a help file (the library finds the file); here the request is
// recorded. Returns non-zero when the help was shown.
int _DoHtmlHelp(const WCHAR* help_file, const WCHAR* topic, int command);

namespace tvreg::control {
void set_language(const std::u16string& language);
struct HelpRequest {
  std::u16string file;
  std::u16string topic;
  int command;
  bool operator==(const HelpRequest&) const = default;
};
const std::vector<HelpRequest>& help_requests();
void reset();
}  // namespace tvreg::control
