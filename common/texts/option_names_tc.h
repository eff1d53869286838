// Traditional Chinese names of the option tables and paper lists.
#pragma once
#include "common/option_names.h"

// Traditional Chinese names, in the same row order as the other languages, so "窄" is platen-gap
// row 4, code 4, and "典藏霧面紙" is matte-black index 6.
inline constexpr OptionNames traditional_chinese_option_names = {
    .gamma = {u"1.5", u"1.8", u"2.2"},
    .color_correction = {u"相片寫實", u"鮮豔"},
    .cut_method = {u"標準", u"薄紙", u"厚紙，快速", u"厚紙，慢速"},
    .platen_gap = {u"自動", u"較寬", u"寬", u"標準", u"窄"},
    .eject_roller = {u"自動", u"星形輪-單張紙", u"星形輪-捲曲捲筒紙", u"無滾輪-一般捲筒紙"},
    .matte_black_papers = {u"普通紙", u"普通紙 (線條圖)", u"普通紙 (草稿)", u"描圖紙", u"相片品質噴墨紙",
                           u"增強型霧面紙", u"典藏霧面紙", u"單一厚度霧面紙"},
    .photo_papers = {u"進階光澤相片紙 (260)", u"進階亮面相片紙 (250)", u"進階半光澤相片紙 (250)"},
};
