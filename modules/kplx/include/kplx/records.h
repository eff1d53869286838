// The calling interface of the maker's printer-output module Z_KPLX01.DLL: the records the driver
// passes to it, the entry points, the write callback and the result codes.
//
// The records keep the original fields, order and widths. The original module ran as 32-bit code,
// where an address is 4 bytes; here an address field is a native pointer, so in a 64-bit build the
// layout grows where pointers sit. In a 32-bit build the static_asserts below pin every offset to
// the original layout, and the stand-in module labels every field with that original offset.
//
// Every field has a zero initialiser: a record is zero before it is filled, so a field nobody sets
// (the reserved ones included) reaches the module as 0.
//
// Fields whose meaning the module's maker never gave are named after where their value comes from
// (columnN: column N of the paper-type row) or after their offset (value_XX, reserved_XX).
#pragma once
#include <cstddef>
#include <cstdint>

struct PaperAdjustments;
struct InkSet;
struct BorderlessParameters;

// The write callback: the module hands its printer data back in pieces. The first argument is a
// value of the module's own (the stand-in passes the job handle); the result is 1 when the bytes
// were taken.
using WritePrintData = std::int32_t (*)(std::uint32_t value, const void* data, std::int32_t length);

// Second argument of InitJob. 144 bytes in the original layout.
struct JobParameters {
  std::uint16_t value_00 = 0;         // +0x00: 8
  std::uint16_t reserved_02 = 0;      // +0x02
  std::int32_t column2 = 0;           // +0x04
  std::int32_t column3 = 0;           // +0x08: 0 for a grey or bitonal page
  std::int32_t column5 = 0;           // +0x0C
  std::int32_t column6 = 0;           // +0x10
  std::int32_t column7 = 0;           // +0x14
  std::int32_t column8 = 0;           // +0x18
  std::int32_t paper_width = 0;       // +0x1C: dots, with the source's extra width
  std::int32_t paper_height = 0;      // +0x20: dots, with the source's extra height
  std::int32_t printable_width = 0;   // +0x24: dots
  std::int32_t printable_height = 0;  // +0x28: dots
  std::int32_t printable_width_again = 0;   // +0x2C: the same value as +0x24
  std::int32_t printable_height_again = 0;  // +0x30: the same value as +0x28
  std::int32_t value_34 = 0;          // +0x34: 0, a margin that is 0 for every source
  std::int32_t top_margin = 0;        // +0x38: dots
  std::int32_t media_code = 0;        // +0x3C: column 1
  std::int32_t column10 = 0;          // +0x40
  std::int32_t value_44 = 0;          // +0x44: 1
  std::int32_t column9 = 0;           // +0x48: column 9, OR 4 for bidirectional printing
  std::int32_t source_flags = 0;      // +0x4C
  std::int32_t value_50 = 0;          // +0x50: 0
  std::int32_t source_code = 0;       // +0x54
  std::int32_t paper_size_code = 0;   // +0x58
  std::uint16_t value_5c = 0;         // +0x5C: 0xFFFF
  std::uint16_t reserved_5e = 0;      // +0x5E
  std::int32_t value_60 = 0;          // +0x60: 0
  std::int32_t column4 = 0;           // +0x64
  const BorderlessParameters* borderless = nullptr;  // +0x68: only for a borderless roll
  std::int32_t bottom_margin = 0;     // +0x6C: dots
  std::int32_t value_70 = 0;          // +0x70: 0
  const PaperAdjustments* adjustments = nullptr;     // +0x74
  const InkSet* ink_set = nullptr;    // +0x78
  std::int32_t value_7c[4] = {};      // +0x7C to +0x88: 0
  const char* module_path = nullptr;  // +0x8C: ANSI path of Z_KPLX01.DLL
};

// Addressed by JobParameters +0x74. 32 bytes.
struct PaperAdjustments {
  std::uint16_t value_00 = 0;          // +0x00: 2
  std::uint16_t reserved_02 = 0;       // +0x02
  std::int32_t value_04 = 0;           // +0x04: 959
  std::int32_t ink_density_factor = 0; // +0x08: (ink density / 100 + 1) * 1024
  std::int16_t feed_offset = 0;        // +0x0C
  std::int16_t drying_time = 0;        // +0x0E
  std::int16_t paper_thickness = 0;    // +0x10
  std::int16_t suction = 0;            // +0x12
  std::int32_t cut_method = 0;         // +0x14
  std::uint16_t reserved_18 = 0;       // +0x18
  std::int16_t platen_gap = 0;         // +0x1A
  std::int16_t eject_roller = 0;       // +0x1C
  std::uint16_t value_1e = 0;          // +0x1E: 0
};

// Addressed by JobParameters +0x78. 36 bytes.
struct InkSet {
  std::uint16_t value_00 = 0;                // +0x00: 1
  std::uint16_t reserved_02 = 0;             // +0x02
  const std::uint16_t* ink_codes = nullptr;  // +0x04: a list of codes ended by 0
  std::int32_t value_08 = 0;                 // +0x08: 1
  std::int32_t value_0c[6] = {};             // +0x0C to +0x20: 0
};

// Addressed by JobParameters +0x68 for a borderless roll. 12 bytes.
struct BorderlessParameters {
  std::uint16_t value_00 = 0;  // +0x00: 1
  std::uint16_t value_02 = 0;  // +0x02: 2
  std::int32_t value_04 = 0;   // +0x04: 0
  std::int32_t value_08 = 0;   // +0x08: 0
};

