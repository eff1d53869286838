// --language LANGUAGE: the host's language folder, as info, check and plot take it.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace plothost {

enum class LanguageArgument { other, taken, without_value };

// Where args[at] is --language, takes the value after it into language and moves at onto it
// (taken), or says in fault that it has none (without_value); other for any other argument.
LanguageArgument take_language(const std::vector<std::string>& args, std::size_t& at, std::string& language,
                               std::string& fault);

// Makes the language folder the host's; an empty one leaves the host's default (en).
void set_host_language(const std::string& language);

}  // namespace plothost
