/*
 * Builds each language's option tables and paper lists at compile time and hands out pointers into
 * them. make_tables pairs one OptionNames with the module codes through make_rows, which gives
 * each paper row its own index as code and gives the photo-black list the eight matte-black names
 * followed by the three photo names. languages holds one result per code, and option_tables
 * returns the build's language, fixed by language_index. The lookup functions walk a table until
 * its empty final row.
 */
#include "common/option_tables.h"

#include <array>
#include <cstddef>

#include "common/option_names.h"
#include "common/texts/option_names_en.h"
#include "common/texts/option_names_fr.h"
#include "common/texts/option_names_ge.h"
#include "common/texts/option_names_it.h"
#include "common/texts/option_names_sc.h"
#include "common/texts/option_names_sp.h"
#include "common/texts/option_names_tc.h"
#include "zarvo_variant.h"

namespace {

// The codes the printer-output module understands, the same in every language.
constexpr std::array<int, gamma_option_count> gamma_codes = {150, 180, 220};
// Each row's position matches the name arrays: the settings keep the row index and the module gets
// the code at that index, so colour-correction row 1 sends 2.
constexpr std::array<int, color_correction_option_count> color_correction_codes = {0, 2};
constexpr std::array<int, cut_method_option_count> cut_method_codes = {0, 1, 2, 3};
constexpr std::array<int, platen_gap_option_count> platen_gap_codes = {0, 1, 2, 3, 4};
constexpr std::array<int, eject_roller_option_count> eject_roller_codes = {0, 1, 2, 3};

// There is one row more than there are names; being value-initialised, it keeps a zero first
// character and ends the table.
template <std::size_t N>
using Rows = std::array<OptionRow, N + 1>;

// Rows of names and codes, ended by the empty row. A name that is empty or longer than the row
// holds stops the build (a throw is not a constant expression).
template <std::size_t N>
constexpr Rows<N> make_rows(const std::array<std::u16string_view, N>& names, const std::array<int, N>& codes) {
  // Zero-filling also leaves every name's unused characters zero, so each copied name ends in a
  // zero.
  Rows<N> rows{};
  for (std::size_t i = 0; i < N; ++i) {
    // The limit is 59 units because the 60th must stay zero; the length counts UTF-16 units, not
    // letters.
    if (names[i].empty() || names[i].size() >= option_name_size) throw "option name must have 1 to 59 characters";
    for (std::size_t c = 0; c < names[i].size(); ++c) rows[i].name[c] = names[i][c];
    rows[i].code = codes[i];
  }
  return rows;
}

// These are codes 0 to N-1 for the paper lists, whose code is the row's own index.
template <std::size_t N>
constexpr std::array<int, N> row_numbers() {
  std::array<int, N> numbers{};
  for (std::size_t i = 0; i < N; ++i) numbers[i] = static_cast<int>(i);
  return numbers;
}

// Eleven names: indexes 0 to 7 are the matte-black papers and 8 to 10 the photo papers, so a
// matte-black index names the same paper in both lists.
constexpr std::array<std::u16string_view, photo_black_paper_count> photo_black_names(const OptionNames& names) {
  std::array<std::u16string_view, photo_black_paper_count> all{};
  for (std::size_t i = 0; i < matte_black_paper_count; ++i) all[i] = names.matte_black_papers[i];
  for (std::size_t i = 0; i < photo_paper_count; ++i) all[matte_black_paper_count + i] = names.photo_papers[i];
  return all;
}

struct LanguageTables {
  Rows<gamma_option_count> gamma;
  Rows<color_correction_option_count> color_correction;
  Rows<cut_method_option_count> cut_method;
  Rows<platen_gap_option_count> platen_gap;
  Rows<eject_roller_option_count> eject_roller;
  Rows<matte_black_paper_count> matte_black_papers;
  Rows<photo_black_paper_count> photo_black_papers;
};

constexpr LanguageTables make_tables(const OptionNames& names) {
  return {make_rows(names.gamma, gamma_codes),
          make_rows(names.color_correction, color_correction_codes),
          make_rows(names.cut_method, cut_method_codes),
          make_rows(names.platen_gap, platen_gap_codes),
          make_rows(names.eject_roller, eject_roller_codes),
          make_rows(names.matte_black_papers, row_numbers<matte_black_paper_count>()),
          make_rows(photo_black_names(names), row_numbers<photo_black_paper_count>())};
}

struct Language {
  std::u16string_view code;
  LanguageTables tables;
};

// One entry per language the driver has texts for.
constexpr Language languages[] = {
    {u"en", make_tables(english_option_names)},
    {u"fr", make_tables(french_option_names)},
    {u"ge", make_tables(german_option_names)},
    {u"it", make_tables(italian_option_names)},
    {u"sp", make_tables(spanish_option_names)},
    {u"sc", make_tables(simplified_chinese_option_names)},
    {u"tc", make_tables(traditional_chinese_option_names)},
};

// The pointers refer to the static languages array, so they stay valid for the whole run.
OptionTables view_of(const LanguageTables& t) {
  return {t.gamma.data(),      t.color_correction.data(),   t.cut_method.data(),        t.platen_gap.data(),
          t.eject_roller.data(), t.matte_black_papers.data(), t.photo_black_papers.data()};
}

// The build's language must have its texts: a variant without them does not compile.
consteval std::size_t language_index(std::u16string_view code) {
  for (std::size_t i = 0; i < std::size(languages); ++i)
    if (languages[i].code == code) return i;
  throw "the driver has no option names for this language";
}

constexpr std::size_t build_language = language_index(zarvo_variant::language);

}  // namespace

OptionTables option_tables() { return view_of(languages[build_language].tables); }

// This is a run-time linear search; an unknown code such as u"ja" gives no tables.
std::optional<OptionTables> option_tables_for_language(std::u16string_view language) {
  for (const Language& entry : languages)
    if (entry.code == language) return view_of(entry.tables);
  return std::nullopt;
}

// The table must end with an empty-named row, as each one from make_rows does.
int option_row_count(const OptionRow* table) {
  int count = 0;
  while (table[count].name[0]) ++count;
  return count;
}

const OptionRow* option_row(const OptionRow* table, int index) {
  // The table is counted on each call; for gamma, index 3 equals the count of 3 and gives null.
  if (index < 0 || index >= option_row_count(table)) return nullptr;
  return &table[index];
}

int option_code(const OptionRow* table, int index) {
  const OptionRow* row = option_row(table, index);
  // An out-of-range index falls back to row 0: gamma index 7 gives 150, and cut-method index -1
  // gives 0.
  return row ? row->code : table[0].code;
}
