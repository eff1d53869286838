// The window model: the table of windows, their states and the synchronous message path.
#include <algorithm>
#include <map>
#include <stdexcept>

#include "win/control.h"
#include "win/user.h"
#include "win/wcrt.h"
#include "window.h"

namespace zwin::detail {
namespace {

// Every live window, keyed by handle. A Window is freed the moment its entry is erased, so code
// that sends messages finds its window again by handle afterwards.
std::map<HWND, std::unique_ptr<Window>>& windows() {
  static std::map<HWND, std::unique_ptr<Window>> table;
  return table;
}
// Handles come from this counter, stepped by 4 per window.
std::uintptr_t next_handle = 0x10000;
std::uint64_t next_serial = 1;
// Active and focus handles may go stale; GetActiveWindow and GetFocus report null for any that no
// longer exist.
HWND active_window = nullptr;
HWND focus_window = nullptr;
int send_depth = 0;

// A chain of messages that never ends would overflow the stack; it is stopped with a clear error.
constexpr int kMaxSendDepth = 256;

LRESULT dialog_default(Window& w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CLOSE) {
    // Closing a dialog acts as a click on Cancel. The dialog is not destroyed here, and lParam is
    // null when it has no Cancel button.
    HWND cancel = GetDlgItem(w.handle, IDCANCEL);
    SendMessageW(w.handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
    return 0;
  }
  return DefWindowProcW(w.handle, msg, wp, lp);
}

LRESULT dialog_message(Window& w, UINT msg, WPARAM wp, LPARAM lp) {
  // DWLP_MSGRESULT is saved and restored around the dialog procedure, so a message sent from
  // inside it cannot leave its result behind for the outer one.
  LONG_PTR saved = w.msg_result;
  w.msg_result = 0;
  INT_PTR r = w.dlgproc ? w.dlgproc(w.handle, msg, wp, lp) : 0;
  LRESULT result = 0;
  // A nonzero return means handled: WM_INITDIALOG passes that return on, and other messages give
  // the value set through DWLP_MSGRESULT. A zero return gives TRUE for WM_INITDIALOG and the
  // default handling otherwise.
  if (r) result = msg == WM_INITDIALOG ? r : w.msg_result;
  else result = msg == WM_INITDIALOG ? TRUE : dialog_default(w, msg, wp, lp);
  // The procedure may have destroyed the window, which frees w, so the field is restored only when
  // the handle still finds it.
  if (find(w.handle)) w.msg_result = saved;
  return result;
}

}  // namespace

Window* find(HWND handle) {
  if (!handle) return nullptr;
  auto it = windows().find(handle);
  return it == windows().end() ? nullptr : it->second.get();
}

bool is_dialog(const Window& w) { return w.class_name == u"#32770"; }

// Follows parents only, not owners.
Window* top_level_of(Window& w) {
  Window* t = &w;
  while (Window* p = find(t->parent)) t = p;
  return t;
}

int width_of(const Window& w) { return w.rect.right - w.rect.left; }
int height_of(const Window& w) { return w.rect.bottom - w.rect.top; }

RECT rect_in_top(Window& w) {
  RECT r{0, 0, width_of(w), height_of(w)};
  // Each window with a parent adds its offset, so the top-level window's own position is left out
  // and the result is in its client coordinates.
  for (Window* c = &w; c->parent; c = find(c->parent)) {
    if (!find(c->parent)) break;
    r.left += c->rect.left;
    r.right += c->rect.left;
    r.top += c->rect.top;
    r.bottom += c->rect.top;
  }
  return r;
}

bool visible_chain(const Window& w) {
  // Every ancestor up to the top-level window needs WS_VISIBLE.
  for (const Window* c = &w; c; c = find(c->parent))
    if (!(c->style & WS_VISIBLE)) return false;
  return true;
}

bool enabled(const Window& w) { return !(w.style & WS_DISABLED); }

LRESULT send(Window& w, UINT msg, WPARAM wp, LPARAM lp) {
  // The depth is checked before it rises, and the Depth guard lowers it again on return or throw.
  if (send_depth >= kMaxSendDepth)
    throw std::runtime_error("messages nested deeper than 256 levels: a notification loop that never ends");
  struct Depth {
    Depth() { ++send_depth; }
    ~Depth() { --send_depth; }
  } depth;
  HWND handle = w.handle;
  // The control sees the message first; when it handled it, or the window was destroyed meanwhile,
  // its result stands.
  if (w.control) {
    bool handled = false;
    LRESULT r = w.control->message(w, msg, wp, lp, handled);
    if (handled || !find(handle)) return r;
  }
  if (is_dialog(w)) return dialog_message(w, msg, wp, lp);
  return DefWindowProcW(handle, msg, wp, lp);
}

void notify_command(Window& w, WORD code) {
  // A top-level window has no one to notify.
  if (Window* p = find(w.parent))
    send(*p, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w.id), code), reinterpret_cast<LPARAM>(w.handle));
}

