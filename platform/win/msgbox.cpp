#include "win/msgbox.h"

#include <deque>

#include "win/control.h"

namespace {

std::vector<zwin::control::MessageBoxRecord>& records() {
  static std::vector<zwin::control::MessageBoxRecord> list;
  return list;
}
std::deque<int>& answers() {
  static std::deque<int> queue;
  return queue;
}
zwin::control::MessageBoxObserver observer = nullptr;

}  // namespace

namespace zwin {

int show_message_box(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, UINT help_id) {
  records().push_back({owner, text ? text : u"", caption ? caption : u"Error", type, help_id});
  if (observer) observer(records().back());
  if (!answers().empty()) {
    int answer = answers().front();
    answers().pop_front();
    return answer;
  }
  if ((type & MB_TYPEMASK) == MB_OK) return IDOK;
  // Nobody is there to answer: the box fails as a box that could not be shown would.
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

namespace control {

const std::vector<MessageBoxRecord>& message_boxes() { return records(); }
void clear_message_boxes() { records().clear(); }
void queue_message_box_answer(int answer) { answers().push_back(answer); }
std::size_t queued_message_box_answers() { return answers().size(); }
void clear_message_box_answers() { answers().clear(); }
void set_message_box_observer(MessageBoxObserver o) { observer = o; }

}  // namespace control
}  // namespace zwin

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return zwin::show_message_box(owner, text, caption, type, 0);
}
