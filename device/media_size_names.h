// The canonical size names of each media source in the build's language: the names of the plot
// configuration's media sizes, against which the device matches the selected size. Each language
// has its own header (media_size_names_<code>.h) and one line in the table below; every list keeps
// the order of its source's geometry table and ends with "UserDefined".
#pragma once
#include "common/language_table.h"
#include <array>
#include <string_view>

#include "win/types.h"
#include "zarvo_variant.h"

struct MediaSizeNames {
  std::array<const WCHAR*, 13> roll;
  std::array<const WCHAR*, 9> save_roll;
  std::array<const WCHAR*, 11> borderless;
  std::array<const WCHAR*, 9> manual_feed;
  std::array<const WCHAR*, 9> paper_tray;
};

#include "device/texts/media_size_names_en.h"
#include "device/texts/media_size_names_fr.h"
#include "device/texts/media_size_names_ge.h"
#include "device/texts/media_size_names_it.h"
#include "device/texts/media_size_names_sc.h"
#include "device/texts/media_size_names_sp.h"
#include "device/texts/media_size_names_tc.h"

inline constexpr LanguageRow<MediaSizeNames> media_size_name_languages[] = {
    {u"en", english_media_size_names},
    {u"fr", french_media_size_names},
    {u"ge", german_media_size_names},
    {u"it", italian_media_size_names},
    {u"sp", spanish_media_size_names},
    {u"sc", simplified_chinese_media_size_names},
    {u"tc", traditional_chinese_media_size_names},
};

inline constexpr const MediaSizeNames& build_media_size_names = texts_for_language(media_size_name_languages, zarvo_variant::language);
