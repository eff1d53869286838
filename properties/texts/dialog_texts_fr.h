// The Custom Properties dialog's fixed texts, French.
#pragma once

// The same fields in the same order as the other languages' tables; a field left out would be
// value-initialized instead of refused, so each one is listed. The accented letters become UTF-16
// code units through the u prefix, which needs the compiler to read this header in its true
// encoding.
inline constexpr DialogTexts french_dialog_texts = {
    .caption = u"Erreur des propriétés personnalisées",
    .invalid_file =
        u"Le contenu du fichier de définitions est incorrect.\n"
        u"Les valeurs par défaut seront utilisées.",
    .quality_fast = u"Sélection de la qualité : Rapide",
    .quality_high = u"Sélection de la qualité : Haute",
    .export_refused =
        u"Vous ne pouvez pas exporter tant que les propriétés personnalisées n'ont pas été définies.\n\n"
        u"Cliquez sur OK pour fermer les propriétés personnalisées,\n"
        u"puis rouvrez-les pour exporter.",
    .folder_refused = u"Le dossier sélectionné ne peut pas être utilisé pour l'exportation.",
    .own_file_refused = u"Vous ne pouvez pas importer le fichier sélectionné.",
    .other_name_refused = u"Vous ne pouvez pas importer ce type de fichier.",
    .unreadable = u"Le fichier sélectionné ne peut pas être lu.",
    .incorrect = u"Le contenu du fichier sélectionné est incorrect.",
    .export_title = u"Sélectionner un dossier",
    .import_title = u"Sélectionner le fichier de définitions avancées à importer",
    .filter_name = u"Définitions avancées",
};
