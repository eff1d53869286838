// The Custom Properties dialog's fixed texts, Traditional Chinese.
#pragma once

// Traditional Chinese table, filled member by member in DialogTexts's declaration order; adjacent
// u"" literals join into one string, so each \n inside invalid_file and export_refused starts a
// new message line.
inline constexpr DialogTexts traditional_chinese_dialog_texts = {
    .caption = u"自訂內容錯誤",
    .invalid_file =
        u"定義檔的內容不正確。\n"
        u"將使用預設值。",
    .quality_fast = u"品質選擇：快速",
    .quality_high = u"品質選擇：高",
    .export_refused =
        u"設定自訂內容之前無法匯出。\n\n"
        u"請按「確定」按鈕關閉自訂內容，\n"
        u"然後重新開啟自訂內容以匯出。",
    .folder_refused = u"選取的資料夾無法用於匯出。",
    .own_file_refused = u"無法匯入選取的檔案。",
    .other_name_refused = u"無法匯入此類檔案。",
    .unreadable = u"無法讀取選取的檔案。",
    .incorrect = u"選取檔案的內容不正確。",
    .export_title = u"選取資料夾",
    .import_title = u"選取要匯入的進階定義檔",
    .filter_name = u"進階定義",
};
