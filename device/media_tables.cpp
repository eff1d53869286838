/*
 * Holds the device's media and paper-type tables and answers lookups in them. A source text such
 * as P0 picks a media source, and a size name picks an index in that source's name list. Each name
 * list pairs one to one with its geometry rows, which are kept in dots at the 360 family's
 * resolution. write_media_geometry scales the row, or a user-defined size given in millimetres,
 * into the job record along with the source's flags, code and margins. The four paper-type tables
 * are built at compile time from one list of paper specs. Out-of-range sources fall back to Roll
 * and out-of-range indexes to row 0.
 */
#include "device/media_tables.h"

#include <string_view>

#include "device/media_size_names.h"
#include "win/win32.h"

namespace {

// ---- Sources and canonical size names ----

constexpr const WCHAR* source_texts[media_source_count] = {u"P0", u"P1", u"P2", u"P3", u"P4"};

// Each span covers one source's names in the build's language; the static_assert below ties its
// length to that source's geometry table.
constexpr std::span<const WCHAR* const> size_names[media_source_count] = {
    build_media_size_names.roll, build_media_size_names.save_roll, build_media_size_names.borderless,
    build_media_size_names.manual_feed, build_media_size_names.paper_tray};

constexpr const WCHAR user_defined[] = u"UserDefined";
constexpr const WCHAR user_prefix[] = u"User-";

// Any source outside the list, e.g. -1 or 9, is read as Roll.
int valid_source(int source) { return source >= 0 && source < media_source_count ? source : Roll; }

// ---- Media geometry tables ----

constexpr MediaGeometryRow row(std::u16string_view name, int code, int width, int height, int printable_width,
                               int printable_height) {
  MediaGeometryRow r{};
  // Names are cut to media_name_size - 1 characters; r is zeroed first, so the name always ends in
  // a terminator.
  for (std::size_t i = 0; i < name.size() && i + 1 < media_name_size; ++i) r.name[i] = name[i];
  r.code = code;
  r.paper_width = width;
  r.paper_height = height;
  r.printable_width = printable_width;
  r.printable_height = printable_height;
  return r;
}
// The last row of every table. Its sizes are 0 because write_user_defined_sizes computes them from
// the millimetres instead.
constexpr MediaGeometryRow user_defined_row = row(user_defined, 256, 0, 0, 0, 0);

// Roll rows lose 84 dots of width and of height to the printable area, e.g. 3060 x 3960 paper
// prints 2976 x 3876; this is the same 84 as user_extra_width.
constexpr MediaGeometryRow roll_table[] = {
    row(u"Letter Roll Paper", 1, 3060, 3960, 2976, 3876),
    row(u"A4 Roll Paper Portrait", 9, 2976, 4209, 2892, 4125),
    row(u"A4 Roll Paper Landscape", 256, 4209, 2976, 4125, 2892),
    row(u"A3 Roll Paper Portrait", 8, 4209, 5953, 4125, 5869),
    row(u"A3 Roll Paper Landscape", 256, 5953, 4209, 5869, 4125),
    row(u"A2 Roll Paper Portrait", 257, 5953, 8419, 5869, 8335),
    row(u"ANSI B Roll Paper Portrait", 262, 3960, 6120, 3876, 6036),
    row(u"ANSI B Roll Paper Landscape", 256, 6120, 3960, 6036, 3876),
    row(u"ANSI C Roll Paper Portrait", 261, 6120, 7920, 6036, 7836),
    row(u"ARCH A Roll Paper Portrait", 256, 3240, 4320, 3156, 4236),
    row(u"ARCH A Roll Paper Landscape", 256, 4320, 3240, 4236, 3156),
    row(u"ARCH B Roll Paper Portrait", 256, 4320, 6480, 4236, 6396),
    user_defined_row};

// Save roll rows lose the 84 dots in width only; printable height equals paper height.
constexpr MediaGeometryRow save_roll_table[] = {
    row(u"Letter Save Roll Paper", 1, 3060, 3960, 2976, 3960),
    row(u"A4 Save Roll Paper", 9, 2976, 4209, 2892, 4209),
    row(u"A3 Save Roll Paper", 8, 4209, 5953, 4125, 5953),
    row(u"A2 Save Roll Paper", 257, 5953, 8419, 5869, 8419),
    row(u"ANSI B Save Roll Paper", 262, 3960, 6120, 3876, 6120),
    row(u"ANSI C Save Roll Paper", 261, 6120, 7920, 6036, 7920),
    row(u"ARCH A Save Roll Paper", 256, 3240, 4320, 3156, 4320),
    row(u"ARCH B Save Roll Paper", 256, 4320, 6480, 4236, 6480),
    user_defined_row};

// Borderless rows print 84 dots wider than the paper and use the full height.
constexpr MediaGeometryRow borderless_table[] = {
    row(u"Letter Roll Borderless Portrait", 256, 3060, 3988, 3144, 3988),
    row(u"A4 Roll Borderless Portrait", 256, 2976, 4238, 3060, 4238),
    row(u"A4 Roll Borderless Landscape", 256, 4209, 3005, 4293, 3005),
    row(u"A3 Roll Borderless Portrait", 256, 4209, 5981, 4293, 5981),
    row(u"A3 Roll Borderless Landscape", 256, 5953, 4238, 6037, 4238),
    row(u"A2 Roll Borderless Portrait", 256, 5953, 8447, 6037, 8447),
    row(u"ANSI B Roll Borderless Landscape", 256, 6120, 3988, 6204, 3988),
    row(u"ANSI C Roll Borderless Portrait", 256, 6120, 7948, 6204, 7948),
    row(u"ARCH A Roll Borderless Landscape", 256, 4320, 3268, 4404, 3268),
    row(u"ARCH B Roll Borderless Portrait", 256, 4320, 6508, 4404, 6508),
    user_defined_row};

// Manual feed and paper tray offer the same sizes; only the names' endings differ.
struct SheetSize {
  std::u16string_view size;
  int code, width, height, printable_width, printable_height;
};
// Sheet sizes lose 84 dots of width and 240 of height, the same 240 as sheet_extra_height; e.g.
// Letter, 3960 high, prints 3720.
constexpr SheetSize sheet_sizes[] = {
    {u"Letter", 1, 3060, 3960, 2976, 3720}, {u"A4", 9, 2976, 4209, 2892, 3969},
    {u"A3", 8, 4209, 5953, 4125, 5713},     {u"A2", 257, 5953, 8419, 5869, 8179},
    {u"ANSI B", 262, 3960, 6120, 3876, 5880}, {u"ANSI C", 261, 6120, 7920, 6036, 7680},
    {u"ARCH A", 256, 3240, 4320, 3156, 4080}, {u"ARCH B", 256, 4320, 6480, 4236, 6240}};
constexpr int sheet_rows = std::size(sheet_sizes) + 1;

constexpr std::array<MediaGeometryRow, sheet_rows> sheet_table(std::u16string_view ending) {
  std::array<MediaGeometryRow, sheet_rows> rows{};
  for (std::size_t i = 0; i + 1 < sheet_rows; ++i) {
    const SheetSize& s = sheet_sizes[i];
    rows[i] = row(s.size, s.code, s.width, s.height, s.printable_width, s.printable_height);
    // The ending goes right after the size's characters, so "A4" with " Paper Tray" becomes "A4
    // Paper Tray"; the zeroed rest of the name ends it.
    for (std::size_t c = 0; c < ending.size(); ++c) rows[i].name[s.size.size() + c] = ending[c];
  }
  rows[sheet_rows - 1] = user_defined_row;
  return rows;
}
constexpr auto manual_feed_table = sheet_table(u" Manual Feed");
constexpr auto paper_tray_table = sheet_table(u" Paper Tray");

constexpr std::span<const MediaGeometryRow> geometry_tables[media_source_count] = {
    roll_table, save_roll_table, borderless_table, manual_feed_table, paper_tray_table};

// Every source's names and geometry rows pair up one to one.
constexpr bool names_match_tables() {
  for (int s = 0; s < media_source_count; ++s)
    if (size_names[s].size() != geometry_tables[s].size()) return false;
  return true;
}
static_assert(names_match_tables());

// Source flags (media flag clear, set) and source code, by source.
struct SourceCodes {
  std::uint32_t flags;
  std::uint32_t flags_with_media_flag;
  int source_code;
  int top_margin_at_360;
  int bottom_margin_at_360;
};
// The media flag adds the bit 0x20 to the flags of the three roll sources only. Margins are in
// dots at the 360 family's resolution and are scaled like the sizes.
constexpr SourceCodes source_codes[media_source_count] = {
    {0x80000000u, 0x80000020u, 530, 42, 0},  // Roll
    {0x80000801u, 0x80000821u, 256, 0, 0},   // SaveRoll
    {0x80000401u, 0x80000421u, 256, 0, 42},  // RollBorderless
    {0x80000010u, 0x80000010u, 4, 42, 0},    // ManualFeed
    {0x80000010u, 0x80000010u, 7, 42, 0},    // PaperTray
};

// Extra paper height of a user-defined size on the sheet sources, in dots at 360 dpi.
constexpr int sheet_extra_height = 240;
// Extra paper width of a user-defined size, in dots at 360 dpi.
constexpr int user_extra_width = 84;

bool is_user_defined(const MediaGeometryRow& r) { return std::u16string_view(r.name) == user_defined; }

// Truncates toward zero: 210 mm at 360 dpi is 2976.38, giving 2976.
int dots(float millimetres, int dpi) { return static_cast<int>(static_cast<double>(millimetres) / 25.4 * dpi); }

// Uses extra = 84 x scale. Roll adds extra to width and height, SaveRoll to width only, and
// RollBorderless takes it from the width. The sheet sources add extra to the width and 240 x scale
// to the height. The printable size is always w x h; e.g. at scale 1, a roll of 2000 x 3000 dots
// gives paper 2084 x 3084.
void write_user_defined_sizes(const MediaGeometry& media, int scale, JobParameters& job) {
  const int w = dots(media.width_mm, media.dpi);
  const int h = dots(media.height_mm, media.dpi);
  const int extra = user_extra_width * scale;
  int paper_width = w + extra;
  int paper_height = h;
  switch (valid_source(media.source)) {
    case Roll: paper_height = h + extra; break;
    case SaveRoll: break;
    case RollBorderless: paper_width = w - extra; break;
    default: paper_height = h + sheet_extra_height * scale; break;
  }
  job.paper_width = paper_width;
  job.paper_height = paper_height;
  job.printable_width = job.printable_width_again = w;
  job.printable_height = job.printable_height_again = h;
}

void write_table_sizes(const MediaGeometryRow& r, int scale, JobParameters& job) {
  // Table values are multiplied by scale, e.g. 2976 at scale 2 becomes 5952.
  job.paper_width = r.paper_width * scale;
  job.paper_height = r.paper_height * scale;
  job.printable_width = job.printable_width_again = r.printable_width * scale;
  job.printable_height = job.printable_height_again = r.printable_height * scale;
}

// ---- Paper-type tables ----

// Columns 5 to 10 of a 360-dpi row.
using Resolutions = std::array<int, paper_column::column10 - paper_column::column5 + 1>;
// Every paper's 720-family row takes these columns, whatever the table.
constexpr Resolutions row_at_720 = {720, 720, 720, 720, 3, 2};

// One paper: its media code, column 13 and the 360-dpi columns 5 to 10 of the tables
// without (A, C) and with Color8Mode (B with the colour-mode flag, D without).
struct PaperSpec {
  int media_code;
  int column13;
  Resolutions plain;
  Resolutions color8_quality;
  Resolutions color8_grey;
};
constexpr Resolutions fine_plain = {360, 360, 720, 360, 3, 2};
constexpr Resolutions draft = {360, 360, 360, 360, 0, 1};
constexpr Resolutions tracing = {360, 360, 360, 360, 1, 2};
constexpr Resolutions coated = {360, 360, 360, 720, 3, 2};
constexpr Resolutions coated_color8 = {360, 360, 720, 360, 3, 2};
constexpr Resolutions photo = {360, 360, 720, 720, 3, 2};
// Photo papers leave plain zeroed because they appear only in the Color8Mode tables; tables A and
// C use only the first matte_black_paper_count specs.
constexpr PaperSpec papers[] = {
    {1, 1, fine_plain, tracing, tracing},  // Plain Paper
    {332, 1, fine_plain, fine_plain, fine_plain},
    {1, 1, draft, draft, draft},
    {305, 1, tracing, tracing, tracing},
    {318, 1, coated, coated_color8, photo},  // Photo Quality Ink Jet Paper
    {306, 2, coated, coated_color8, photo},
    {274, 2, coated, coated_color8, photo},
    {330, 1, coated, coated_color8, photo},
    {360, 3, {}, photo, photo},  // the photo papers: Color8Mode tables only
    {307, 3, {}, photo, photo},
    {308, 3, {}, photo, photo},
};
static_assert(std::size(papers) == photo_black_paper_count, "a row for every paper of the photo-black list");

// Columns 3, 4 and 11 of a table.
struct TableKind {
  bool color8_mode;
  bool quality;
  int column3, column4, colour_mode;
};

// The values of the columns that are the same in every row.
constexpr int every_row_column2 = 7;
constexpr int every_row_column12 = 1024;
constexpr int every_row_column14 = 100;

template <int Papers>
constexpr std::array<PaperTypeRow, resolution_family_count * Papers> paper_table(TableKind kind) {
  std::array<PaperTypeRow, resolution_family_count * Papers> rows{};
  for (int p = 0; p < Papers; ++p) {
    const PaperSpec& paper = papers[p];
    // Without Color8Mode plain is used; with it, quality picks color8_quality and otherwise
    // color8_grey. E.g. the first paper in table B gets tracing at 360.
    const Resolutions& at_360 =
        !kind.color8_mode ? paper.plain : (kind.quality ? paper.color8_quality : paper.color8_grey);
    for (const Resolution_Family family : {Tuning_360, Tuning_720}) {
      // Each paper gets one row per resolution family, at paper_family_row(p, family); any column
      // not set here stays 0.
      PaperTypeRow& r = rows[paper_family_row(p, family)];
      const Resolutions& columns = family == Tuning_360 ? at_360 : row_at_720;
      r[paper_column::media_code] = paper.media_code;
      r[paper_column::column2] = every_row_column2;
      r[paper_column::column3] = kind.column3;
      r[paper_column::column4] = kind.column4;
      // Columns 5 to 10 are taken in order from the six values.
      for (std::size_t c = 0; c < columns.size(); ++c) r[paper_column::column5 + c] = columns[c];
      r[paper_column::colour_mode] = kind.colour_mode;
      r[paper_column::column12] = every_row_column12;
      r[paper_column::column13] = paper.column13;
      r[paper_column::column14] = every_row_column14;
    }
  }
  return rows;
}

// A and B, the quality tables, have colour mode 2 and a non-zero column4; C and D have 0 in both.
// B and D, the Color8Mode tables, have column3 9 where A and C have 1.
constexpr auto table_a = paper_table<matte_black_paper_count>({false, true, 1, 1, 2});
constexpr auto table_b = paper_table<photo_black_paper_count>({true, true, 9, 9, 2});
constexpr auto table_c = paper_table<matte_black_paper_count>({false, false, 1, 0, 0});
constexpr auto table_d = paper_table<photo_black_paper_count>({true, false, 9, 0, 0});

std::span<const PaperTypeRow> paper_table_of(bool color8_mode, bool quality) {
  if (color8_mode) return quality ? std::span<const PaperTypeRow>(table_b) : table_d;
  return quality ? std::span<const PaperTypeRow>(table_a) : table_c;
}

}  // namespace

