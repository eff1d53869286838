// The driver's side of the printer-output module: its files, the process-wide path buffers the job
// records point at, the values of the adjustment and ink records, and the texts of its results.
#pragma once
#include <cstdint>

#include "kplx/records.h"
#include "win/types.h"

// The module files in the printer-module folder.
inline constexpr WCHAR printer_module_file[] = u"Z_KPLX01.DLL";

// Paths in code page 1252, as the module reads them; rewritten for every page, valid until the
// next page. Each ends with a zero within its buffer.
constexpr int module_path_size = 1024;
struct ModulePaths {
  char job_module[module_path_size];  // Z_KPLX01.DLL, for JobParameters
  char first[module_path_size];       // Z_KPLX02.DLL
  char second[module_path_size];      // Z_KPLX03.DLL
  char cartridge[module_path_size];   // Z_KPLX04.DLL, Z_KPLX05.DLL or Z_KPLX06.DLL
  const char* list[2];                // {cartridge, null}
};
extern ModulePaths module_paths;

// folder (wide, ending with a separator) and file, in code page 1252. A path that does not fit
// (or a folder that cannot be converted) leaves the buffer empty, so the module refuses the job
// instead of reading a cut path; false then.
bool make_module_path(const WCHAR* folder, const char* file, char (&buffer)[module_path_size]);

// The cartridge's module file: Z_KPLX04.DLL for Color8Mode with the photo black cartridge,
// Z_KPLX05.DLL for Color8Mode with the matte black one, Z_KPLX06.DLL without Color8Mode.
const char* cartridge_module_file(bool color8_mode, bool photo_black_cartridge);
// The ink code list from the element the cartridge setting chooses (1, 11, 11, 0 from the first).
const std::uint16_t* ink_codes_for(bool color8_mode, bool photo_black_cartridge);

// (ink density / 100 + 1) * 1024, truncated toward zero.
std::int32_t ink_density_factor(int ink_density);
// Suction by suction index 0..4: 100, 50, 30, 10, 6; any other index gives the first value.
std::int16_t suction_of_index(int index);

// The text of a non-zero module result in the build's language.
const WCHAR* printer_module_result_text(int code);

class CString;
// Sets text to the message of a non-zero module result.
void printer_module_error_text(int code, CString& text);
