// The plot device's compiled-in texts, Traditional Chinese.
#pragma once

inline constexpr DeviceTexts traditional_chinese_device_texts = {
    .call_order = u"API 呼叫程序違規",
    .memory = u"寫入記憶體失敗。",
    .handle = u"使用了不正確的控制代碼。",
    .unidentified = u"發生錯誤。無法確認原因。",
    .spooler = u"列印多工緩衝處理器錯誤",
    .other_error = u"其他錯誤",
    .module_missing = u"尚未安裝 Z_KPLX01.DLL。",
    .module_missing_caption = u"Draftix 嚴重錯誤",
    .spool_title_with_copies = u"列印多工緩衝處理狀態 (%d 份)",
    .current_page = u"目前頁面",
};
