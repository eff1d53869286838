// Controls of the GUI stand-in for the host program and the tests: the scripted user that drives
// modal dialogs, the display kind, GDI live-object counts, text dumps and pictures of windows.
// The driver never includes this header.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "win/types.h"
#include "win/user.h"

namespace zwin::control {

// One step of the scripted user. Steps that act on a control aim at the topmost dialog; a step may
// name the template id of the dialog it expects (its part of the script), and a mismatch is an error.
struct UserAction {
  enum class Kind {
    click,           // a mouse click on a button, or on a trackbar (moves it to value)
    select_mouse,    // drop the list down and pick entry value: CBN_SELCHANGE, then CBN_CLOSEUP
    select_keyboard, // move the closed list's selection to entry value: CBN_SELCHANGE only
    open_close,      // drop the list down and close it without picking: CBN_CLOSEUP
    type,            // type text into an edit at the caret (value 1: select all first)
    key,             // press a key (value) on the dialog (control 0) or on a control
    drag,            // drag a trackbar's thumb to value and release the mouse
    close,           // the close box of the dialog
    answer,          // answer a message box, file dialog or picker with value (and text)
  };
  Kind kind = Kind::click;
  int control = 0;
  int value = 0;
  std::u16string text;
  UINT dialog = 0;  // 0: any dialog

  // The same step, expected on the dialog made from template id.
  UserAction in(UINT template_id) const {
    UserAction a = *this;
    a.dialog = template_id;
    return a;
  }
};

namespace user {
UserAction click(int id);
UserAction select(int id, int index);
UserAction select_by_key(int id, int index);
UserAction open_close(int id);
UserAction type(int id, const std::u16string& text);
UserAction replace_text(int id, const std::u16string& text);
UserAction key(UINT virtual_key);
UserAction key_on(int id, UINT virtual_key);
UserAction drag(int id, int position);
UserAction close();
UserAction answer(int result);
// A file dialog's answer: IDOK with the chosen path.
UserAction choose_file(const std::u16string& path);
}  // namespace user

// Replaces the script; add() appends to it.
void script(const std::vector<UserAction>& actions);
void add_to_script(const UserAction& action);
std::size_t script_left();
// One line per step taken, with what came of it ("click 1001", "click 1005 ignored: disabled").
const std::vector<std::string>& user_log();

// A fault of the script: it ran dry while a dialog waited, named a control the dialog does not
// have, or gave a step that the window waiting for it cannot take.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// For stand-ins that ask the user (file dialogs, the colour picker): takes the next step, which must
// be an answer; what names the asker in the error. Returns the answer's value, its text in *text.
int take_answer(const std::string& what, std::u16string* text);
// True while a modal loop runs.
bool modal_loop_running();

// The display: a 256-colour palette display or a true-colour display (the start value).
enum class Display { true_colour, palette_256 };
void set_display(Display display);

// GDI objects and device contexts alive now (stock objects are not counted).
struct GdiCounts {
  std::size_t brushes = 0, palettes = 0, bitmaps = 0, device_contexts = 0;
  std::size_t total() const { return brushes + palettes + bitmaps + device_contexts; }
  bool operator==(const GdiCounts&) const = default;
};
GdiCounts gdi_live_objects();

// A top-level window of the host (class "#32770"), visible and active.
HWND create_host_window(const std::u16string& title);
// Windows alive now.
std::size_t live_windows();
// The visible dialog made from a template id most recently, or null.
HWND find_dialog(UINT template_id);
// Paints what is pending in every window, as the host's own loop does between its calls.
void pump();

// The state of a window and its controls as text: one line for the window, one per control
// (id, kind, text, enabled, visible, checked, selection, items with their data).
std::string dump_window(HWND window);
// A picture of a top-level window's client area with a caption bar above it; every control is
// painted, owner-drawn items through their owner. Pixels are 0x00RRGGBB, rows top to bottom.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};
Picture render_window(HWND window);
// The pixels across that a control draws its own text in (beside a check box's box, inside a push
// button's frames, on a group box's frame, a static text's whole width); -1 for a control that
// shows no text of its own (pictures, lists, edits, trackbars) and for a window that is not one.
int text_room(HWND control);

// Restores the GUI state: closes every window, empties the script and the log, true-colour display.
void reset_gui();

}  // namespace zwin::control
