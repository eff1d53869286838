// The plot device's compiled-in texts, Simplified Chinese.
#pragma once

inline constexpr DeviceTexts simplified_chinese_device_texts = {
    .call_order = u"API 调用顺序错误",
    .memory = u"写入内存失败。",
    .handle = u"使用了不正确的句柄。",
    .unidentified = u"发生错误。无法确定原因。",
    .spooler = u"后台打印程序错误",
    .other_error = u"其他错误",
    .module_missing = u"尚未安装 Z_KPLX01.DLL。",
    .module_missing_caption = u"Draftix 严重错误",
    .spool_title_with_copies = u"打印后台处理状态 (%d 份)",
    .current_page = u"当前页",
};
