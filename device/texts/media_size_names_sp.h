// The size names of the plot configuration's media sizes per source, Spanish (the size keys
// of the build's DRC file). The paper sizes themselves keep their names.
#pragma once

inline constexpr MediaSizeNames spanish_media_size_names = {
    .roll = {u"Letter_Papel_en_rollo", u"A4_Papel_en_rollo_Vertical", u"A4_Papel_en_rollo_Horizontal",
             u"A3_Papel_en_rollo_Vertical", u"A3_Papel_en_rollo_Horizontal", u"A2_Papel_en_rollo_Vertical",
             u"ANSI_B_Papel_en_rollo_Vertical", u"ANSI_B_Papel_en_rollo_Horizontal", u"ANSI_C_Papel_en_rollo_Vertical",
             u"ARCH_A_Papel_en_rollo_Vertical", u"ARCH_A_Papel_en_rollo_Horizontal", u"ARCH_B_Papel_en_rollo_Vertical",
             u"UserDefined"},
    .save_roll = {u"Letter_Papel_en_rollo_de_ahorro", u"A4_Papel_en_rollo_de_ahorro", u"A3_Papel_en_rollo_de_ahorro",
                  u"A2_Papel_en_rollo_de_ahorro", u"ANSI_B_Papel_en_rollo_de_ahorro",
                  u"ANSI_C_Papel_en_rollo_de_ahorro", u"ARCH_A_Papel_en_rollo_de_ahorro",
                  u"ARCH_B_Papel_en_rollo_de_ahorro", u"UserDefined"},
    .borderless = {u"Letter_Rollo_sin_márgenes_Vertical", u"A4_Rollo_sin_márgenes_Vertical",
                   u"A4_Rollo_sin_márgenes_Horizontal", u"A3_Rollo_sin_márgenes_Vertical",
                   u"A3_Rollo_sin_márgenes_Horizontal", u"A2_Rollo_sin_márgenes_Vertical",
                   u"ANSI_B_Rollo_sin_márgenes_Horizontal", u"ANSI_C_Rollo_sin_márgenes_Vertical",
                   u"ARCH_A_Rollo_sin_márgenes_Horizontal", u"ARCH_B_Rollo_sin_márgenes_Vertical", u"UserDefined"},
    .manual_feed = {u"Letter_Alimentación_manual", u"A4_Alimentación_manual", u"A3_Alimentación_manual",
                    u"A2_Alimentación_manual", u"ANSI_B_Alimentación_manual", u"ANSI_C_Alimentación_manual",
                    u"ARCH_A_Alimentación_manual", u"ARCH_B_Alimentación_manual", u"UserDefined"},
    .paper_tray = {u"Letter_Bandeja_de_papel", u"A4_Bandeja_de_papel", u"A3_Bandeja_de_papel", u"A2_Bandeja_de_papel",
                   u"ANSI_B_Bandeja_de_papel", u"ANSI_C_Bandeja_de_papel", u"ARCH_A_Bandeja_de_papel",
                   u"ARCH_B_Bandeja_de_papel", u"UserDefined"},
};
