// The option tables and paper lists that the dialogs show by name and the plot device turns into
// the printer-output module's codes. Both sides use the same rows: the settings keep the row index.
#pragma once
#include <optional>
#include <string_view>

#include "win/types.h"

constexpr int option_name_size = 60;

// One row: a wide name, zero-filled, and its code. A table ends with a row whose name is empty.
// In the paper lists the code is the row's own index.
struct OptionRow {
  WCHAR name[option_name_size];
  int code;
};

// The tables of one language. The codes are the same in every language.
struct OptionTables {
  const OptionRow* gamma;               // 150, 180, 220
  const OptionRow* color_correction;    // 0, 2
  const OptionRow* cut_method;          // 0..3
  const OptionRow* platen_gap;          // 0..4
  const OptionRow* eject_roller;        // 0..3
  const OptionRow* matte_black_papers;  // 8 papers
  const OptionRow* photo_black_papers;  // the 8 matte-black papers, then 3 photo papers
};

// The tables in this build's language.
OptionTables option_tables();
// The tables of a language code ("en"); none when the driver has no texts for it.
std::optional<OptionTables> option_tables_for_language(std::u16string_view language);

// The number of rows before the empty one.
int option_row_count(const OptionRow* table);
// Row index of the table; null when the index lies outside it (indexes come from settings).
const OptionRow* option_row(const OptionRow* table, int index);
// The code of row index; an index outside the table gives the code of the first row.
int option_code(const OptionRow* table, int index);