// A null or unmatched text leaves Roll; "P3" gives source 3.
MediaSource media_source_of(const WCHAR* source_text) {
  int source = Roll;
  for (int s = 0; s < media_source_count; ++s)
    if (source_text && wcscmp(source_text, source_texts[s]) == 0) source = s;
  return static_cast<MediaSource>(source);
}

std::span<const WCHAR* const> media_size_names(int source) { return size_names[valid_source(source)]; }

bool find_media_index(int source, const WCHAR* size_name, int& index) {
  if (!size_name) return false;
  // Any name starting with "User-" is looked up as UserDefined.
  const WCHAR* name = wcsncmp(size_name, user_prefix, wcslen(user_prefix)) == 0 ? user_defined : size_name;
  bool found = false;
  const auto names = media_size_names(source);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // A name matches when it starts with the list entry. A later match overwrites an earlier one,
    // so the last entry that is a prefix wins; index keeps its old value when nothing matches.
    if (wcsncmp(name, names[i], wcslen(names[i])) == 0) {
      index = static_cast<int>(i);
      found = true;
    }
  }
  return found;
}

std::span<const MediaGeometryRow> media_geometry_table(int source) { return geometry_tables[valid_source(source)]; }

const MediaGeometryRow& media_geometry_row(int source, int index) {
  const auto table = media_geometry_table(source);
  // An index outside the table gives its first row.
  return index >= 0 && index < static_cast<int>(table.size()) ? table[index] : table[0];
}

