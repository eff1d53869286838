// The texts the plot device carries compiled in, in the build's language (the companion resource
// library holds the rest). Each language has its own header (device_texts_<code>.h) and one line
// in the table below.
#pragma once
#include "common/language_table.h"
#include <string_view>

#include "win/types.h"
#include "zarvo_variant.h"

struct DeviceTexts {
  // The printer-output module's results.
  const WCHAR* call_order;    // -2
  const WCHAR* memory;        // -4
  const WCHAR* handle;        // -5
  const WCHAR* unidentified;  // -10
  const WCHAR* spooler;       // -15
  const WCHAR* other_error;   // any other non-zero result
  // The message box of the page start when the module cannot be loaded.
  const WCHAR* module_missing;
  const WCHAR* module_missing_caption;
  // The spool status dialog.
  const WCHAR* spool_title_with_copies;  // formatted with the number of copies
  const WCHAR* current_page;
};

#include "device/texts/device_texts_en.h"
#include "device/texts/device_texts_fr.h"
#include "device/texts/device_texts_ge.h"
#include "device/texts/device_texts_it.h"
#include "device/texts/device_texts_sc.h"
#include "device/texts/device_texts_sp.h"
#include "device/texts/device_texts_tc.h"

inline constexpr LanguageRow<DeviceTexts> device_text_languages[] = {
    {u"en", english_device_texts},
    {u"fr", french_device_texts},
    {u"ge", german_device_texts},
    {u"it", italian_device_texts},
    {u"sp", spanish_device_texts},
    {u"sc", simplified_chinese_device_texts},
    {u"tc", traditional_chinese_device_texts},
};

inline constexpr const DeviceTexts& device_texts = texts_for_language(device_text_languages, zarvo_variant::language);
