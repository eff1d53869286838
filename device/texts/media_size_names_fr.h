// The size names of the plot configuration's media sizes per source, French (the size keys
// of the build's DRC file). The paper sizes themselves keep their names.
#pragma once

inline constexpr MediaSizeNames french_media_size_names = {
    .roll = {u"Letter_Papier_rouleau", u"A4_Papier_rouleau_Portrait", u"A4_Papier_rouleau_Paysage",
             u"A3_Papier_rouleau_Portrait", u"A3_Papier_rouleau_Paysage", u"A2_Papier_rouleau_Portrait",
             u"ANSI_B_Papier_rouleau_Portrait", u"ANSI_B_Papier_rouleau_Paysage", u"ANSI_C_Papier_rouleau_Portrait",
             u"ARCH_A_Papier_rouleau_Portrait", u"ARCH_A_Papier_rouleau_Paysage", u"ARCH_B_Papier_rouleau_Portrait",
             u"UserDefined"},
    .save_roll = {u"Letter_Papier_rouleau_économique", u"A4_Papier_rouleau_économique", u"A3_Papier_rouleau_économique",
                  u"A2_Papier_rouleau_économique", u"ANSI_B_Papier_rouleau_économique",
                  u"ANSI_C_Papier_rouleau_économique", u"ARCH_A_Papier_rouleau_économique",
                  u"ARCH_B_Papier_rouleau_économique", u"UserDefined"},
    .borderless = {u"Letter_Rouleau_sans_marges_Portrait", u"A4_Rouleau_sans_marges_Portrait",
                   u"A4_Rouleau_sans_marges_Paysage", u"A3_Rouleau_sans_marges_Portrait",
                   u"A3_Rouleau_sans_marges_Paysage", u"A2_Rouleau_sans_marges_Portrait",
                   u"ANSI_B_Rouleau_sans_marges_Paysage", u"ANSI_C_Rouleau_sans_marges_Portrait",
                   u"ARCH_A_Rouleau_sans_marges_Paysage", u"ARCH_B_Rouleau_sans_marges_Portrait", u"UserDefined"},
    .manual_feed = {u"Letter_Alimentation_manuelle", u"A4_Alimentation_manuelle", u"A3_Alimentation_manuelle",
                    u"A2_Alimentation_manuelle", u"ANSI_B_Alimentation_manuelle", u"ANSI_C_Alimentation_manuelle",
                    u"ARCH_A_Alimentation_manuelle", u"ARCH_B_Alimentation_manuelle", u"UserDefined"},
    .paper_tray = {u"Letter_Bac_papier", u"A4_Bac_papier", u"A3_Bac_papier", u"A2_Bac_papier", u"ANSI_B_Bac_papier",
                   u"ANSI_C_Bac_papier", u"ARCH_A_Bac_papier", u"ARCH_B_Bac_papier", u"UserDefined"},
};