void write_media_geometry(const MediaGeometry& media, JobParameters& job) {
  const int source = valid_source(media.source);
  const MediaGeometryRow& r = media_geometry_row(source, media.index);
  const SourceCodes& codes = source_codes[source];
  // Sizes and margins are written only at a dpi that exact_family accepts. Otherwise those job
  // fields are not touched, while size code, flags and source code are always written.
  if (exact_family(media.dpi)) {
    // e.g. a dpi twice family_resolution[Tuning_360] gives scale 2, so the roll's top margin of 42
    // becomes 84.
    const int scale = media.dpi / family_resolution[Tuning_360];
    if (is_user_defined(r))
      write_user_defined_sizes(media, scale, job);
    else
      write_table_sizes(r, scale, job);
    job.value_34 = 0;
    job.top_margin = codes.top_margin_at_360 * scale;
    job.bottom_margin = codes.bottom_margin_at_360 * scale;
  }
  job.paper_size_code = r.code;
  // The cast keeps the bit pattern, so flags with the top bit set are stored as a negative value.
  job.source_flags = static_cast<std::int32_t>(media.media_flag ? codes.flags_with_media_flag : codes.flags);
  job.source_code = codes.source_code;
}

int paper_type_row_count(bool color8_mode) {
  return resolution_family_count * paper_list_size(color8_mode);
}

int paper_type_row_index(bool color8_mode, std::int32_t paper, int resolution_row) {
  // A paper outside the colour mode's list falls back to paper 0 in the same resolution family.
  return paper_family_row(in_paper_list(color8_mode, paper) ? paper : 0, static_cast<Resolution_Family>(resolution_row));
}

const PaperTypeRow& paper_type_row(bool color8_mode, bool quality, int row) {
  const auto table = paper_table_of(color8_mode, quality);
  return row >= 0 && row < static_cast<int>(table.size()) ? table[row] : table[0];
}
