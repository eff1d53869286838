/*
 * Answers version queries from settings and file resources. GetVersionExW reports the OS version
 * set through set_os_version. GetFileVersionInfoSizeW and GetFileVersionInfoW both read the same
 * resource entry through version_data, so the reported size matches the bytes copied.
 * VerQueryValueW reads only the translation table of such a block, and reset returns every control
 * setting to its default.
 */
#include "win/version.h"

#include <cstring>
#include <string>

#include "win/control.h"
#include "win/msgbox.h"
#include "win/loader.h"
#include "win/wcrt.h"

namespace {

zwin::control::OsVersion os_version;

bool version_data(LPCWSTR file_name, std::string& data) {
  std::string blob;
  // Only a missing entry sets an error code here.
  if (!file_name || !zwin::read_file_resources(file_name, nullptr, blob)) return false;
  std::span<const std::uint8_t> all(reinterpret_cast<const std::uint8_t*>(blob.data()), blob.size());
  auto bytes = zwin::find_in_blob(all, 16, 1);
  if (bytes.empty()) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return false;
  }
  data.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return true;
}

}  // namespace

BOOL GetVersionExW(OSVERSIONINFOW* info) {
  // The size field must equal the structure size exactly.
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  info->dwMajorVersion = os_version.major;
  info->dwMinorVersion = os_version.minor;
  info->dwBuildNumber = os_version.build;
  info->dwPlatformId = os_version.platform_id;
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  return TRUE;
}

DWORD GetFileVersionInfoSizeW(LPCWSTR file_name, LPDWORD handle) {
  if (handle) *handle = 0;
  std::string data;
  if (!version_data(file_name, data)) return 0;
  return static_cast<DWORD>(data.size());
}

BOOL GetFileVersionInfoW(LPCWSTR file_name, DWORD, DWORD length, LPVOID out) {
  std::string data;
  if (!out || !version_data(file_name, data)) return FALSE;
  // At most length bytes are copied.
  std::memcpy(out, data.data(), std::min<std::size_t>(length, data.size()));
  return TRUE;
}

BOOL VerQueryValueW(LPCVOID block, LPCWSTR sub_block, LPVOID* buffer, PUINT length) {
  if (!block || !sub_block || !buffer || !length) return FALSE;
  const auto* bytes = static_cast<const std::uint8_t*>(block);
  // The block must start with the tag "ZVER", and the sub-block name is compared ignoring ASCII
  // case.
  if (std::memcmp(bytes, "ZVER", 4) != 0) return FALSE;
  if (_wcsicmp(sub_block, u"\\VarFileInfo\\Translation") != 0) return FALSE;
  std::uint32_t count;
  // The count at offset 12 is copied out with memcpy so no unaligned read happens; the table
  // starts at offset 16 with 4 bytes per entry, so a count of 2 gives length 8.
  std::memcpy(&count, bytes + 12, sizeof count);
  *buffer = const_cast<std::uint8_t*>(bytes + 16);
  *length = count * 4;
  return TRUE;
}

namespace zwin::control {

void set_os_version(const OsVersion& version) { os_version = version; }

void reset() {
  set_executable_path({});
  set_os_version({});
  set_temp_path({});
  clear_message_boxes();
  clear_message_box_answers();
  set_message_box_observer(nullptr);
  reset_gui();
  clear_module_file_name_calls();
}

}  // namespace zwin::control
