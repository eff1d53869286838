/*
 * Reads the --language option from a command's arguments and hands its value to the host registry
 * as the host's language.
 */
#include "language_option.h"

#include "tvreg/tvreg.h"
#include "win/win32.h"

namespace plothost {

LanguageArgument take_language(const std::vector<std::string>& args, std::size_t& at, std::string& language,
                               std::string& fault) {
  if (args[at] != "--language") return LanguageArgument::other;
  // The comma expression stores the message and returns without_value, leaving at on --language
  // itself.
  if (at + 1 == args.size()) return fault = "--language needs a value", LanguageArgument::without_value;
  language = args[++at];
  return LanguageArgument::taken;
}

void set_host_language(const std::string& language) {
  if (!language.empty()) tvreg::control::set_language(zwin::from_utf8(language));
}

}  // namespace plothost
