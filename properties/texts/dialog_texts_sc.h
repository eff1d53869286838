// The Custom Properties dialog's fixed texts, Simplified Chinese.
#pragma once

// Simplified Chinese table of the same DialogTexts members as the other languages; C++ requires
// designated initializers in the members' declaration order, and adjacent u"" literals join into
// one string, so each \n starts a new line of the message.
inline constexpr DialogTexts simplified_chinese_dialog_texts = {
    .caption = u"自定义属性错误",
    .invalid_file =
        u"定义文件的内容不正确。\n"
        u"将使用默认值。",
    .quality_fast = u"质量选择：快速",
    .quality_high = u"质量选择：高",
    .export_refused =
        u"设置自定义属性之前无法导出。\n\n"
        u"请按“确定”按钮关闭自定义属性，\n"
        u"然后重新打开自定义属性进行导出。",
    .folder_refused = u"所选文件夹不能用于导出。",
    .own_file_refused = u"无法导入所选文件。",
    .other_name_refused = u"无法导入此类文件。",
    .unreadable = u"无法读取所选文件。",
    .incorrect = u"所选文件的内容不正确。",
    .export_title = u"选择文件夹",
    .import_title = u"选择要导入的高级定义文件",
    .filter_name = u"高级定义",
};
