// The texts compiled into the driver come in one table per kind of text, a row per language; the
// build's language picks its row when the driver is compiled.
#pragma once
#include <cstddef>
#include <string_view>

template <typename Texts>
struct LanguageRow {
  std::u16string_view code;
  const Texts& texts;
};

// The texts of a language; a variant whose language has no row does not compile.
template <typename Texts, std::size_t N>
consteval const Texts& texts_for_language(const LanguageRow<Texts> (&table)[N], std::u16string_view language) {
  for (const LanguageRow<Texts>& row : table)
    if (row.code == language) return row.texts;
  throw "the driver has no texts of this kind for its language";
}
