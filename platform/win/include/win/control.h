// Controls of the platform stand-in for the host program and the tests: what the real platform
// takes from the machine (executable path, version, temporary folder) and the recorders of what
// the driver showed. The driver never includes this header.
#pragma once
#include <string>
#include <vector>

#include "win/types.h"

namespace zwin::control {

// Path that GetModuleFileNameW(nullptr) reports; empty restores the real one.
void set_executable_path(const std::u16string& path);

// Values GetVersionExW reports.
struct OsVersion {
  DWORD platform_id = 2;
  DWORD major = 6;
  DWORD minor = 1;
  DWORD build = 7601;
};
void set_os_version(const OsVersion& version);

// Folder GetTempPathW reports (it must end with a separator); empty restores the per-user folder.
void set_temp_path(const std::u16string& path);

// Message boxes shown so far, oldest first.
struct MessageBoxRecord {
  HWND owner;
  std::u16string text;
  std::u16string caption;
  UINT type;
  UINT help_id;
};
const std::vector<MessageBoxRecord>& message_boxes();
void clear_message_boxes();
// Answers for the next message boxes, in order. They are steps of the scripted user's script
// (win/gui_control.h): a box takes the next step when it is an answer. A box with only an OK button
// answers IDOK when no answer is next; any other box without an answer fails (MessageBoxW returns 0),
// and while a modal dialog runs that is a script error.
void queue_message_box_answer(int answer);
std::size_t queued_message_box_answers();
void clear_message_box_answers();
// Called for every message box after it was recorded (the host program prints them).
using MessageBoxObserver = void (*)(const MessageBoxRecord&);
void set_message_box_observer(MessageBoxObserver observer);

// Buffer sizes given to GetModuleFileNameW, oldest first (with the module asked about).
struct ModuleFileNameCall {
  HMODULE module;
  DWORD count;
};
const std::vector<ModuleFileNameCall>& module_file_name_calls();
void clear_module_file_name_calls();

// Number of libraries the loader holds (for leak checks).
std::size_t loaded_module_count();
// References held to a loaded library: one for each LoadLibraryW not yet given back with
// FreeLibrary. 0 for a handle of no loaded library (and for the program itself).
int module_references(HMODULE module);

// Restores every control and recorder above to its start value.
void reset();

}  // namespace zwin::control

// The GUI stand-in's controls (scripted user, display, GDI counts, dumps and pictures).
#include "win/gui_control.h"
