// The plot device's compiled-in texts, French.
#pragma once

inline constexpr DeviceTexts french_device_texts = {
    .call_order = u"Violation de la procédure d'appel de l'API",
    .memory = u"Échec de l'écriture en mémoire.",
    .handle = u"Handle incorrect utilisé.",
    .unidentified = u"Une erreur s'est produite. Sa cause ne peut pas être identifiée.",
    .spooler = u"Erreur du spouleur",
    .other_error = u"Autre erreur",
    .module_missing = u"Z_KPLX01.DLL n'a pas été installé.",
    .module_missing_caption = u"Erreur grave de Draftix",
    .spool_title_with_copies = u"État de la mise en file d'impression (%d copies)",
    .current_page = u"Page en cours",
};
