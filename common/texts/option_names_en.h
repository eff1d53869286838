// English names of the option tables and paper lists.
#pragma once
#include "common/option_names.h"

// English names, each table in the order of its module codes, so gamma "1.8" sends 180 and "Vivid"
// sends 2. The eight matte-black papers are indexes 0 to 7 of both paper lists, and the three
// photo papers become indexes 8 to 10 of the photo-black list.
inline constexpr OptionNames english_option_names = {
    .gamma = {u"1.5", u"1.8", u"2.2"},
    .color_correction = {u"Photo-realistic", u"Vivid"},
    .cut_method = {u"Standard", u"Thin Paper", u"Thick Paper, Fast", u"Thick Paper, Slow"},
    .platen_gap = {u"Auto", u"Wider", u"Wide", u"Standard", u"Narrow"},
    .eject_roller = {u"Auto", u"Starwheel-Sheet", u"Starwheel-Roll Curled", u"No Roller-Roll Normal"},
    .matte_black_papers = {u"Plain Paper", u"Plain Paper (line drawing)", u"Plain Paper (draft)", u"Tracing Paper",
                           u"Photo Quality Ink Jet Paper", u"Enhanced Matte Paper", u"Archival Matte Paper",
                           u"Singleweight Matte Paper"},
    .photo_papers = {u"Premium Luster Photo Paper (260)", u"Premium Glossy Photo Paper (250)",
                     u"Premium Semigloss Photo Paper (250)"},
};
