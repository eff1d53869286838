// The scripted user: the modal loop takes one step of the script at a time and plays it on the
// topmost dialog with the input rules of the original; message boxes and file dialogs take their
// answers from the same script.
#include <deque>

#include "win/control.h"
#include "win/wcrt.h"
#include "window.h"

namespace zwin::detail {
namespace {

// Steps waiting to be played, front first; script replaces them all and add_to_script appends one.
std::deque<zwin::control::UserAction>& steps() {
  static std::deque<zwin::control::UserAction> queue;
  return queue;
}
// One line for each step played or answer taken, read through user_log.
std::vector<std::string>& log() {
  static std::vector<std::string> lines;
  return lines;
}
// Nesting depth of run_modal; show_message_box reads it through modal_loop_running.
int modal_depth = 0;

using zwin::control::ScriptError;
using zwin::control::UserAction;
using Kind = UserAction::Kind;

std::string name_of(const Window& dialog) {
  return "dialog " + std::to_string(dialog.template_id) + " \"" + to_utf8_text(dialog.text) + "\"";
}

// The command goes straight to the dialog, so the button's own state is not checked here; lParam
// is null when no control has the id.
void send_command(Window& dialog, int id) {
  HWND button = GetDlgItem(dialog.handle, id);
  send(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// The default button: the push button styled as default, else OK.
int default_button(const Window& dialog) {
  // The first matching child in creation order wins.
  for (HWND c : dialog.children)
    if (Window* w = find(c); w && w->class_name == u"Button" && (w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) return w->id;
  return IDOK;
}

std::string dialog_key(Window& dialog, UINT key) {
  switch (key) {
    // Escape cancels without checking whether a Cancel button exists or is enabled.
    case VK_ESCAPE:
      send_command(dialog, IDCANCEL);
      return "Esc: IDCANCEL";
    case VK_RETURN: {
      int id = default_button(dialog);
      Window* button = find(GetDlgItem(dialog.handle, id));
      // Enter is dropped only when the default button exists and is disabled or hidden; with no
      // such control the command is still sent.
      if (button && (!enabled(*button) || !visible_chain(*button))) return "Enter: default button disabled, ignored";
      send_command(dialog, id);
      return "Enter: " + std::to_string(id);
    }
    case VK_F1: {
      HELPINFO info{};
      info.cbSize = sizeof info;
      info.iContextType = HELPINFO_WINDOW;
      Window* focused = find(GetFocus());
      // The help info names the focused control only when it is a direct child of the dialog, else
      // the dialog itself with id 0.
      bool inside = focused && focused->parent == dialog.handle;
      info.iCtrlId = inside ? focused->id : 0;
      info.hItemHandle = inside ? focused->handle : dialog.handle;
      send(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
      return "F1: WM_HELP";
    }
    default:
      throw ScriptError("key " + std::to_string(key) + " means nothing to " + name_of(dialog));
  }
}

std::string perform(Window& dialog, const UserAction& a) {
  // A step with dialog 0 fits whatever dialog is on top.
  if (a.dialog && a.dialog != dialog.template_id)
    throw ScriptError("a step meant for dialog " + std::to_string(a.dialog) + " came while " + name_of(dialog) +
                      " was on top");
  switch (a.kind) {
    case Kind::answer:
      throw ScriptError("an answer came while " + name_of(dialog) + " waited for the user; no box was open");
    case Kind::close:
      send(dialog, WM_CLOSE, 0, 0);
      return "close box";
    case Kind::key:
      // A key aimed at a control falls through to that control's own user handler.
      if (a.control == 0) return dialog_key(dialog, static_cast<UINT>(a.value));
      break;
    default:
      break;
  }
  Window* target = find(GetDlgItem(dialog.handle, a.control));
  if (!target) throw ScriptError(name_of(dialog) + " has no control " + std::to_string(a.control));
  // A disabled or hidden target uses up the step and logs the reason instead of failing.
  if (!enabled(*target)) return "control " + std::to_string(a.control) + " ignored the step: disabled";
  if (!visible_chain(*target)) return "control " + std::to_string(a.control) + " ignored the step: hidden";
  if (!target->control) throw ScriptError("control " + std::to_string(a.control) + " takes no user steps");
  return target->control->user(*target, a);
}

}  // namespace

INT_PTR run_modal(Window& dialog) {
  HWND handle = dialog.handle;
  HWND owner = dialog.owner;
  // The owner is disabled only when it was enabled, and Leave re-enables it only in that case.
  bool disabled_owner = owner && IsWindowEnabled(owner);
  ShowWindow(handle, SW_SHOW);
  if (disabled_owner) EnableWindow(owner, FALSE);
  // Leave runs on every exit, returns and ScriptError throws alike. It lowers the depth, gives the
  // owner back its input, destroys the dialog if it still exists and activates the owner. Errors
  // from DestroyWindow are swallowed because a destructor must not throw.
  struct Leave {
    HWND handle, owner;
    bool enable_owner;
    ~Leave() {
      --modal_depth;
      if (enable_owner) EnableWindow(owner, TRUE);
      if (IsWindow(handle)) {
        try {
          DestroyWindow(handle);
        } catch (...) {
        }
      }
      if (IsWindow(owner)) SetActiveWindow(owner);
    }
  } leave{handle, owner, disabled_owner};
  ++modal_depth;
  for (;;) {
    Window* w = find(handle);
    // The end state is checked before and after pump_all because painting can end or destroy the
    // dialog; -1 means the window vanished without being ended.
    if (!w) return -1;
    if (w->ended) return w->end_result;
    pump_all();
    w = find(handle);
    if (!w) return -1;
    if (w->ended) return w->end_result;
    if (steps().empty())
      throw ScriptError("the scripted user ran out of steps while " + name_of(*w) + " was waiting");
    // The step is popped before it is performed, so one that throws is not retried.
    UserAction a = steps().front();
    steps().pop_front();
    log().push_back(perform(*w, a));
  }
}

// A message box takes the next step when it is an answer.
bool take_box_answer(int& answer) {
  // A step of any other kind is left in place for the modal loop.
  if (steps().empty() || steps().front().kind != Kind::answer) return false;
  answer = steps().front().value;
  log().push_back("message box: answer " + std::to_string(answer));
  steps().pop_front();
  return true;
}

}  // namespace zwin::detail

namespace zwin::control {

namespace user {
namespace {
// value carries the list index, key code, drag position, text mode or answer, as each maker below
// sets it.
UserAction make(UserAction::Kind kind, int id, int value, const std::u16string& text = {}) {
  UserAction a;
  a.kind = kind;
  a.control = id;
  a.value = value;
  a.text = text;
  return a;
}
}  // namespace
UserAction click(int id) { return make(UserAction::Kind::click, id, 0); }
UserAction select(int id, int index) { return make(UserAction::Kind::select_mouse, id, index); }
UserAction select_by_key(int id, int index) { return make(UserAction::Kind::select_keyboard, id, index); }
UserAction open_close(int id) { return make(UserAction::Kind::open_close, id, 0); }
UserAction type(int id, const std::u16string& text) { return make(UserAction::Kind::type, id, 0, text); }
// replace_text differs from type only by value 1.
UserAction replace_text(int id, const std::u16string& text) { return make(UserAction::Kind::type, id, 1, text); }
UserAction key(UINT virtual_key) { return make(UserAction::Kind::key, 0, static_cast<int>(virtual_key)); }
UserAction key_on(int id, UINT virtual_key) { return make(UserAction::Kind::key, id, static_cast<int>(virtual_key)); }
UserAction drag(int id, int position) { return make(UserAction::Kind::drag, id, position); }
UserAction close() { return make(UserAction::Kind::close, 0, 0); }
UserAction answer(int result) { return make(UserAction::Kind::answer, 0, result); }
// A file dialog answer is IDOK with the chosen path as text, which take_answer hands back.
UserAction choose_file(const std::u16string& path) { return make(UserAction::Kind::answer, 0, IDOK, path); }
}  // namespace user

void script(const std::vector<UserAction>& actions) {
  detail::steps().assign(actions.begin(), actions.end());
}
void add_to_script(const UserAction& action) { detail::steps().push_back(action); }
std::size_t script_left() { return detail::steps().size(); }
const std::vector<std::string>& user_log() { return detail::log(); }
bool modal_loop_running() { return detail::modal_depth > 0; }

// Unlike take_box_answer, this throws when the next step is missing or is not an answer; what only
// names the asker in the error and the log.
int take_answer(const std::string& what, std::u16string* text) {
  auto& s = detail::steps();
  if (s.empty()) throw ScriptError("the scripted user ran out of steps while " + what + " was waiting for an answer");
  if (s.front().kind != UserAction::Kind::answer)
    throw ScriptError(what + " was waiting for an answer, but the next step is not one");
  int value = s.front().value;
  if (text) *text = s.front().text;
  detail::log().push_back(what + ": answer " + std::to_string(value) + " " + zwin::to_utf8(s.front().text));
  s.pop_front();
  return value;
}

void queue_message_box_answer(int answer) { add_to_script(user::answer(answer)); }
std::size_t queued_message_box_answers() {
  std::size_t n = 0;
  // Counts answers anywhere in the queue, not only at its front.
  for (const auto& a : detail::steps()) n += a.kind == UserAction::Kind::answer;
  return n;
}
void clear_message_box_answers() {
  // The other steps keep their order.
  std::erase_if(detail::steps(), [](const UserAction& a) { return a.kind == UserAction::Kind::answer; });
}

void reset_script() {
  detail::steps().clear();
  detail::log().clear();
  detail::modal_depth = 0;
}

}  // namespace zwin::control
