/*
 * Keeps per-paper printer tuning in a tagged text document: a <zarvo> root, then a dpi360 and a
 * dpi720 section, each holding blocks paper01 to paper19 of ten tagged integers. LocateDefinitions
 * fills definitions_path, and LoadDefinitions reads the file into definitions_text and validates
 * it. SplitDefinitions then copies each block into paper_blocks, where StorePaperTuning and
 * LoadPaperTuning format and parse single blocks. WriteDefaultDefinitions and
 * WriteDefinitionsFromBlocks rebuild definitions_text and replace the file through a temporary
 * file. All of these share the global buffers, and writing fails while definitions_path is empty,
 * so LocateDefinitions must succeed first.
 */
#include "properties/definitions_file.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

#include "afx/afxwin.h"
#include "zarvo_variant.h"

namespace {

// Working texts. Content that does not fit one is refused, never cut.
constexpr std::size_t field_text_size = 108;
// Capacities of the scanner's copies: CopyTaggedText refuses content as long as the capacity or
// longer, so these bound a paper block, a section during validation and a section during
// extraction, while tag_size bounds each generated tag.
constexpr std::size_t checked_paper_size = 1024;
constexpr std::size_t checked_section_size = 8196;
constexpr std::size_t extracted_section_size = 38912;
constexpr std::size_t stored_block_size = 1028;
constexpr std::size_t tag_size = 64;
constexpr DWORD located_path_size = 2048;

// Ties a field's tags to its PaperTuning member, so FormatPaperTuning and ParsePaperTuning work
// from one list.
struct TuningField {
  const char* open_tag;
  const char* close_tag;
  std::int32_t PaperTuning::*member;
};

// This order is the order of the fields in every written block; parsing searches each tag from the
// block's start, so it accepts the fields in any order.
constexpr TuningField tuning_fields[] = {
    {"<gamma>", "</gamma>", &PaperTuning::gamma},
    {"<bothway>", "</bothway>", &PaperTuning::bothway},
    {"<inkdensity>", "</inkdensity>", &PaperTuning::inkdensity},
    {"<delaytime>", "</delaytime>", &PaperTuning::delaytime},
    {"<feedoffset>", "</feedoffset>", &PaperTuning::feedoffset},
    {"<vacuum>", "</vacuum>", &PaperTuning::vacuum},
    {"<adjustmode>", "</adjustmode>", &PaperTuning::adjustmode},
    {"<paperthick>", "</paperthick>", &PaperTuning::paperthick},
    {"<gap>", "</gap>", &PaperTuning::gap},
    {"<roller>", "</roller>", &PaperTuning::roller},
};

// Section names by resolution family.
constexpr const char* section_names[resolution_family_count] = {"dpi360", "dpi720"};
// The first row of each resolution family in DefaultTuningTable.
constexpr int section_first_row[resolution_family_count] = {0, 32};

// Paper thickness of the default rows, by paper number 1..19.
constexpr std::int32_t default_paper_thickness[paper_number_count] = {1, 1, 1, 1, 1, 2, 2, 1, 1, 1,
                                                                      1, 1, 1, 2, 2, 1, 3, 3, 3};

// Only rows first to first + 18 of each family are filled (gamma 1, bothway 1, the listed
// thickness, the rest 0); every other row stays all zero.
constexpr std::array<PaperTuning, tuning_row_count> make_default_table() {
  std::array<PaperTuning, tuning_row_count> table{};
  for (int first : section_first_row)
    for (int p = 0; p < paper_number_count; ++p)
      table[first + p] = {1, 1, 0, 0, 0, 0, 0, default_paper_thickness[p], 0, 0};
  return table;
}

// These choose the file's name and, from generation 12 on, the temporary folder instead of the
// module's folder; both are fixed at compile time.
constexpr bool family_b = std::u16string_view(zarvo_variant::family) == u"qa200";
constexpr bool in_temporary_folder = zarvo_variant::generation_major >= 12;
// The temporary folder belongs to the user, but the file there is still never reached through a
// link planted in its place.
constexpr DWORD definitions_open_flags = in_temporary_folder ? FILE_FLAG_OPEN_REPARSE_POINT : 0;

bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// atoi, with a number beyond the 32-bit range clamped to it instead of left undefined.
std::int32_t text_to_int(const char* text) {
  // Saturating at 2^31 keeps the 64-bit sum from overflowing on long digit runs and lets
  // -2147483648 come out exactly: "99999999999" gives 2147483647, "-99999999999" gives
  // -2147483648, and text without digits gives 0.
  constexpr std::int64_t limit = std::int64_t{INT32_MAX} + 1;
  while (is_blank(*text)) ++text;
  bool negative = *text == '-';
  if (*text == '+' || *text == '-') ++text;
  std::int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    if (value > limit) value = limit;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<std::int32_t>(value);
}

bool in_list(int photo_black, int list_index) {
  return in_paper_list(photo_black != 0, list_index);
}

// Index 0..18 of a list entry known to lie in its list, in the order of the paper numbers 1..19:
// the photo-black list follows the matte-black one.
int paper_offset(int photo_black, int list_index) { return list_index + (photo_black ? matte_black_paper_count : 0); }
int paper_number(int photo_black, int list_index) { return paper_offset(photo_black, list_index) + 1; }

// "<name>" and "</name>"; false when the name does not fit.
bool make_tags(const char* name, char (&open)[tag_size], char (&close)[tag_size]) {
  // snprintf returns the length it wanted. Only the close tag is compared with tag_size because it
  // is one character longer than the open tag, so if it fits, both fit.
  int n = std::snprintf(open, tag_size, "<%s>", name);
  int m = std::snprintf(close, tag_size, "</%s>", name);
  return n > 0 && m > 0 && static_cast<std::size_t>(m) < tag_size;
}

// Number 7 gives "paper07".
void paper_tag_name(int number, char (&name)[tag_size]) { std::snprintf(name, tag_size, "paper%02d", number); }

// combine and config_of move values between the full ten-field row and the eight fields without
// gamma and bothway.
PaperTuning combine(int gamma, int bothway, const PaperConfigTuning& c) {
  return {gamma, bothway, c.inkdensity, c.delaytime, c.feedoffset, c.vacuum, c.adjustmode, c.paperthick, c.gap, c.roller};
}

PaperConfigTuning config_of(const PaperTuning& t) {
  return {t.inkdensity, t.delaytime, t.feedoffset, t.vacuum, t.adjustmode, t.paperthick, t.gap, t.roller};
}

// Appends formatted text to a bounded buffer. A piece that does not fit ends the text before it
// (the documents and blocks the program builds always fit their buffers).
class TextBuilder {
 public:
  // The buffer starts empty, so a builder that adds nothing still leaves a terminated text;
  // capacity must be at least 1.
  TextBuilder(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) { buffer_[0] = '\0'; }

