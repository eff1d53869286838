// The names of the option tables and paper lists in one language. Each language has its own
// header (option_names_<code>.h) that fills this structure; the array sizes make sure no name is
// left out.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

#include "common/settings_keys.h"

constexpr std::size_t gamma_option_count = 3;
constexpr std::size_t color_correction_option_count = 2;
constexpr std::size_t cut_method_option_count = 4;
constexpr std::size_t platen_gap_option_count = 5;
constexpr std::size_t eject_roller_option_count = 4;

struct OptionNames {
  std::array<std::u16string_view, gamma_option_count> gamma;
  std::array<std::u16string_view, color_correction_option_count> color_correction;
  std::array<std::u16string_view, cut_method_option_count> cut_method;
  std::array<std::u16string_view, platen_gap_option_count> platen_gap;
  std::array<std::u16string_view, eject_roller_option_count> eject_roller;
  std::array<std::u16string_view, matte_black_paper_count> matte_black_papers;
  // The photo-black list is the matte-black papers followed by these.
  std::array<std::u16string_view, photo_paper_count> photo_papers;
};
