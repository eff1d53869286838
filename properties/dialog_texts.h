// The fixed texts of the Custom Properties dialog's own code (messages, captions, labels and file
// dialog titles), in the build's language. Each language has its own header
// (dialog_texts_<code>.h) and one line in the table below.
#pragma once
#include "common/language_table.h"
#include <string_view>

#include "win/types.h"
#include "zarvo_variant.h"

struct DialogTexts {
  const WCHAR* caption;  // of every message box of the dialog
  // Opening.
  const WCHAR* invalid_file;
  const WCHAR* quality_fast;  // the quality label at 360 dots per inch
  const WCHAR* quality_high;  // and at any other resolution
  // Export and Import.
  const WCHAR* export_refused;
  const WCHAR* folder_refused;
  const WCHAR* own_file_refused;
  const WCHAR* other_name_refused;
  const WCHAR* unreadable;
  const WCHAR* incorrect;
  const WCHAR* export_title;
  const WCHAR* import_title;
  const WCHAR* filter_name;  // followed by the file name in brackets
};

#include "properties/texts/dialog_texts_en.h"
#include "properties/texts/dialog_texts_fr.h"
#include "properties/texts/dialog_texts_ge.h"
#include "properties/texts/dialog_texts_it.h"
#include "properties/texts/dialog_texts_sc.h"
#include "properties/texts/dialog_texts_sp.h"
#include "properties/texts/dialog_texts_tc.h"

inline constexpr LanguageRow<DialogTexts> dialog_text_languages[] = {
    {u"en", english_dialog_texts},
    {u"fr", french_dialog_texts},
    {u"ge", german_dialog_texts},
    {u"it", italian_dialog_texts},
    {u"sp", spanish_dialog_texts},
    {u"sc", simplified_chinese_dialog_texts},
    {u"tc", traditional_chinese_dialog_texts},
};

inline constexpr const DialogTexts& dialog_texts = texts_for_language(dialog_text_languages, zarvo_variant::language);
