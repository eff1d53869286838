/*
 * Shows a modeless progress dialog while pages spool. open_spool_status resets the shared
 * spool_status and creates the dialog. On WM_INITDIALOG its procedure builds a rows bar, plus a
 * copies bar above it when the copies maximum is nonzero. step_progress moves a bar one step, and
 * close_spool_status destroys the dialog and clears every handle.
 */
#include "device/spool_status.h"

SpoolStatus spool_status;

namespace {

constexpr int bar_left = 15;
constexpr int bar_width = 300;
constexpr int bar_height = 20;
constexpr int upper_bar_top = 25;
constexpr int lower_bar_top = 75;
constexpr int progress_16bit_limit = 0xFFFF;

HWND make_bar(HWND dialog, int top, int maximum) {
  HWND bar = CreateWindowExW(0, PROGRESS_CLASSW, u"", WS_CHILD | WS_VISIBLE | WS_BORDER, bar_left, top, bar_width,
                             bar_height, dialog, nullptr, spool_status.module, nullptr);
  set_progress_range(bar, maximum);
  SendMessageW(bar, PBM_SETSTEP, 1, 0);
  return bar;
}

}  // namespace

// Negative maxima become 0, and the position is reset to 0 afterwards.
void set_progress_range(HWND bar, int maximum) {
  if (maximum < 0) maximum = 0;
  // The bars take 16-bit ranges; a page with more rows than that still moves from 0 to its end.
  if (maximum <= progress_16bit_limit)
    SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, static_cast<WORD>(maximum)));
  else
    SendMessageW(bar, PBM_SETRANGE32, 0, maximum);
  SendMessageW(bar, PBM_SETPOS, 0, 0);
}

void step_progress(HWND bar) {
  // A null bar is skipped; for example, the copies bar when no copies maximum was given.
  if (bar) SendMessageW(bar, PBM_STEPIT, 0, 0);
}

INT_PTR spool_status_dialog_proc(HWND window, UINT message, WPARAM, LPARAM) {
  // Recorded on every message, since WM_INITDIALOG arrives before CreateDialogParamW returns the
  // handle.
  spool_status.dialog = window;
  if (message != WM_INITDIALOG) return FALSE;
  int rows_top = upper_bar_top;
  if (spool_status.copies_maximum != 0) {
    spool_status.copies_bar = make_bar(window, upper_bar_top, spool_status.copies_maximum);
    // With a copies bar at top 25, the rows bar drops to 75.
    rows_top = lower_bar_top;
  }
  spool_status.rows_bar = make_bar(window, rows_top, spool_status.rows_range);
  return TRUE;
}

bool open_spool_status(HMODULE module, int template_id, int rows_range, int copies_maximum) {
  spool_status = SpoolStatus{};
  spool_status.module = module;
  spool_status.rows_range = rows_range;
  spool_status.copies_maximum = copies_maximum;
  HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(template_id), GetActiveWindow(),
                                   spool_status_dialog_proc, 0);
  spool_status.dialog = dialog;
  return dialog != nullptr;
}

void close_spool_status() {
  // A modeless dialog is destroyed, not only hidden: nothing of it stays behind the page.
  if (spool_status.dialog) DestroyWindow(spool_status.dialog);
  spool_status.dialog = spool_status.copies_bar = spool_status.rows_bar = nullptr;
}
