/*
 * Builds the code-page-1252 paths of the printer-output module files, picks the cartridge's module
 * file and ink code list from Color8Mode and the cartridge setting, turns ink density and suction
 * index into record values, and maps module result codes to texts in the build's language.
 * module_paths is defined here as the one process-wide set of path buffers that the job records
 * point at.
 */
#include "device/printer_module.h"

#include <cstdint>
#include <cstring>

#include "device/device_texts.h"
#include "win/win32.h"

ModulePaths module_paths = {};

namespace {

// The module reads the list from the element the cartridge setting chooses.
constexpr std::uint16_t ink_code_list[4] = {1, 11, 11, 0};

constexpr std::int16_t suction_values[] = {100, 50, 30, 10, 6};

struct ResultText {
  int code;
  // A pointer to a member of DeviceTexts, so that the text is read from device_texts when a result
  // is looked up.
  const WCHAR* DeviceTexts::*text;
};
constexpr ResultText result_texts[] = {
    {-2, &DeviceTexts::call_order},   {-4, &DeviceTexts::memory},     {-5, &DeviceTexts::handle},
    {-10, &DeviceTexts::unidentified}, {-15, &DeviceTexts::spooler},
};

}  // namespace

bool make_module_path(const WCHAR* folder, const char* file, char (&buffer)[module_path_size]) {
  buffer[0] = 0;
  const int file_length = static_cast<int>(std::strlen(file));
  // With a length of -1 the conversion counts the terminating zero, and 0 means the folder could
  // not be converted or did not fit. For example, folder "C:\M\" gives 6 bytes and "Z_KPLX01.DLL"
  // has 12, so 5 + 12 = 17 < 1024 and the path fits.
  const int folder_bytes = WideCharToMultiByte(1252, 0, folder, -1, buffer, module_path_size, nullptr, nullptr);
  if (folder_bytes == 0 || folder_bytes - 1 + file_length >= module_path_size) {
    buffer[0] = 0;
    return false;
  }
  // The file name and its zero are written over the folder's terminating zero.
  std::memcpy(buffer + folder_bytes - 1, file, file_length + 1);
  return true;
}

const char* cartridge_module_file(bool color8_mode, bool photo_black_cartridge) {
  if (!color8_mode) return "Z_KPLX06.DLL";
  return photo_black_cartridge ? "Z_KPLX04.DLL" : "Z_KPLX05.DLL";
}

const std::uint16_t* ink_codes_for(bool color8_mode, bool photo_black_cartridge) {
  if (!color8_mode) return &ink_code_list[2];
  return photo_black_cartridge ? &ink_code_list[0] : &ink_code_list[1];
}

std::int32_t ink_density_factor(int ink_density) {
  // A density from the settings can be any int; the factor stays within the field.
  const double factor = (ink_density / 100.0 + 1.0) * 1024.0;
  // The value is clamped before the cast. Density 50 gives (0.5 + 1) * 1024 = 1536, -100 gives 0,
  // and -250 gives -1536.
  if (factor >= 2147483647.0) return INT32_MAX;
  if (factor <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(factor);
}

std::int16_t suction_of_index(int index) {
  return index >= 0 && index < static_cast<int>(std::size(suction_values)) ? suction_values[index] : suction_values[0];
}

const WCHAR* printer_module_result_text(int code) {
  for (const ResultText& entry : result_texts)
    if (entry.code == code) return device_texts.*entry.text;
  // Any code missing from the table, including positive ones, gives the generic text.
  return device_texts.other_error;
}
