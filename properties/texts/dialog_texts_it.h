// The Custom Properties dialog's fixed texts, Italian.
#pragma once

// Every text here is a char16_t literal through the u prefix. invalid_file, like export_refused,
// is written as adjacent literals that the compiler joins into one string, so editing a message
// means keeping the \n at the end of each piece but the last, or its lines run together.
inline constexpr DialogTexts italian_dialog_texts = {
    .caption = u"Errore delle proprietà personalizzate",
    .invalid_file =
        u"Il contenuto del file delle definizioni non è corretto.\n"
        u"Verranno usati i valori predefiniti.",
    .quality_fast = u"Selezione qualità: Veloce",
    .quality_high = u"Selezione qualità: Alta",
    .export_refused =
        u"Non è possibile esportare finché le proprietà personalizzate non sono state impostate.\n\n"
        u"Premere OK per chiudere le proprietà personalizzate,\n"
        u"quindi riaprirle per esportare.",
    .folder_refused = u"La cartella selezionata non può essere usata per l'esportazione.",
    .own_file_refused = u"Non è possibile importare il file selezionato.",
    .other_name_refused = u"Non è possibile importare questo tipo di file.",
    .unreadable = u"Impossibile leggere il file selezionato.",
    .incorrect = u"Il contenuto del file selezionato non è corretto.",
    .export_title = u"Seleziona cartella",
    .import_title = u"Seleziona il file delle definizioni avanzate da importare",
    .filter_name = u"Definizioni avanzate",
};
