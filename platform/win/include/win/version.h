// The operating-system version (kernel32) and the version-resource calls (version library).
#pragma once
#include "win/types.h"

struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOW) == 276);

constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

// Fills the structure when its size field is 276; otherwise fails with ERROR_INSUFFICIENT_BUFFER.
BOOL GetVersionExW(OSVERSIONINFOW* info);

// The version data a library file carries, read from the file without running it.
DWORD GetFileVersionInfoSizeW(LPCWSTR file_name, LPDWORD handle);
BOOL GetFileVersionInfoW(LPCWSTR file_name, DWORD handle, DWORD length, LPVOID data);
// Supports "\VarFileInfo\Translation": the list of 32-bit words, language in the low half and
// code page in the high half; length is its size in bytes.
BOOL VerQueryValueW(LPCVOID block, LPCWSTR sub_block, LPVOID* buffer, PUINT length);
