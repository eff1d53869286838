// The plot device's compiled-in texts, Italian.
#pragma once

inline constexpr DeviceTexts italian_device_texts = {
    .call_order = u"Violazione della procedura di chiamata API",
    .memory = u"Scrittura in memoria non riuscita.",
    .handle = u"È stato usato un handle non corretto.",
    .unidentified = u"Si è verificato un errore. Impossibile identificarne la causa.",
    .spooler = u"Errore dello spooler",
    .other_error = u"Altro errore",
    .module_missing = u"Z_KPLX01.DLL non è stato installato.",
    .module_missing_caption = u"Errore grave di Draftix",
    .spool_title_with_copies = u"Stato spooler di stampa (%d copie)",
    .current_page = u"Pagina corrente",
};
