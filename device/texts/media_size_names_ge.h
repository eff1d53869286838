// The size names of the plot configuration's media sizes per source, German (the size keys
// of the build's DRC file). The paper sizes themselves keep their names.
#pragma once

inline constexpr MediaSizeNames german_media_size_names = {
    .roll = {u"Letter_Rollenpapier", u"A4_Rollenpapier_Hochformat", u"A4_Rollenpapier_Querformat",
             u"A3_Rollenpapier_Hochformat", u"A3_Rollenpapier_Querformat", u"A2_Rollenpapier_Hochformat",
             u"ANSI_B_Rollenpapier_Hochformat", u"ANSI_B_Rollenpapier_Querformat", u"ANSI_C_Rollenpapier_Hochformat",
             u"ARCH_A_Rollenpapier_Hochformat", u"ARCH_A_Rollenpapier_Querformat", u"ARCH_B_Rollenpapier_Hochformat",
             u"UserDefined"},
    .save_roll = {u"Letter_Sparrollenpapier", u"A4_Sparrollenpapier", u"A3_Sparrollenpapier", u"A2_Sparrollenpapier",
                  u"ANSI_B_Sparrollenpapier", u"ANSI_C_Sparrollenpapier", u"ARCH_A_Sparrollenpapier",
                  u"ARCH_B_Sparrollenpapier", u"UserDefined"},
    .borderless = {u"Letter_Rolle_randlos_Hochformat", u"A4_Rolle_randlos_Hochformat", u"A4_Rolle_randlos_Querformat",
                   u"A3_Rolle_randlos_Hochformat", u"A3_Rolle_randlos_Querformat", u"A2_Rolle_randlos_Hochformat",
                   u"ANSI_B_Rolle_randlos_Querformat", u"ANSI_C_Rolle_randlos_Hochformat",
                   u"ARCH_A_Rolle_randlos_Querformat", u"ARCH_B_Rolle_randlos_Hochformat", u"UserDefined"},
    .manual_feed = {u"Letter_Manueller_Einzug", u"A4_Manueller_Einzug", u"A3_Manueller_Einzug", u"A2_Manueller_Einzug",
                    u"ANSI_B_Manueller_Einzug", u"ANSI_C_Manueller_Einzug", u"ARCH_A_Manueller_Einzug",
                    u"ARCH_B_Manueller_Einzug", u"UserDefined"},
    .paper_tray = {u"Letter_Papierfach", u"A4_Papierfach", u"A3_Papierfach", u"A2_Papierfach", u"ANSI_B_Papierfach",
                   u"ANSI_C_Papierfach", u"ARCH_A_Papierfach", u"ARCH_B_Papierfach", u"UserDefined"},
};
