// The media and paper tables of the plot device: which source and size the plot configuration
// selects, and the sizes, margins and codes they give the printer-output module's job record.
#pragma once
#include <array>
#include <span>

#include "common/settings_keys.h"
#include "kplx/records.h"
#include "win/types.h"

// The media source of the selected media, by its source text "P0" to "P4".
enum MediaSource { Roll, SaveRoll, RollBorderless, ManualFeed, PaperTray };
constexpr int media_source_count = 5;

// The source of a source text (exact, case-sensitive); any other text gives Roll.
MediaSource media_source_of(const WCHAR* source_text);

// The canonical size names of a source in the build's language, in table order, "UserDefined"
// last. A source outside 0..4 gives Roll's.
std::span<const WCHAR* const> media_size_names(int source);

// The row of the source's names that a configured size name selects: "User-..." stands for
// "UserDefined"; an entry matches when the name begins with it, and the last match in list order
// wins. False (index untouched) when nothing matches.
bool find_media_index(int source, const WCHAR* size_name, int& index);

// One row of a media geometry table: sizes in dots at 360 dpi.
constexpr int media_name_size = 60;
struct MediaGeometryRow {
  WCHAR name[media_name_size];
  int code;  // paper-size code
  int paper_width;
  int paper_height;
  int printable_width;
  int printable_height;
};
std::span<const MediaGeometryRow> media_geometry_table(int source);
// The row; a source or index outside the tables gives the first row (indexes come from settings
// and may be left from another source).
const MediaGeometryRow& media_geometry_row(int source, int index);

// What the geometry of the job record depends on.
struct MediaGeometry {
  int source;      // MediaSource
  int index;       // row of the source's table
  int dpi;         // sizes and margins are written only at 360 and 720
  float width_mm;  // printable size, for a user-defined size
  float height_mm;
  bool media_flag;
};
// Writes paper and printable sizes, margins, paper-size code, source flags and source code.
void write_media_geometry(const MediaGeometry& media, JobParameters& job);

// The paper-type tables: rows of 17 columns, two a paper (360 dpi, then 720 dpi). The table is
// chosen by Color8Mode (8 or 11 papers) and the colour-mode flag.
constexpr int paper_type_columns = 17;
using PaperTypeRow = std::array<int, paper_type_columns>;

// The columns of a paper-type row. What they mean is the printer-output module's business; each
// is named after the record field it fills. Columns 0 and 12 to 16 are kept in the row, not read.
namespace paper_column {
enum : int {
  media_code = 1,    // JobParameters::media_code, per paper
  column2 = 2,       // JobParameters::column2, the same in every row
  column3 = 3,       // JobParameters::column3, by table
  column4 = 4,       // JobParameters::column4, by table
  column5 = 5,       // JobParameters::column5; columns 5 to 10 are the resolution columns,
  column6 = 6,       //   by paper and resolution
  column7 = 7,
  column8 = 8,
  column9 = 9,       // JobParameters::column9, with the bidirectional bit added
  column10 = 10,
  colour_mode = 11,  // PageParameters::colour_mode without the colour-mode flag, by table
  column12 = 12,     // the same in every row
  column13 = 13,     // per paper
  column14 = 14,     // the same in every row
};
}  // namespace paper_column
int paper_type_row_count(bool color8_mode);
// The row of a paper at a resolution row (0 at 360 dpi, 1 otherwise). A paper index outside the
// table's list (any 32-bit value may come from the settings) takes the list's first paper at that
// same resolution, so the page keeps its resolution's columns.
int paper_type_row_index(bool color8_mode, std::int32_t paper, int resolution_row);
// The row; an index outside the table gives the first row.
const PaperTypeRow& paper_type_row(bool color8_mode, bool quality, int row);