  void add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (full_) return;
    std::size_t room = capacity_ - used_;
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer_ + used_, room, format, args);
    va_end(args);
    // Success only when the whole piece and its terminator fit in the room left.
    if (n >= 0 && static_cast<std::size_t>(n) < room) {
      used_ += static_cast<std::size_t>(n);
      return;
    }
    // vsnprintf may have written part of the piece; the terminator at used_ drops it, and full_
    // refuses every later piece, even a short one, so the text is always whole pieces in order.
    buffer_[used_] = '\0';
    full_ = true;
  }

 private:
  char* buffer_;
  std::size_t capacity_;
  std::size_t used_ = 0;
  bool full_ = false;
};

// The document with the values tuning_of gives for (resolution family, paper number - 1).
template <typename TuningOf>
void build_document(TuningOf tuning_of) {
  // Writes into the global definitions_text; each paper block is formatted into block first and
  // embedded with %s.
  TextBuilder text(definitions_text, definitions_text_size);
  text.add("<zarvo>\n");
  for (int family = 0; family < resolution_family_count; ++family) {
    text.add("  <%s>\n", section_names[family]);
    for (int p = 1; p <= paper_number_count; ++p) {
      char block[formatted_block_size];
      FormatPaperTuning(block, sizeof block, tuning_of(family, p - 1));
      text.add("    <paper%02d>\n      %s\n    </paper%02d>\n", p, block, p);
    }
    text.add("  </%s>\n", section_names[family]);
  }
  text.add("</zarvo>\n");
}

