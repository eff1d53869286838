// The driver's custom configuration items as the Custom Properties dialog writes them and the plot
// device reads them: the keys, the per-paper values they hold, the two resolution families of
// those values and the sizes of the paper lists. A key spelt here is spelt the same on both sides.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "win/types.h"

// ---- Keys of single values ----
namespace setting_key {
inline constexpr WCHAR change_color[] = u"RASTER_ChangeColor";        // boolean: colour substitution on
inline constexpr WCHAR draw_to_black[] = u"RASTER_Draw2Black";        // boolean: every colour prints black
inline constexpr WCHAR background_color[] = u"RASTER_RGB_Back_Color"; // long 0x00BBGGRR; the device alone reads it
// The three substitution pairs: whether the pair applies, the colour replaced and its replacement.
inline constexpr const WCHAR* convert_color[3] = {u"RASTER_ConvertColor1", u"RASTER_ConvertColor2",
                                                  u"RASTER_ConvertColor3"};
inline constexpr const WCHAR* compare_color[3] = {u"RASTER_RGB_Compare1_IndexColor", u"RASTER_RGB_Compare2_IndexColor",
                                                  u"RASTER_RGB_Compare3_IndexColor"};
inline constexpr const WCHAR* swap_color[3] = {u"RASTER_RGB_Swap1_IndexColor", u"RASTER_RGB_Swap2_IndexColor",
                                               u"RASTER_RGB_Swap3_IndexColor"};
inline constexpr WCHAR device_id[] = u"Device_ID";                 // long, kept as it is
inline constexpr WCHAR color_correct_mode[] = u"ColorCorrectMode"; // row of the colour-correction table
inline constexpr WCHAR cartridge_option[] = u"CartrigeOpt";        // 1 photo black, 0 matte black
inline constexpr WCHAR color8_mode[] = u"Color8Mode";              // 0: no photo-black cartridge offered
inline constexpr WCHAR paper_kind_matte_black[] = u"PaperKindMode_mk";  // index in the matte-black list
inline constexpr WCHAR paper_kind_photo_black[] = u"PaperKindMode_pk";  // index in the photo-black list
}  // namespace setting_key

// ---- Per-paper values ----
// The ten per-paper values, in the order the device keeps them.
enum Raster_Tuning {
  Tuning_Gamma,
  Tuning_Bidirectional,
  Tuning_Vacuum,
  Tuning_Feed_Offset,
  Tuning_Drying_Time,
  Tuning_Paper_Thickness,
  Tuning_Cut_Method,
  Tuning_Ink_Density,
  Tuning_Platen_Gap,
  Tuning_Eject_Roller,
  Tuning_Count
};

// Each value has a key of each resolution family: its base followed by "_360" or "_720".
struct TuningKey {
  const WCHAR* base;
  Raster_Tuning value;
};
// In the order the device reads them and the dialog points its items at them.
inline constexpr TuningKey tuning_keys[Tuning_Count] = {
    {u"GammaMode", Tuning_Gamma},
    {u"BothSideProcess", Tuning_Bidirectional},
    {u"CutAdjustMode", Tuning_Cut_Method},
    {u"FeedOffset", Tuning_Feed_Offset},
    {u"InkDensity", Tuning_Ink_Density},
    {u"PathDelayTime", Tuning_Drying_Time},
    {u"PaperThick", Tuning_Paper_Thickness},
    {u"VacuumIndex", Tuning_Vacuum},
    {u"PlatenGapMode", Tuning_Platen_Gap},
    {u"EjectRollerMode", Tuning_Eject_Roller},
};

// The base of a value's keys; a table without the value does not build.
consteval const WCHAR* tuning_key_base(Raster_Tuning value) {
  for (const TuningKey& key : tuning_keys)
    if (key.value == value) return key.base;
  throw "a per-paper value has no key";
}

// ---- Resolution families ----
// The two families of per-paper values: one serves 360 dots per inch, the other 720. The values
// index the device's pairs, the definitions file's sections and a paper's two paper-type rows.
enum Resolution_Family : int { Tuning_360, Tuning_720 };
constexpr int resolution_family_count = 2;
constexpr int family_resolution[resolution_family_count] = {360, 720};

// The family of a resolution of exactly 360 or 720 dots per inch; none for any other.
constexpr std::optional<Resolution_Family> exact_family(double resolution) {
  if (resolution == family_resolution[Tuning_360]) return Tuning_360;
  if (resolution == family_resolution[Tuning_720]) return Tuning_720;
  return std::nullopt;
}
// The family whose keys hold a resolution's values: exactly 360 dots per inch the _360 keys, every
// other resolution the _720 keys.
constexpr Resolution_Family resolution_family(double resolution) {
  return exact_family(resolution).value_or(Tuning_720);
}
constexpr Resolution_Family other_family(Resolution_Family family) {
  return family == Tuning_360 ? Tuning_720 : Tuning_360;
}

// The key of a per-paper value in a family: base followed by "_360" or "_720".
inline std::u16string family_key(std::u16string_view base, Resolution_Family family) {
  return std::u16string(base) + (family == Tuning_360 ? u"_360" : u"_720");
}

// ---- Paper lists ----
// The matte-black list, and the photo-black list: the matte-black papers, then the photo papers.
constexpr int matte_black_paper_count = 8;
constexpr int photo_paper_count = 3;
constexpr int photo_black_paper_count = matte_black_paper_count + photo_paper_count;
constexpr int paper_list_size(bool photo_black) { return photo_black ? photo_black_paper_count : matte_black_paper_count; }
constexpr bool in_paper_list(bool photo_black, long index) { return index >= 0 && index < paper_list_size(photo_black); }
// A paper's row in the per-paper tables kept for both resolution families: two rows a paper.
constexpr int paper_family_row(int paper, Resolution_Family family) { return resolution_family_count * paper + family; }
