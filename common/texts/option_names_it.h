// Italian names of the option tables and paper lists.
#pragma once
#include "common/option_names.h"

// Italian names. The longest, "Carta per getto d'inchiostro qualità foto", is well within 59
// UTF-16 units, since accented letters such as à count as one unit each. Row order follows the
// codes: "Carta spessa, lento" is cut-method row 3, code 3.
inline constexpr OptionNames italian_option_names = {
    .gamma = {u"1.5", u"1.8", u"2.2"},
    .color_correction = {u"Fotorealistico", u"Vivace"},
    .cut_method = {u"Standard", u"Carta sottile", u"Carta spessa, veloce", u"Carta spessa, lento"},
    .platen_gap = {u"Auto", u"Più ampia", u"Ampia", u"Standard", u"Stretta"},
    .eject_roller = {u"Auto", u"Rotella a stella - foglio", u"Rotella a stella - rotolo arricciato",
                     u"Senza rullo - rotolo normale"},
    .matte_black_papers = {u"Carta comune", u"Carta comune (disegno al tratto)", u"Carta comune (bozza)",
                           u"Carta da lucido", u"Carta per getto d'inchiostro qualità foto", u"Carta opaca migliorata",
                           u"Carta opaca da archivio", u"Carta opaca a grammatura singola"},
    .photo_papers = {u"Carta fotografica lucida Premium (260)", u"Carta fotografica patinata Premium (250)",
                     u"Carta fotografica semilucida Premium (250)"},
};
