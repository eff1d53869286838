// The advanced definitions file: the per-paper printer adjustments of both resolutions, kept as a
// small tagged text document, and the 38 in-memory blocks the dialogs work on while they are open.
//
// Return conventions: the tag scanner and ExtractPaperBlock give 0 on success and -1 on failure;
// the parsers, ValidateDefinitions and LoadPaperTuning give 1 on success and 0 on failure.
// Texts are 8-bit and NUL-terminated; positions are byte offsets.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "common/settings_keys.h"
#include "win/win32.h"

// The ten per-paper values, always in this order: in a block, in every parameter list and in a
// row of the defaults table.
struct PaperTuning {
  std::int32_t gamma;
  std::int32_t bothway;
  std::int32_t inkdensity;
  std::int32_t delaytime;
  std::int32_t feedoffset;
  std::int32_t vacuum;
  std::int32_t adjustmode;
  std::int32_t paperthick;
  std::int32_t gap;
  std::int32_t roller;
  bool operator==(const PaperTuning&) const = default;
};

// The eight values the Paper Config dialog edits; gamma and bothway are members of the dialog.
struct PaperConfigTuning {
  std::int32_t inkdensity;
  std::int32_t delaytime;
  std::int32_t feedoffset;
  std::int32_t vacuum;
  std::int32_t adjustmode;
  std::int32_t paperthick;
  std::int32_t gap;
  std::int32_t roller;
  bool operator==(const PaperConfigTuning&) const = default;
};

// ---- Sizes ----------------------------------------------------------------------------------
constexpr int paper_number_count = matte_black_paper_count + photo_black_paper_count;  // 19
constexpr int paper_block_count = resolution_family_count * paper_number_count;  // 38
constexpr std::size_t definitions_text_size = 34816;  // with the terminating NUL
constexpr std::size_t paper_block_size = 8192;        // with the terminating NUL
constexpr std::size_t definitions_name_size = 1024;   // wide characters, with the terminator
constexpr int tuning_row_count = 64;
// The largest document the file may hold: the text buffer less its NUL. A larger file is judged
// invalid (at opening and on import alike), never cut.
constexpr std::size_t definitions_size_limit = definitions_text_size - 1;

// ---- Process-wide state (used only on the dialogs' thread) ----------------------------------
extern char definitions_text[definitions_text_size];
// By resolution family, the 360 dpi section, then the 720 dpi section; within each, paper numbers
// 1..19 in order (matte-black indexes 0..7, then photo-black indexes 0..10).
extern char paper_blocks[resolution_family_count][paper_number_count][paper_block_size];
extern WCHAR definitions_folder[definitions_name_size];
extern WCHAR definitions_path[definitions_name_size];
// The PaperRowIndex of the paper the Custom Properties dialog shows.
extern int current_row;
// The Paper Config values of the paper the Custom Properties dialog shows.
extern PaperConfigTuning current_tuning;

// Rows 0..18 serve 360 dpi and rows 32..50 serve 720 dpi; the others are zero and never addressed.
extern const std::array<PaperTuning, tuning_row_count> DefaultTuningTable;

// Empties all of the state above, as it is when the driver is loaded.
void reset_definitions_state();

// ---- Tag scanner -----------------------------------------------------------------------------
// Finds the first open tag at or after start and the first close tag after it.
int FindTaggedText(const char* text, const char* open_tag, const char* close_tag, std::size_t start,
                   std::size_t& content_start, std::size_t& content_end);
// As FindTaggedText, and copies the content with a NUL into destination. Content that does not
// fit the destination fails like a missing tag; on failure the destination keeps its text.
int CopyTaggedText(const char* text, const char* open_tag, const char* close_tag, std::size_t start,
                   char* destination, std::size_t capacity);

// ---- Block texts -----------------------------------------------------------------------------
// The canonical block text, at most 312 bytes and its NUL; capacity must hold that.
constexpr std::size_t formatted_block_size = 313;
void FormatPaperTuning(char* destination, std::size_t capacity, const PaperTuning& values);
// Reads the ten fields in order; at the first missing one gives 0, leaving it and the later
// values as they were. A number beyond the 32-bit range is clamped to it.
int ParsePaperTuning(const char* block, PaperTuning& values);
int ParsePaperNumberBlock(const char* section, int photo_black, int list_index, PaperTuning& values);
// Copies the content of one paper ("paper01") of one section ("dpi360") into destination.
int ExtractPaperBlock(const char* document, const char* paper_tag, const char* section_tag,
                      char* destination, std::size_t capacity);
int ValidateDefinitions(const char* document);

// ---- The 38 blocks ---------------------------------------------------------------------------
// The block of (resolution, list, index); null when the resolution is neither exactly 360.0 nor
// 720.0 or the index lies outside the list.
char* PaperBlockBuffer(double resolution, int photo_black, int list_index);
// Does nothing when the block does not exist.
void StorePaperTuning(int list_index, double resolution, int photo_black, int gamma, int bothway,
                      const PaperConfigTuning& config);
// The ten receiving variables are gamma, bothway and the eight of config; those the block does
// not give keep their values. 0 when the block does not exist or lacks a field.
int LoadPaperTuning(int list_index, double resolution, int photo_black, int& gamma, int& bothway,
                    PaperConfigTuning& config);
// Fills every block the document has; a block it lacks keeps its previous text.
void SplitDefinitions(const char* document);
// The row of DefaultTuningTable for a paper (a resolution other than 720.0 counts as 360);
// -1 when the index lies outside its list.
int PaperRowIndex(int list_index, double resolution, int photo_black);
// The row, or null outside the table.
const PaperTuning* DefaultTuningRow(int row);

// ---- The document ----------------------------------------------------------------------------
// Build the canonical document in definitions_text, without touching the file.
void build_default_document();
// Every block is parsed and formatted anew; a value a block lacks comes from the paper's default.
void build_document_from_blocks();

// ---- The file ----------------------------------------------------------------------------------
enum class DefinitionsStatus { missing, invalid, valid };

// "zarvo100.px_", or "zarvo200.px_" in the builds for the QA200 family.
const WCHAR* definitions_file_name();

// Sets definitions_folder and definitions_path: the driver's folder, or from generation 12 on the
// user's temporary folder. false (both left empty) when the folder cannot be found or is too long.
bool LocateDefinitions();
DefinitionsStatus LoadDefinitions();
// Build the document, then replace the file atomically: a temporary file beside it is written
// and renamed over it. false when the file could not be replaced; the old file is then whole,
// and definitions_text holds the document just built either way.
bool WriteDefaultDefinitions();
bool WriteDefinitionsFromBlocks();

// ---- Thin file operations ------------------------------------------------------------------------
// flags is FILE_FLAG_OPEN_REPARSE_POINT where a link must not be followed.
HANDLE OpenFileRead(LPCWSTR path, DWORD flags = 0);
HANDLE CreateFileWrite(LPCWSTR path, DWORD flags = 0);
void CloseFileHandle(HANDLE file);
// The size, or INVALID_FILE_SIZE when it does not fit 32 bits (or cannot be had).
DWORD FileSizeOf(HANDLE file);
DWORD ReadFileExact(HANDLE file, void* buffer, DWORD count);
DWORD WriteFileExact(HANDLE file, const void* buffer, DWORD count);
std::size_t narrow_string_length(const char* text);
