// The Custom Properties dialog's fixed texts, German.
#pragma once

// export_refused joins three literals into one string: the first sentence, then after an empty
// line two lines of instructions. Each literal but the last ends in \n, so the line breaks sit
// inside the text, because the compiler joins the literals with nothing in between.
inline constexpr DialogTexts german_dialog_texts = {
    .caption = u"Fehler in den benutzerdefinierten Eigenschaften",
    .invalid_file =
        u"Der Inhalt der Definitionsdatei ist fehlerhaft.\n"
        u"Es werden die Standardwerte verwendet.",
    .quality_fast = u"Qualitätsauswahl: Schnell",
    .quality_high = u"Qualitätsauswahl: Hoch",
    .export_refused =
        u"Sie können erst exportieren, wenn die benutzerdefinierten Eigenschaften festgelegt wurden.\n\n"
        u"Klicken Sie auf OK, um die benutzerdefinierten Eigenschaften zu schließen,\n"
        u"und öffnen Sie sie dann erneut, um zu exportieren.",
    .folder_refused = u"Der ausgewählte Ordner kann nicht für den Export verwendet werden.",
    .own_file_refused = u"Die ausgewählte Datei kann nicht importiert werden.",
    .other_name_refused = u"Dateien dieser Art können nicht importiert werden.",
    .unreadable = u"Die ausgewählte Datei kann nicht gelesen werden.",
    .incorrect = u"Der Inhalt der ausgewählten Datei ist fehlerhaft.",
    .export_title = u"Ordner auswählen",
    .import_title = u"Zu importierende Datei mit erweiterten Definitionen auswählen",
    .filter_name = u"Erweiterte Definitionen",
};
