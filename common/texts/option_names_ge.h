// German names of the option tables and paper lists.
#pragma once
#include "common/option_names.h"

// German names. The array sizes fix each table's row count: a missing name is left empty and
// make_rows rejects it, and an extra one does not compile. "Standard" is platen-gap row 3, code 3,
// and "Schmal" is row 4, code 4.
inline constexpr OptionNames german_option_names = {
    .gamma = {u"1.5", u"1.8", u"2.2"},
    .color_correction = {u"Fotorealistisch", u"Lebendig"},
    .cut_method = {u"Standard", u"Dünnes Papier", u"Dickes Papier, schnell", u"Dickes Papier, langsam"},
    .platen_gap = {u"Automatisch", u"Breiter", u"Breit", u"Standard", u"Schmal"},
    .eject_roller = {u"Automatisch", u"Sternrad - Blatt", u"Sternrad - gewellte Rolle", u"Ohne Rolle - normale Rolle"},
    .matte_black_papers = {u"Normalpapier", u"Normalpapier (Strichzeichnung)", u"Normalpapier (Entwurf)",
                           u"Transparentpapier", u"Tintenstrahlpapier in Fotoqualität", u"Enhanced Matte-Papier",
                           u"Archival Matte-Papier", u"Singleweight Matte-Papier"},
    .photo_papers = {u"Premium-Fotopapier seidenglänzend (260)", u"Premium-Fotopapier glänzend (250)",
                     u"Premium-Fotopapier halbglänzend (250)"},
};
