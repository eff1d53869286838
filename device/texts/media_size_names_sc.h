// The size names of the plot configuration's media sizes per source, Simplified Chinese (the size keys
// of the build's DRC file). The paper sizes themselves keep their names.
#pragma once

inline constexpr MediaSizeNames simplified_chinese_media_size_names = {
    .roll = {u"Letter_卷纸", u"A4_卷纸_纵向", u"A4_卷纸_横向", u"A3_卷纸_纵向", u"A3_卷纸_横向", u"A2_卷纸_纵向",
             u"ANSI_B_卷纸_纵向", u"ANSI_B_卷纸_横向", u"ANSI_C_卷纸_纵向", u"ARCH_A_卷纸_纵向", u"ARCH_A_卷纸_横向",
             u"ARCH_B_卷纸_纵向", u"UserDefined"},
    .save_roll = {u"Letter_节省卷纸", u"A4_节省卷纸", u"A3_节省卷纸", u"A2_节省卷纸", u"ANSI_B_节省卷纸",
                  u"ANSI_C_节省卷纸", u"ARCH_A_节省卷纸", u"ARCH_B_节省卷纸", u"UserDefined"},
    .borderless = {u"Letter_卷纸无边距_纵向", u"A4_卷纸无边距_纵向", u"A4_卷纸无边距_横向", u"A3_卷纸无边距_纵向",
                   u"A3_卷纸无边距_横向", u"A2_卷纸无边距_纵向", u"ANSI_B_卷纸无边距_横向", u"ANSI_C_卷纸无边距_纵向",
                   u"ARCH_A_卷纸无边距_横向", u"ARCH_B_卷纸无边距_纵向", u"UserDefined"},
    .manual_feed = {u"Letter_手动进纸", u"A4_手动进纸", u"A3_手动进纸", u"A2_手动进纸", u"ANSI_B_手动进纸",
                    u"ANSI_C_手动进纸", u"ARCH_A_手动进纸", u"ARCH_B_手动进纸", u"UserDefined"},
    .paper_tray = {u"Letter_纸盒", u"A4_纸盒", u"A3_纸盒", u"A2_纸盒", u"ANSI_B_纸盒", u"ANSI_C_纸盒", u"ARCH_A_纸盒",
                   u"ARCH_B_纸盒", u"UserDefined"},
};