LRESULT notify(Window& w, NMHDR& header) {
  Window* p = find(w.parent);
  return p ? send(*p, WM_NOTIFY, static_cast<WPARAM>(w.id), reinterpret_cast<LPARAM>(&header)) : 0;
}

LRESULT notify(Window& w, UINT code) {
  NMHDR header{w.handle, static_cast<UINT_PTR>(w.id), code};
  return notify(w, header);
}

void invalidate(Window& w) { w.paint_pending = true; }

void paint_now(Window& w) {
  w.paint_pending = false;
  // The flag is cleared even when hidden, so a hidden window paints again only after a new
  // invalidate.
  if (!visible_chain(w)) return;
  HDC dc = GetDC(w.handle);
  if (w.control) w.control->paint(w, dc);
  else fill(dc, RECT{0, 0, width_of(w), height_of(w)}, GetSysColor(COLOR_BTNFACE));
  ReleaseDC(w.handle, dc);
}

namespace {
void pump_window(HWND handle) {
  Window* w = find(handle);
  if (!w) return;
  if (w->paint_pending) paint_now(*w);
  // Children are copied because painting can create or destroy windows; a parent paints before its
  // children.
  std::vector<HWND> children = w->children;
  for (HWND c : children) pump_window(c);
}
}  // namespace

void pump_all() {
  std::vector<HWND> tops;
  // Top-level handles are gathered first for the same reason.
  for (auto& [h, w] : windows())
    if (!w->parent) tops.push_back(h);
  for (HWND h : tops) pump_window(h);
}

