// The plot device's compiled-in texts, German.
#pragma once

inline constexpr DeviceTexts german_device_texts = {
    .call_order = u"Verstoß gegen die API-Aufrufreihenfolge",
    .memory = u"Schreiben in den Speicher fehlgeschlagen.",
    .handle = u"Ungültiges Handle verwendet.",
    .unidentified = u"Ein Fehler ist aufgetreten. Die Ursache kann nicht ermittelt werden.",
    .spooler = u"Spooler-Fehler",
    .other_error = u"Sonstiger Fehler",
    .module_missing = u"Z_KPLX01.DLL ist nicht installiert.",
    .module_missing_caption = u"Schwerer Draftix-Fehler",
    .spool_title_with_copies = u"Druckspooler-Status (%d Kopien)",
    .current_page = u"Aktuelle Seite",
};
