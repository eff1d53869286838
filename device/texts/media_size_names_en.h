// The size names of the plot configuration's media sizes per source, English (the size keys
// of the build's DRC file). The paper sizes themselves keep their names.
#pragma once

inline constexpr MediaSizeNames english_media_size_names = {
    .roll = {u"Letter_Roll_Paper", u"A4_Roll_Paper_Portrait", u"A4_Roll_Paper_Landscape", u"A3_Roll_Paper_Portrait",
             u"A3_Roll_Paper_Landscape", u"A2_Roll_Paper_Portrait", u"ANSI_B_Roll_Paper_Portrait",
             u"ANSI_B_Roll_Paper_Landscape", u"ANSI_C_Roll_Paper_Portrait", u"ARCH_A_Roll_Paper_Portrait",
             u"ARCH_A_Roll_Paper_Landscape", u"ARCH_B_Roll_Paper_Portrait", u"UserDefined"},
    .save_roll = {u"Letter_Save_Roll_Paper", u"A4_Save_Roll_Paper", u"A3_Save_Roll_Paper", u"A2_Save_Roll_Paper",
                  u"ANSI_B_Save_Roll_Paper", u"ANSI_C_Save_Roll_Paper", u"ARCH_A_Save_Roll_Paper",
                  u"ARCH_B_Save_Roll_Paper", u"UserDefined"},
    .borderless = {u"Letter_Roll_Borderless_Portrait", u"A4_Roll_Borderless_Portrait", u"A4_Roll_Borderless_Landscape",
                   u"A3_Roll_Borderless_Portrait", u"A3_Roll_Borderless_Landscape", u"A2_Roll_Borderless_Portrait",
                   u"ANSI_B_Roll_Borderless_Landscape", u"ANSI_C_Roll_Borderless_Portrait",
                   u"ARCH_A_Roll_Borderless_Landscape", u"ARCH_B_Roll_Borderless_Portrait", u"UserDefined"},
    .manual_feed = {u"Letter_Manual_Feed", u"A4_Manual_Feed", u"A3_Manual_Feed", u"A2_Manual_Feed",
                    u"ANSI_B_Manual_Feed", u"ANSI_C_Manual_Feed", u"ARCH_A_Manual_Feed", u"ARCH_B_Manual_Feed",
                    u"UserDefined"},
    .paper_tray = {u"Letter_Paper_Tray", u"A4_Paper_Tray", u"A3_Paper_Tray", u"A2_Paper_Tray", u"ANSI_B_Paper_Tray",
                   u"ANSI_C_Paper_Tray", u"ARCH_A_Paper_Tray", u"ARCH_B_Paper_Tray", u"UserDefined"},
};