// Writes definitions_text to a temporary file beside definitions_path and renames it over the
// file, so a failure never leaves a cut or emptied file behind.
bool replace_definitions_file() {
  // An empty path means LocateDefinitions has not succeeded.
  if (!definitions_path[0]) return false;
  // The eight extra characters hold ".tmp" and the terminator; the _s calls fail instead of
  // truncating, which ends the write.
  WCHAR temporary[definitions_name_size + 8];
  if (wcscpy_s(temporary, std::size(temporary), definitions_path) != 0 ||
      wcscat_s(temporary, std::size(temporary), u".tmp") != 0)
    return false;
  // The temporary name is always opened with FILE_FLAG_OPEN_REPARSE_POINT, so a link at that name
  // is opened itself rather than followed; CREATE_ALWAYS empties any earlier temporary file.
  HANDLE file = CreateFileWrite(temporary, FILE_FLAG_OPEN_REPARSE_POINT);
  if (file == INVALID_HANDLE_VALUE) return false;
  auto length = static_cast<DWORD>(narrow_string_length(definitions_text));
  // Flushing before the rename means the real name only ever points at a complete file; a short
  // write returns 0 and fails the comparison.
  bool written = WriteFileExact(file, definitions_text, length) == length && FlushFileBuffers(file);
  // CloseHandle runs even after a failed write, and its own failure also counts as one.
  written = CloseHandle(file) && written;
  if (written && MoveFileExW(temporary, definitions_path, MOVEFILE_REPLACE_EXISTING)) return true;
  // Any failure removes the temporary file and leaves the existing file untouched.
  DeleteFileW(temporary);
  return false;
}

// The folder the file lies in, ending with a separator; false when it cannot be had in full.
bool driver_folder(WCHAR (&folder)[located_path_size]) {
  WCHAR module_path[located_path_size];
  // GetModuleFileNameW returns the full buffer size when it truncates, so n >= located_path_size
  // marks a cut path.
  DWORD n = GetModuleFileNameW(AfxGetInstanceHandle(), module_path, located_path_size);
  if (n == 0 || n >= located_path_size) return false;
  WCHAR drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME];
  if (_wsplitpath_s(module_path, drive, _MAX_DRIVE, dir, _MAX_DIR, name, _MAX_FNAME, nullptr, 0) != 0) return false;
  // A module path without a folder would put the file in whatever the current folder is.
  if (!dir[0]) return false;
  // dir from _wsplitpath_s keeps its trailing separator, so the file name can later be appended
  // directly.
  return wcscpy_s(folder, located_path_size, drive) == 0 && wcscat_s(folder, located_path_size, dir) == 0;
}

bool temporary_folder(WCHAR (&folder)[located_path_size]) {
  // GetTempPathW returns 0 on failure and the size it needs, larger than the buffer, when the path
  // does not fit.
  DWORD n = GetTempPathW(located_path_size, folder);
  return n != 0 && n < located_path_size;
}

}  // namespace

// ---- State ----------------------------------------------------------------------------------------

char definitions_text[definitions_text_size];
// Indexed by resolution family, then by paper_offset (paper number - 1).
char paper_blocks[2][paper_number_count][paper_block_size];
WCHAR definitions_folder[definitions_name_size];
WCHAR definitions_path[definitions_name_size];
int current_row;
PaperConfigTuning current_tuning;

constinit const std::array<PaperTuning, tuning_row_count> DefaultTuningTable = make_default_table();

// Clears every shared buffer, leaving no path, an empty document and empty blocks.
void reset_definitions_state() {
  std::memset(definitions_text, 0, sizeof definitions_text);
  std::memset(paper_blocks, 0, sizeof paper_blocks);
  std::memset(definitions_folder, 0, sizeof definitions_folder);
  std::memset(definitions_path, 0, sizeof definitions_path);
  current_row = 0;
  current_tuning = {};
}

// ---- Tag scanner ------------------------------------------------------------------------------

