// The modeless "Print Spool Status" dialog that end_picture shows while a page prints: a rows bar,
// and a copies bar when copies are replayed.
#pragma once
#include "win/win32.h"

// Templates in the companion resource library.
constexpr int spool_status_to_printer = 112;
constexpr int spool_status_to_file = 116;
constexpr int spool_status_nothing_drawn = 117;

// Process-wide: the dialog procedure reads it.
struct SpoolStatus {
  HWND dialog = nullptr;
  HWND copies_bar = nullptr;
  HWND rows_bar = nullptr;
  int copies_maximum = 0;  // 100 when copies are replayed, else 0 (no copies bar)
  int rows_range = 0;
  HMODULE module = nullptr;
};
extern SpoolStatus spool_status;

INT_PTR spool_status_dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Opens the dialog from the template, owned by the active window; false when it cannot be made
// (the page prints on without it).
bool open_spool_status(HMODULE module, int template_id, int rows_range, int copies_maximum);
// Sets a bar's range 0..maximum (a range beyond 16 bits goes through the 32-bit message) and
// puts it at 0.
void set_progress_range(HWND bar, int maximum);
void step_progress(HWND bar);
// Destroys the dialog and its bars.
void close_spool_status();
