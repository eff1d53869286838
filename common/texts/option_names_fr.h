// French names of the option tables and paper lists.
#pragma once
#include "common/option_names.h"

// French names, in the same row order as every other language, so that a saved row index means the
// same option in each one: "Éclatant" is colour-correction row 1, code 2. Each name must stay
// under 60 UTF-16 units, or make_rows stops the build.
inline constexpr OptionNames french_option_names = {
    .gamma = {u"1.5", u"1.8", u"2.2"},
    .color_correction = {u"Photo-réaliste", u"Éclatant"},
    .cut_method = {u"Standard", u"Papier fin", u"Papier épais, rapide", u"Papier épais, lent"},
    .platen_gap = {u"Auto", u"Plus large", u"Large", u"Standard", u"Étroit"},
    .eject_roller = {u"Auto", u"Roue étoilée - feuille", u"Roue étoilée - rouleau enroulé",
                     u"Sans rouleau - rouleau normal"},
    .matte_black_papers = {u"Papier ordinaire", u"Papier ordinaire (dessin au trait)", u"Papier ordinaire (brouillon)",
                           u"Papier calque", u"Papier jet d'encre qualité photo", u"Papier mat supérieur",
                           u"Papier mat archivage", u"Papier mat grammage simple"},
    .photo_papers = {u"Papier photo lustré Premium (260)", u"Papier photo glacé Premium (250)",
                     u"Papier photo semi-glacé Premium (250)"},
};