Window* create_window(DWORD ex_style, const std::u16string& class_name, const std::u16string& text, DWORD style,
                      RECT rect, HWND parent, int id, HINSTANCE instance) {
  Window* parent_window = find(parent);
  bool child = style & WS_CHILD;
  // A child needs a live parent.
  if (child && !parent_window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  std::unique_ptr<Control> control;
  // Dialogs get no control, and any other class must be known to make_control.
  if (class_name != u"#32770") {
    control = make_control(class_name, style);
    if (!control) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
  }
  auto w = std::make_unique<Window>();
  w->handle = reinterpret_cast<HWND>(next_handle);
  next_handle += 4;
  w->serial = next_serial++;
  w->class_name = class_name;
  w->style = style;
  w->ex_style = ex_style;
  w->text = text;
  w->rect = rect;
  w->instance = instance;
  // Only children keep an id; a top-level window given a parent is owned by that parent's
  // top-level window.
  w->id = child ? id : 0;
  if (child) w->parent = parent;
  else w->owner = parent_window ? top_level_of(*parent_window)->handle : nullptr;
  w->control = std::move(control);
  // A new window starts out needing paint.
  w->paint_pending = true;
  Window* raw = w.get();
  windows()[raw->handle] = std::move(w);
  if (child) parent_window->children.push_back(raw->handle);
  return raw;
}

// The window hears WM_DESTROY first, then its children are destroyed, as on the original.
void destroy(Window& w) {
  if (w.destroying) return;  // a DestroyWindow from inside its own WM_DESTROY
  w.destroying = true;
  HWND handle = w.handle;
  send(w, WM_DESTROY, 0, 0);
  // Each handler may destroy the window, so it is looked up again after WM_DESTROY and after the
  // children go.
  Window* now = find(handle);
  if (!now) return;
  std::vector<HWND> children = now->children;
  for (HWND c : children)
    if (Window* cw = find(c)) destroy(*cw);
  now = find(handle);
  if (!now) return;
  if (Window* p = find(now->parent)) std::erase(p->children, handle);
  // The owner is read before the entry is erased, since erasing frees the Window; activation then
  // passes to the owner if it still exists.
  HWND owner = now->owner;
  if (focus_window == handle) focus_window = nullptr;
  windows().erase(handle);
  if (active_window == handle) active_window = find(owner) ? owner : nullptr;
}

std::string to_utf8_text(const std::u16string& text) { return zwin::to_utf8(text); }

LRESULT copy_text(const std::u16string& text, WPARAM count, LPARAM buffer) {
  auto* out = reinterpret_cast<LPWSTR>(buffer);
  if (!out || count == 0) return 0;
  // Truncates to count - 1 units plus the terminator: text "hello" with count 3 yields "he" and
  // returns 2.
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(count) - 1);
  std::copy_n(text.begin(), n, out);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

HWND& active() { return active_window; }
HWND& focus() { return focus_window; }

void destroy_all() {
  while (!windows().empty()) {
    // Each pass destroys the top-level window of the first entry. When that throws, only the top
    // entry is erased, and any children left behind are reached in later passes.
    auto it = windows().begin();
    Window* top = top_level_of(*it->second);
    try {
      destroy(*top);
    } catch (...) {
      windows().erase(top->handle);
    }
  }
  // The active and focus handles and the send depth go back to their start along with the table.
  active_window = nullptr;
  focus_window = nullptr;
  send_depth = 0;
}

std::size_t window_count() { return windows().size(); }

std::vector<Window*> all_windows() {
  std::vector<Window*> list;
  for (auto& [h, w] : windows()) list.push_back(w.get());
  return list;
}

}  // namespace zwin::detail

using zwin::detail::find;
using zwin::detail::Window;

HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu_or_id, HINSTANCE instance, LPVOID) {
  if (!class_name) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  // The menu argument carries the child id.
  int id = static_cast<int>(reinterpret_cast<std::intptr_t>(menu_or_id));
  Window* w = zwin::detail::create_window(ex_style, class_name, window_name ? window_name : u"", style,
                                          RECT{x, y, x + width, y + height}, parent, id, instance);
  if (!w) return nullptr;
  // A visible top-level window becomes active on creation.
  if (!(style & WS_CHILD) && (style & WS_VISIBLE)) zwin::detail::active() = w->handle;
  return w->handle;
}

