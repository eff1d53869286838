// The size names of the plot configuration's media sizes per source, Traditional Chinese (the size keys
// of the build's DRC file). The paper sizes themselves keep their names.
#pragma once

inline constexpr MediaSizeNames traditional_chinese_media_size_names = {
    .roll = {u"Letter_捲筒紙", u"A4_捲筒紙_直向", u"A4_捲筒紙_橫向", u"A3_捲筒紙_直向", u"A3_捲筒紙_橫向",
             u"A2_捲筒紙_直向", u"ANSI_B_捲筒紙_直向", u"ANSI_B_捲筒紙_橫向", u"ANSI_C_捲筒紙_直向",
             u"ARCH_A_捲筒紙_直向", u"ARCH_A_捲筒紙_橫向", u"ARCH_B_捲筒紙_直向", u"UserDefined"},
    .save_roll = {u"Letter_節省捲筒紙", u"A4_節省捲筒紙", u"A3_節省捲筒紙", u"A2_節省捲筒紙", u"ANSI_B_節省捲筒紙",
                  u"ANSI_C_節省捲筒紙", u"ARCH_A_節省捲筒紙", u"ARCH_B_節省捲筒紙", u"UserDefined"},
    .borderless = {u"Letter_捲筒紙無邊界_直向", u"A4_捲筒紙無邊界_直向", u"A4_捲筒紙無邊界_橫向",
                   u"A3_捲筒紙無邊界_直向", u"A3_捲筒紙無邊界_橫向", u"A2_捲筒紙無邊界_直向",
                   u"ANSI_B_捲筒紙無邊界_橫向", u"ANSI_C_捲筒紙無邊界_直向", u"ARCH_A_捲筒紙無邊界_橫向",
                   u"ARCH_B_捲筒紙無邊界_直向", u"UserDefined"},
    .manual_feed = {u"Letter_手動進紙", u"A4_手動進紙", u"A3_手動進紙", u"A2_手動進紙", u"ANSI_B_手動進紙",
                    u"ANSI_C_手動進紙", u"ARCH_A_手動進紙", u"ARCH_B_手動進紙", u"UserDefined"},
    .paper_tray = {u"Letter_紙匣", u"A4_紙匣", u"A3_紙匣", u"A2_紙匣", u"ANSI_B_紙匣", u"ANSI_C_紙匣", u"ARCH_A_紙匣",
                   u"ARCH_B_紙匣", u"UserDefined"},
};
