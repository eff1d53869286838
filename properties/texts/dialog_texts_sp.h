// The Custom Properties dialog's fixed texts, Spanish.
#pragma once

// Spanish table of the DialogTexts members, filled by designated initializers, which C++ requires
// in the order the members are declared; a member left out would take its default instead of
// causing an error. Adjacent u"" literals join into one string, so the \n in invalid_file and the
// \n\n in export_refused give the line breaks and the blank line of those messages.
inline constexpr DialogTexts spanish_dialog_texts = {
    .caption = u"Error de propiedades personalizadas",
    .invalid_file =
        u"El contenido del archivo de definiciones no es correcto.\n"
        u"Se usarán los valores predeterminados.",
    .quality_fast = u"Selección de calidad: Rápida",
    .quality_high = u"Selección de calidad: Alta",
    .export_refused =
        u"No puede exportar hasta que se hayan establecido las propiedades personalizadas.\n\n"
        u"Pulse el botón Aceptar para cerrar las propiedades personalizadas\n"
        u"y vuelva a abrirlas para exportar.",
    .folder_refused = u"La carpeta seleccionada no se puede usar para exportar.",
    .own_file_refused = u"No puede importar el archivo seleccionado.",
    .other_name_refused = u"No puede importar este tipo de archivo.",
    .unreadable = u"No se puede leer el archivo seleccionado.",
    .incorrect = u"El contenido del archivo seleccionado no es correcto.",
    .export_title = u"Seleccionar carpeta",
    .import_title = u"Seleccionar el archivo de definiciones avanzadas que se va a importar",
    .filter_name = u"Definiciones avanzadas",
};