int FindTaggedText(const char* text, const char* open_tag, const char* close_tag, std::size_t start,
                   std::size_t& content_start, std::size_t& content_end) {
  // The first open tag that begins at or after start, and the first close tag that begins at or
  // after the content's start; each tag must lie whole inside the text, and both searches begin
  // only at a position inside the text (so an empty tag is found there, never at the text's end).
  std::size_t length = std::strlen(text);
  // An empty text, or a start at or past the end, finds nothing, so an empty document never
  // validates.
  if (start >= length) return -1;
  const char* open = std::strstr(text + start, open_tag);
  if (!open) return -1;
  std::size_t content = static_cast<std::size_t>(open - text) + std::strlen(open_tag);
  // Here the open tag ends the text, leaving no room for content or a close tag.
  if (content >= length) return -1;
  const char* close = std::strstr(text + content, close_tag);
  if (!close) return -1;
  // The outputs are written only on success; on -1 they keep whatever the caller had.
  content_start = content;
  content_end = static_cast<std::size_t>(close - text);
  return 0;
}

int CopyTaggedText(const char* text, const char* open_tag, const char* close_tag, std::size_t start,
                   char* destination, std::size_t capacity) {
  std::size_t content_start = 0;
  std::size_t content_end = 0;
  if (FindTaggedText(text, open_tag, close_tag, start, content_start, content_end) != 0) return -1;
  // Content excludes both tags and needs one more byte for the terminator: "<gap>5</gap>" gives
  // length 1 and needs a capacity of 2 or more.
  std::size_t length = content_end - content_start;
  if (length >= capacity) return -1;
  std::memcpy(destination, text + content_start, length);
  destination[length] = '\0';
  return 0;
}

// ---- Block texts ----------------------------------------------------------------------------

void FormatPaperTuning(char* destination, std::size_t capacity, const PaperTuning& values) {
  // Fields are written back to back with no separators, as
  // "<gamma>1</gamma><bothway>1</bothway>...". A block too long for capacity ends at the last
  // whole field.
  TextBuilder text(destination, capacity);
  for (const TuningField& field : tuning_fields)
    text.add("%s%d%s", field.open_tag, static_cast<int>(values.*field.member), field.close_tag);
}

// Stops at the first field that is missing or 108 characters or longer and returns 0; the fields
// before it are already written into values, and the rest keep what they held.
int ParsePaperTuning(const char* block, PaperTuning& values) {
  for (const TuningField& field : tuning_fields) {
    char field_text[field_text_size];
    if (CopyTaggedText(block, field.open_tag, field.close_tag, 0, field_text, sizeof field_text) != 0) return 0;
    // A field with no digits reads as 0 and still counts as parsed.
    values.*field.member = text_to_int(field_text);
  }
  return 1;
}

int ParsePaperNumberBlock(const char* section, int photo_black, int list_index, PaperTuning& values) {
  // A list index outside its list fails before any search.
  if (!in_list(photo_black, list_index)) return 0;
  char name[tag_size], open_tag[tag_size], close_tag[tag_size];
  paper_tag_name(paper_number(photo_black, list_index), name);
  // The result is ignored; a paper tag is short enough for tag_size.
  make_tags(name, open_tag, close_tag);
  char paper[checked_paper_size];
  // The paper block is copied out of the section before its fields are read, so a field search
  // cannot run past the paper's close tag into the next paper.
  if (CopyTaggedText(section, open_tag, close_tag, 0, paper, sizeof paper) != 0) return 0;
  return ParsePaperTuning(paper, values);
}

int ExtractPaperBlock(const char* document, const char* paper_tag, const char* section_tag, char* destination,
                      std::size_t capacity) {
  char section_open[tag_size], section_close[tag_size], paper_open[tag_size], paper_close[tag_size];
  if (!make_tags(section_tag, section_open, section_close) || !make_tags(paper_tag, paper_open, paper_close))
    return -1;
  char section[extracted_section_size];
  // The section is the first one in the whole document and is copied whole (under 38912
  // characters) before the paper is searched within it.
  if (CopyTaggedText(document, section_open, section_close, 0, section, sizeof section) != 0) return -1;
  return CopyTaggedText(section, paper_open, paper_close, 0, destination, capacity);
}

