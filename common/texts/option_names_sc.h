// Simplified Chinese names of the option tables and paper lists.
#pragma once
#include "common/option_names.h"

// Simplified Chinese names; each Han character is one UTF-16 unit, so all stay far below the
// 59-unit limit. Platen-gap "自动" is row 0, code 0, as in English.
inline constexpr OptionNames simplified_chinese_option_names = {
    .gamma = {u"1.5", u"1.8", u"2.2"},
    .color_correction = {u"照片真实感", u"鲜艳"},
    .cut_method = {u"标准", u"薄纸", u"厚纸，快速", u"厚纸，慢速"},
    .platen_gap = {u"自动", u"更宽", u"宽", u"标准", u"窄"},
    .eject_roller = {u"自动", u"星轮-单页纸", u"星轮-卷曲卷纸", u"无滚轮-普通卷纸"},
    .matte_black_papers = {u"普通纸", u"普通纸 (线条图)", u"普通纸 (草稿)", u"描图纸", u"照片质量喷墨纸",
                           u"增强型无光泽纸", u"存档无光泽纸", u"单重无光泽纸"},
    .photo_papers = {u"高级光泽照片纸 (260)", u"高级亮光照片纸 (250)", u"高级半光泽照片纸 (250)"},
};
