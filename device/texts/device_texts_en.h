// The plot device's compiled-in texts, English.
#pragma once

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