int ValidateDefinitions(const char* document) {
  // strnlen stops after limit + 1 characters, which is enough to detect an oversized document
  // without scanning all of it.
  if (::strnlen(document, definitions_size_limit + 1) > definitions_size_limit) return 0;
  std::size_t root_start = 0;
  std::size_t root_end = 0;
  // This checks only that <zarvo> and a later </zarvo> are present; root_start and root_end are
  // not used further.
  if (FindTaggedText(document, "<zarvo>", "</zarvo>", 0, root_start, root_end) != 0) return 0;
  for (const char* section_name : section_names) {
    char open_tag[tag_size], close_tag[tag_size];
    make_tags(section_name, open_tag, close_tag);
    // Validation allows a section under 8196 characters, far less than extraction's 38912.
    char section[checked_section_size];
    if (CopyTaggedText(document, open_tag, close_tag, 0, section, sizeof section) != 0) return 0;
    // Both lists of both sections must parse every field, so one missing paper or field makes the
    // whole document invalid.
    for (int photo_black = 0; photo_black <= 1; ++photo_black) {
      int count = photo_black ? photo_black_paper_count : matte_black_paper_count;
      for (int index = 0; index < count; ++index) {
        PaperTuning ignored{};
        if (!ParsePaperNumberBlock(section, photo_black, index, ignored)) return 0;
      }
    }
  }
  return 1;
}

// ---- The 38 blocks ------------------------------------------------------------------------------

char* PaperBlockBuffer(double resolution, int photo_black, int list_index) {
  // A resolution of neither family gives null here, unlike in PaperRowIndex.
  const std::optional<Resolution_Family> family = exact_family(resolution);
  if (!family || !in_list(photo_black, list_index)) return nullptr;
  return paper_blocks[*family][paper_offset(photo_black, list_index)];
}

void StorePaperTuning(int list_index, double resolution, int photo_black, int gamma, int bothway,
                      const PaperConfigTuning& config) {
  char* block = PaperBlockBuffer(resolution, photo_black, list_index);
  if (!block) return;
  char text[stored_block_size];
  FormatPaperTuning(text, sizeof text, combine(gamma, bothway, config));
  // The block is formatted into a local buffer first, then copied whole with its terminator.
  std::memcpy(block, text, std::strlen(text) + 1);
}

int LoadPaperTuning(int list_index, double resolution, int photo_black, int& gamma, int& bothway,
                    PaperConfigTuning& config) {
  const char* block = PaperBlockBuffer(resolution, photo_black, list_index);
  if (!block) return 0;
  // values starts from the caller's own values, so when parsing stops part way, the fields before
  // the failure take the block's values and the ones not reached come back unchanged.
  PaperTuning values = combine(gamma, bothway, config);
  int result = ParsePaperTuning(block, values);
  gamma = values.gamma;
  bothway = values.bothway;
  config = config_of(values);
  return result;
}

void SplitDefinitions(const char* document) {
  // Failures are ignored: a block whose section or paper tags are missing, or that does not fit
  // paper_block_size, keeps its previous contents.
  for (int p = 1; p <= paper_number_count; ++p) {
    char name[tag_size];
    paper_tag_name(p, name);
    for (int family = 0; family < resolution_family_count; ++family)
      ExtractPaperBlock(document, name, section_names[family], paper_blocks[family][p - 1], paper_block_size);
  }
}

// Example: list index 2 in the matte-black list in the second family gives row 2 + 32 = 34.
int PaperRowIndex(int list_index, double resolution, int photo_black) {
  if (!in_list(photo_black, list_index)) return -1;
  // Unlike the keys, a resolution of neither family takes the 360 dpi rows.
  return paper_offset(photo_black, list_index) + section_first_row[exact_family(resolution).value_or(Tuning_360)];
}

// A row outside 0 to tuning_row_count - 1 gives null; a row inside that range but not filled by
// make_default_table is all zero.
const PaperTuning* DefaultTuningRow(int row) {
  if (row < 0 || row >= tuning_row_count) return nullptr;
  return &DefaultTuningTable[static_cast<std::size_t>(row)];
}

