// Spanish names of the option tables and paper lists.
#pragma once
#include "common/option_names.h"

// Spanish names. "Papel para inyección de tinta calidad fotográfica", the longest, is 49 UTF-16
// units, under the 59 allowed. Gamma keeps the digits "1.5", "1.8" and "2.2" of codes 150, 180 and
// 220, and the photo papers become photo-black indexes 8 to 10.
inline constexpr OptionNames spanish_option_names = {
    .gamma = {u"1.5", u"1.8", u"2.2"},
    .color_correction = {u"Fotorrealista", u"Intenso"},
    .cut_method = {u"Estándar", u"Papel fino", u"Papel grueso, rápido", u"Papel grueso, lento"},
    .platen_gap = {u"Automático", u"Más ancho", u"Ancho", u"Estándar", u"Estrecho"},
    .eject_roller = {u"Automático", u"Rueda dentada - hoja", u"Rueda dentada - rollo curvado",
                     u"Sin rodillo - rollo normal"},
    .matte_black_papers = {u"Papel normal", u"Papel normal (dibujo lineal)", u"Papel normal (borrador)",
                           u"Papel de calco", u"Papel para inyección de tinta calidad fotográfica",
                           u"Papel mate mejorado", u"Papel mate de archivo", u"Papel mate de gramaje simple"},
    .photo_papers = {u"Papel fotográfico lustre Premium (260)", u"Papel fotográfico brillo Premium (250)",
                     u"Papel fotográfico semibrillo Premium (250)"},
};
