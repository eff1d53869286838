/*
 * Records every message box and answers it from the user script. show_message_box stores the call
 * and tells the observer, then takes a queued answer if there is one. Without one it returns IDOK
 * for a plain OK box, throws inside a modal loop, and otherwise fails with 0.
 */
#include "win/msgbox.h"

#include "win/control.h"
#include "win/wcrt.h"

namespace {

std::vector<zwin::control::MessageBoxRecord>& records() {
  static std::vector<zwin::control::MessageBoxRecord> list;
  return list;
}
zwin::control::MessageBoxObserver observer = nullptr;

}  // namespace

namespace zwin::detail {
bool take_box_answer(int& answer);
}

namespace zwin {

int show_message_box(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, UINT help_id) {
  // A null text is kept as empty and a null caption as "Error".
  records().push_back({owner, text ? text : u"", caption ? caption : u"Error", type, help_id});
  if (observer) observer(records().back());
  int answer = 0;
  // A queued answer wins even for an OK box.
  if (detail::take_box_answer(answer)) return answer;
  if ((type & MB_TYPEMASK) == MB_OK) return IDOK;
  if (control::modal_loop_running())
    throw control::ScriptError("a message box \"" + to_utf8(records().back().text) + "\" waited for an answer, but the next step is not one");
  // Nobody is there to answer: the box fails as a box that could not be shown would.
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

namespace control {

const std::vector<MessageBoxRecord>& message_boxes() { return records(); }
void clear_message_boxes() { records().clear(); }
void set_message_box_observer(MessageBoxObserver o) { observer = o; }

}  // namespace control
}  // namespace zwin

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return zwin::show_message_box(owner, text, caption, type, 0);
}
