// The size names of the plot configuration's media sizes per source, Italian (the size keys
// of the build's DRC file). The paper sizes themselves keep their names.
#pragma once

inline constexpr MediaSizeNames italian_media_size_names = {
    .roll = {u"Letter_Carta_in_rotolo", u"A4_Carta_in_rotolo_Verticale", u"A4_Carta_in_rotolo_Orizzontale",
             u"A3_Carta_in_rotolo_Verticale", u"A3_Carta_in_rotolo_Orizzontale", u"A2_Carta_in_rotolo_Verticale",
             u"ANSI_B_Carta_in_rotolo_Verticale", u"ANSI_B_Carta_in_rotolo_Orizzontale",
             u"ANSI_C_Carta_in_rotolo_Verticale", u"ARCH_A_Carta_in_rotolo_Verticale",
             u"ARCH_A_Carta_in_rotolo_Orizzontale", u"ARCH_B_Carta_in_rotolo_Verticale", u"UserDefined"},
    .save_roll = {u"Letter_Carta_in_rotolo_risparmio", u"A4_Carta_in_rotolo_risparmio", u"A3_Carta_in_rotolo_risparmio",
                  u"A2_Carta_in_rotolo_risparmio", u"ANSI_B_Carta_in_rotolo_risparmio",
                  u"ANSI_C_Carta_in_rotolo_risparmio", u"ARCH_A_Carta_in_rotolo_risparmio",
                  u"ARCH_B_Carta_in_rotolo_risparmio", u"UserDefined"},
    .borderless = {u"Letter_Rotolo_senza_margini_Verticale", u"A4_Rotolo_senza_margini_Verticale",
                   u"A4_Rotolo_senza_margini_Orizzontale", u"A3_Rotolo_senza_margini_Verticale",
                   u"A3_Rotolo_senza_margini_Orizzontale", u"A2_Rotolo_senza_margini_Verticale",
                   u"ANSI_B_Rotolo_senza_margini_Orizzontale", u"ANSI_C_Rotolo_senza_margini_Verticale",
                   u"ARCH_A_Rotolo_senza_margini_Orizzontale", u"ARCH_B_Rotolo_senza_margini_Verticale",
                   u"UserDefined"},
    .manual_feed = {u"Letter_Alimentazione_manuale", u"A4_Alimentazione_manuale", u"A3_Alimentazione_manuale",
                    u"A2_Alimentazione_manuale", u"ANSI_B_Alimentazione_manuale", u"ANSI_C_Alimentazione_manuale",
                    u"ARCH_A_Alimentazione_manuale", u"ARCH_B_Alimentazione_manuale", u"UserDefined"},
    .paper_tray = {u"Letter_Cassetto_carta", u"A4_Cassetto_carta", u"A3_Cassetto_carta", u"A2_Cassetto_carta",
                   u"ANSI_B_Cassetto_carta", u"ANSI_C_Cassetto_carta", u"ARCH_A_Cassetto_carta",
                   u"ARCH_B_Cassetto_carta", u"UserDefined"},
};
