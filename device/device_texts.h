// The texts the plot device carries compiled in, in the build's language (the companion resource
// library holds the rest).
#pragma once
#include <string_view>

#include "win/types.h"
#include "zarvo_variant.h"

struct DeviceTexts {
  // The printer-output module's results.
  const WCHAR* call_order;    // -2
  const WCHAR* memory;        // -4
  const WCHAR* handle;        // -5
  const WCHAR* unidentified;  // -10
  const WCHAR* spooler;       // -15
  const WCHAR* other_error;   // any other non-zero result
  // The message box of the page start when the module cannot be loaded.
  const WCHAR* module_missing;
  const WCHAR* module_missing_caption;
  // The spool status dialog.
  const WCHAR* spool_title_with_copies;  // formatted with the number of copies
  const WCHAR* current_page;
};

inline constexpr DeviceTexts english_device_texts = {
    .call_order = u"API Call Procedure Violation",
    .memory = u"Failed to write to memory.",
    .handle = u"Incorrect handle used.",
    .unidentified = u"An error has occurred. The cause cannot be identified.",
    .spooler = u"Spooler Error",
    .other_error = u"Other Error",
    .module_missing = u"Z_KPLX01.DLL has not been installed.",
    .module_missing_caption = u"Serious Draftix error",
    .spool_title_with_copies = u"Print Spool Status (%d Copies)",
    .current_page = u"Current Page",
};

// The texts of this build's language; a variant without them does not compile.
consteval const DeviceTexts& device_texts_of(std::u16string_view language) {
  if (language == u"en") return english_device_texts;
  throw "the plot device has no texts for this language";
}
inline constexpr const DeviceTexts& device_texts = device_texts_of(zarvo_variant::language);
