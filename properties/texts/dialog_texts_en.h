// The Custom Properties dialog's fixed texts, English.
#pragma once

// Each field is set by a designated initializer, which must follow the order in which DialogTexts
// declares its fields. Adjacent literals join into one string, so in each message \n starts a new
// line and \n\n leaves an empty one. Being inline constexpr, one object serves every file that
// includes this header.
inline constexpr DialogTexts english_dialog_texts = {
    .caption = u"Custom Properties Error",
    .invalid_file =
        u"The contents of the definition file are incorrect.\n"
        u"Defaults will be used.",
    .quality_fast = u"Quality Selection: Fast",
    .quality_high = u"Quality Selection: High",
    .export_refused =
        u"You cannot export until the Custom Properties settings have been set.\n\n"
        u"Push the OK button to close Custom Properties,\n"
        u"then re-open Custom Properties to export.",
    .folder_refused = u"The selected folder cannot be used for export.",
    .own_file_refused = u"You cannot import the selected file.",
    .other_name_refused = u"You cannot import this kind of file.",
    .unreadable = u"The selected file cannot be read.",
    .incorrect = u"Contents of the selected file are incorrect.",
    .export_title = u"Select Folder",
    .import_title = u"Select Advanced Definitions File to Import",
    .filter_name = u"Advanced Definitions",
};