BOOL DestroyWindow(HWND window) {
  Window* w = find(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  zwin::detail::destroy(*w);
  return TRUE;
}

BOOL IsWindow(HWND window) { return find(window) != nullptr; }

HWND GetParent(HWND window) {
  Window* w = find(window);
  if (!w) return nullptr;
  // A top-level window reports its owner.
  return w->parent ? w->parent : w->owner;
}

HWND GetDlgItem(HWND dialog, int id) {
  Window* d = find(dialog);
  if (!d) return nullptr;
  // Only direct children are searched, and the first with the id wins.
  for (HWND c : d->children)
    if (Window* w = find(c); w && w->id == id) return c;
  return nullptr;
}

HWND GetWindow(HWND window, UINT command) {
  Window* w = find(window);
  if (!w) return nullptr;
  // Only GW_CHILD and GW_HWNDNEXT are served. The next window is the following sibling in creation
  // order, and top-level windows have none.
  if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  Window* parent = command == GW_HWNDNEXT ? find(w->parent) : nullptr;
  if (!parent) return nullptr;
  auto self = std::find(parent->children.begin(), parent->children.end(), window);
  if (self == parent->children.end() || self + 1 == parent->children.end()) return nullptr;
  return *(self + 1);
}

int GetDlgCtrlID(HWND window) {
  Window* w = find(window);
  return w ? w->id : 0;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  Window* w = find(window);
  if (!w) return FALSE;
  // Returns the previous disabled state; WM_ENABLE is sent and the window invalidated only when
  // the state actually changes.
  BOOL was_disabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (enable) w->style &= ~WS_DISABLED;
  else w->style |= WS_DISABLED;
  if (was_disabled != !enable) {
    zwin::detail::invalidate(*w);
    zwin::detail::send(*w, WM_ENABLE, enable ? TRUE : FALSE, 0);
  }
  return was_disabled;
}

BOOL IsWindowEnabled(HWND window) {
  Window* w = find(window);
  return w && zwin::detail::enabled(*w);
}

BOOL ShowWindow(HWND window, int command) {
  Window* w = find(window);
  if (!w) return FALSE;
  BOOL was_visible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  // Every command but SW_HIDE shows the window.
  if (command == SW_HIDE) w->style &= ~WS_VISIBLE;
  else w->style |= WS_VISIBLE;
  HWND& active = zwin::detail::active();
  // Showing a top-level window activates it; hiding the active one passes activation to its owner,
  // or to none.
  if (!w->parent && command != SW_HIDE) active = window;
  if (command == SW_HIDE && active == window) active = find(w->owner) ? w->owner : nullptr;
  zwin::detail::invalidate(*w);
  if (Window* p = find(w->parent)) zwin::detail::invalidate(*p);
  return was_visible;
}

BOOL IsWindowVisible(HWND window) {
  Window* w = find(window);
  return w && zwin::detail::visible_chain(*w);
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  Window* w = find(window);
  if (!w) return FALSE;
  return static_cast<BOOL>(zwin::detail::send(*w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")));
}

int GetWindowTextW(HWND window, LPWSTR buffer, int count) {
  Window* w = find(window);
  if (!buffer || count <= 0) return 0;
  // The buffer is emptied before the window is checked, so a missing window reads as empty text.
  buffer[0] = 0;
  if (!w) return 0;
  return static_cast<int>(zwin::detail::send(*w, WM_GETTEXT, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window) {
  Window* w = find(window);
  return w ? static_cast<int>(zwin::detail::send(*w, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) { return SetWindowTextW(GetDlgItem(dialog, id), text); }

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int count) {
  return static_cast<UINT>(GetWindowTextW(GetDlgItem(dialog, id), buffer, count));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND button = GetDlgItem(dialog, id);
  if (!button) return FALSE;
  SendMessageW(button, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendMessageW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0));
}

LONG GetWindowLongW(HWND window, int index) {
  Window* w = find(window);
  if (!w) return 0;
  // Only GWL_STYLE and GWL_ID are read; other indexes give 0.
  if (index == GWL_STYLE) return static_cast<LONG>(w->style);
  if (index == GWL_ID) return w->id;
  return 0;
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  Window* w = find(window);
  if (!w) return 0;
  LONG_PTR old = 0;
  // Only DWLP_MSGRESULT and GWL_STYLE are written; a style set here sends no message and asks for
  // no repaint.
  if (index == DWLP_MSGRESULT) {
    old = w->msg_result;
    w->msg_result = value;
  } else if (index == GWL_STYLE) {
    old = static_cast<LONG_PTR>(w->style);
    w->style = static_cast<DWORD>(value);
  }
  return old;
}

int GetClassNameW(HWND window, LPWSTR buffer, int count) {
  Window* w = find(window);
  if (!w || !buffer || count <= 0) return 0;
  // Longer class names are cut to count - 1 units, and the return is the stored length.
  wcsncpy_s(buffer, static_cast<std::size_t>(count), w->class_name.c_str(), static_cast<std::size_t>(count) - 1);
  return static_cast<int>(wcslen(buffer));
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  Window* w = find(window);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, zwin::detail::width_of(*w), zwin::detail::height_of(*w)};
  return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
  Window* w = find(window);
  if (!w || !rect) return FALSE;
  *rect = w->rect;
  return TRUE;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  if (!find(dialog) || !rect) return FALSE;
  // A dialog unit is a quarter of the character width across and an eighth of the line height
  // down, truncated after the multiply.
  auto x = [](LONG v) { return static_cast<LONG>(v * zwin::detail::kCharWidth / 4); };
  auto y = [](LONG v) { return static_cast<LONG>(v * zwin::detail::kLineHeight / 8); };
  *rect = RECT{x(rect->left), y(rect->top), x(rect->right), y(rect->bottom)};
  return TRUE;
}

HWND GetActiveWindow() { return find(zwin::detail::active()) ? zwin::detail::active() : nullptr; }

HWND SetActiveWindow(HWND window) {
  HWND previous = GetActiveWindow();
  Window* w = find(window);
  // Only top-level windows can be activated; the previous active window is returned either way.
  if (w && !w->parent) zwin::detail::active() = window;
  return previous;
}

HWND GetFocus() { return find(zwin::detail::focus()) ? zwin::detail::focus() : nullptr; }

HWND SetFocus(HWND window) {
  HWND previous = GetFocus();
  // Any live window can take focus, and no focus messages are sent.
  if (find(window)) zwin::detail::focus() = window;
  return previous;
}

BOOL InvalidateRect(HWND window, LPCRECT, BOOL) {
  Window* w = find(window);
  if (!w) return FALSE;
  // The whole window is marked, whatever the rectangle.
  zwin::detail::invalidate(*w);
  return TRUE;
}

BOOL UpdateWindow(HWND window) {
  Window* w = find(window);
  if (!w) return FALSE;
  // Paints this window only, not its children.
  if (w->paint_pending) zwin::detail::paint_now(*w);
  return TRUE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Window* w = find(window);
  return w ? zwin::detail::send(*w, message, wparam, lparam) : 0;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
  return SendMessageW(GetDlgItem(dialog, id), message, wparam, lparam);
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Window* w = find(window);
  if (!w) return 0;
  switch (message) {
    case WM_SETTEXT:
      w->text = lparam ? reinterpret_cast<LPCWSTR>(lparam) : u"";
      zwin::detail::invalidate(*w);
      return TRUE;
    case WM_GETTEXT:
      return zwin::detail::copy_text(w->text, wparam, lparam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
      // For a window with no handling of its own, closing destroys it.
      DestroyWindow(window);
      return 0;
    case WM_HELP:
      // A child passes the help request on to its parent.
      if (Window* p = find(w->parent)) return zwin::detail::send(*p, message, wparam, lparam);
      return 0;
    default:
      // Any other message gives 0.
      return 0;
  }
}

DWORD GetSysColor(int index) {
  // Each listed index has a fixed color, and any other index gives 0.
  switch (index) {
    case COLOR_WINDOW: return 0xFFFFFF;
    case COLOR_WINDOWTEXT: return 0x000000;
    case COLOR_HIGHLIGHT: return 0x6A240A;
    case COLOR_HIGHLIGHTTEXT: return 0xFFFFFF;
    case COLOR_BTNFACE: return 0xC0C0C0;
    case COLOR_GRAYTEXT: return 0x808080;
    case COLOR_BTNTEXT: return 0x000000;
    default: return 0x000000;
  }
}
