// The plot device's compiled-in texts, Spanish.
#pragma once

inline constexpr DeviceTexts spanish_device_texts = {
    .call_order = u"Infracción del procedimiento de llamada a la API",
    .memory = u"No se pudo escribir en la memoria.",
    .handle = u"Se ha usado un identificador incorrecto.",
    .unidentified = u"Se ha producido un error. No se puede identificar la causa.",
    .spooler = u"Error del administrador de impresión",
    .other_error = u"Otro error",
    .module_missing = u"Z_KPLX01.DLL no está instalado.",
    .module_missing_caption = u"Error grave de Draftix",
    .spool_title_with_copies = u"Estado de la cola de impresión (%d copias)",
    .current_page = u"Página actual",
};