// ---- The document ----------------------------------------------------------------------------------

void build_default_document() {
  // Takes every block from DefaultTuningTable and ignores paper_blocks.
  build_document([](int family, int p) { return DefaultTuningTable[section_first_row[family] + p]; });
}

void build_document_from_blocks() {
  build_document([](int family, int p) {
    // Defaults come first, so a block that is empty or stops parsing part way keeps the default
    // for each field not read.
    PaperTuning values = DefaultTuningTable[section_first_row[family] + p];
    ParsePaperTuning(paper_blocks[family][p], values);
    return values;
  });
}

// ---- The file ----------------------------------------------------------------------------------------

const WCHAR* definitions_file_name() { return family_b ? u"zarvo200.px_" : u"zarvo100.px_"; }

bool LocateDefinitions() {
  // Both names are cleared first and again on any failure, so a partly copied path is never left
  // for the writers.
  definitions_folder[0] = u'\0';
  definitions_path[0] = u'\0';
  WCHAR folder[located_path_size];
  // The folder is chosen at compile time; wcscpy_s and wcscat_s below fail rather than truncate
  // when the names exceed definitions_name_size.
  bool found = in_temporary_folder ? temporary_folder(folder) : driver_folder(folder);
  if (found && wcscpy_s(definitions_folder, definitions_name_size, folder) == 0 &&
      wcscpy_s(definitions_path, definitions_name_size, folder) == 0 &&
      wcscat_s(definitions_path, definitions_name_size, definitions_file_name()) == 0)
    return true;
  definitions_folder[0] = u'\0';
  definitions_path[0] = u'\0';
  return false;
}

DefinitionsStatus LoadDefinitions() {
  HANDLE file = OpenFileRead(definitions_path, definitions_open_flags);
  if (file == INVALID_HANDLE_VALUE) return DefinitionsStatus::missing;
  DWORD size = FileSizeOf(file);
  // A file over the limit is not read at all; it is reported invalid and leaves an empty text.
  bool fits = size <= definitions_size_limit;
  DWORD read = fits ? ReadFileExact(file, definitions_text, size) : 0;
  CloseFileHandle(file);
  // read is 0 after a failed or short read, so the text is then empty and fails validation;
  // otherwise the terminator follows the content.
  definitions_text[read] = '\0';
  if (!fits) return DefinitionsStatus::invalid;
  return ValidateDefinitions(definitions_text) ? DefinitionsStatus::valid : DefinitionsStatus::invalid;
}

bool WriteDefaultDefinitions() {
  build_default_document();
  return replace_definitions_file();
}

bool WriteDefinitionsFromBlocks() {
  build_document_from_blocks();
  return replace_definitions_file();
}

// ---- Thin file operations ------------------------------------------------------------------------

HANDLE OpenFileRead(LPCWSTR path, DWORD flags) {
  // With OPEN_EXISTING, a missing file fails; others may still read it meanwhile.
  return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, flags, nullptr);
}

HANDLE CreateFileWrite(LPCWSTR path, DWORD flags) {
  // CREATE_ALWAYS creates the file or empties an existing one.
  return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     CREATE_ALWAYS, flags, nullptr);
}

void CloseFileHandle(HANDLE file) { CloseHandle(file); }

// A size with a nonzero high part is reported as INVALID_FILE_SIZE, the same value GetFileSize
// returns on failure.
DWORD FileSizeOf(HANDLE file) {
  DWORD high = 0;
  DWORD low = GetFileSize(file, &high);
  return high ? INVALID_FILE_SIZE : low;
}

// All or nothing: a failed or short read gives 0, never a partial count; WriteFileExact below
// works the same way.
DWORD ReadFileExact(HANDLE file, void* buffer, DWORD count) {
  DWORD read = 0;
  if (!ReadFile(file, buffer, count, &read, nullptr) || read != count) return 0;
  return count;
}

DWORD WriteFileExact(HANDLE file, const void* buffer, DWORD count) {
  DWORD written = 0;
  if (!WriteFile(file, buffer, count, &written, nullptr) || written != count) return 0;
  return count;
}

std::size_t narrow_string_length(const char* text) { return std::strlen(text); }