// Third argument of InitJob. 24 bytes.
struct ModuleSet {
  const char* first_path = nullptr;         // +0x00: ANSI path of Z_KPLX02.DLL
  const char* second_path = nullptr;        // +0x04: ANSI path of Z_KPLX03.DLL
  const char* const* path_list = nullptr;   // +0x08: paths ended by a null entry
  std::int32_t value_0c = 0;                // +0x0C: 1
  WritePrintData write_callback = nullptr;  // +0x10
  std::int32_t value_14 = 0;                // +0x14: 0
};

// Second argument of InitPage. 56 bytes.
struct PageParameters {
  std::uint16_t value_00 = 0;     // +0x00: 1
  std::uint16_t reserved_02 = 0;  // +0x02
  std::int32_t colour_mode = 0;   // +0x04
  std::int32_t value_08 = 0;      // +0x08: 0
  std::int32_t draft_code = 0;    // +0x0C: 3 for draft plain paper at 360 dpi, else 1
  std::int32_t value_10[6] = {};  // +0x10 to +0x24: 0
  std::int32_t gamma = 0;         // +0x28
  std::int32_t value_2c[3] = {};  // +0x2C to +0x34: 0
};

// A band's place: right and bottom lie one past the last column and row. 16 bytes.
struct BandRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

// The band's lines: pixels of 4 bytes (red, green, blue, 0). 8 bytes.
struct BandData {
  std::int32_t stride = 0;                 // +0x00: bytes from one line to the next, 4 * width
  const std::uint8_t* lines = nullptr;     // +0x04: the first line
};

// 12 bytes, all 0.
struct BandExtra {
  std::uint16_t value_00 = 0;
  std::uint16_t value_02 = 0;
  std::int32_t value_04 = 0;
  std::int32_t value_08 = 0;
};

// The entry points, looked up by name. A result is 0 for success or one of the codes below.
extern "C" {
using InitJobEntry = std::int32_t (*)(std::uint32_t* job_handle, const JobParameters* job,
                                      const ModuleSet* modules);
using InitPageEntry = std::int32_t (*)(std::uint32_t job_handle, const PageParameters* page);
// The fourth argument is always 0.
using BandOutEntry = std::int32_t (*)(std::uint32_t job_handle, const BandRect* source,
                                      const BandData* data, const void* reserved,
                                      const BandRect* destination, const BandExtra* extra);
using TerminatePageEntry = std::int32_t (*)(std::uint32_t job_handle);
using DestroyJobEntry = std::int32_t (*)(std::uint32_t job_handle);
}

namespace kplx {

inline constexpr char init_job_name[] = "InitJob";
inline constexpr char init_page_name[] = "InitPage";
inline constexpr char band_out_name[] = "BandOut";
inline constexpr char terminate_page_name[] = "TerminatePage";
inline constexpr char destroy_job_name[] = "DestroyJob";

// Result codes of the module.
inline constexpr std::int32_t result_ok = 0;
inline constexpr std::int32_t result_call_order = -2;     // "API Call Procedure Violation"
inline constexpr std::int32_t result_memory = -4;         // "Failed to write to memory."
inline constexpr std::int32_t result_handle = -5;         // "Incorrect handle used."
inline constexpr std::int32_t result_unidentified = -10;  // "An error has occurred. ..."
inline constexpr std::int32_t result_spooler = -15;       // "Spooler Error"

}  // namespace kplx

// The original 32-bit layout.
#define KPLX_AT(record, field, offset) \
  static_assert(sizeof(void*) != 4 || offsetof(record, field) == (offset), #record " " #field)
#define KPLX_SIZE(record, size) static_assert(sizeof(void*) != 4 || sizeof(record) == (size), #record)
KPLX_AT(JobParameters, column2, 0x04);
KPLX_AT(JobParameters, paper_width, 0x1C);
KPLX_AT(JobParameters, value_34, 0x34);
KPLX_AT(JobParameters, source_flags, 0x4C);
KPLX_AT(JobParameters, value_5c, 0x5C);
KPLX_AT(JobParameters, reserved_5e, 0x5E);
KPLX_AT(JobParameters, column4, 0x64);
KPLX_AT(JobParameters, borderless, 0x68);
KPLX_AT(JobParameters, bottom_margin, 0x6C);
KPLX_AT(JobParameters, adjustments, 0x74);
KPLX_AT(JobParameters, ink_set, 0x78);
KPLX_AT(JobParameters, value_7c, 0x7C);
KPLX_AT(JobParameters, module_path, 0x8C);
KPLX_SIZE(JobParameters, 144);
KPLX_AT(PaperAdjustments, ink_density_factor, 0x08);
KPLX_AT(PaperAdjustments, suction, 0x12);
KPLX_AT(PaperAdjustments, cut_method, 0x14);
KPLX_AT(PaperAdjustments, platen_gap, 0x1A);
KPLX_AT(PaperAdjustments, value_1e, 0x1E);
KPLX_SIZE(PaperAdjustments, 32);
KPLX_AT(InkSet, ink_codes, 0x04);
KPLX_AT(InkSet, value_08, 0x08);
KPLX_SIZE(InkSet, 36);
KPLX_SIZE(BorderlessParameters, 12);
KPLX_AT(ModuleSet, path_list, 0x08);
KPLX_AT(ModuleSet, write_callback, 0x10);
KPLX_AT(ModuleSet, value_14, 0x14);
KPLX_SIZE(ModuleSet, 24);
KPLX_AT(PageParameters, draft_code, 0x0C);
KPLX_AT(PageParameters, gamma, 0x28);
KPLX_SIZE(PageParameters, 56);
KPLX_SIZE(BandRect, 16);
KPLX_AT(BandData, lines, 0x04);
KPLX_SIZE(BandData, 8);
KPLX_SIZE(BandExtra, 12);
#undef KPLX_AT
#undef KPLX_SIZE
