// The window model's inside, shared by the window, control, dialog, GDI and scripted-user sources.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "win/gdi.h"
#include "win/gui_control.h"
#include "win/user.h"

namespace zwin::detail {

struct Window;

// A class's own behaviour. message() sets handled when it answered the message itself.
class Control {
 public:
  virtual ~Control() = default;
  virtual LRESULT message(Window& w, UINT msg, WPARAM wp, LPARAM lp, bool& handled) = 0;
  virtual void paint(Window& w, HDC dc) = 0;
  virtual std::string kind(const Window& w) const = 0;
  // Extra state for the text dump (" checked", " selection 2", item lines ...).
  virtual void describe(const Window& w, std::string& out) const = 0;
  // What the scripted user does to the control (the control is enabled and visible); returns the
  // log text, or throws zwin::control::ScriptError when the control cannot take the step.
  virtual std::string user(Window& w, const zwin::control::UserAction& action);
  // The pixels across that the control draws its own text in; -1 when it shows no text of its own.
  virtual int text_room(const Window&) const { return -1; }
};

// The pixels of a top-level window's client area (COLORREF values).
struct Surface {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
};

struct Window {
  HWND handle = nullptr;
  HWND parent = nullptr;  // child windows
  HWND owner = nullptr;   // top-level windows
  int id = 0;
  std::u16string class_name;
  DWORD style = 0, ex_style = 0;
  std::u16string text;
  RECT rect{};  // in the parent's client pixels
  HINSTANCE instance = nullptr;
  std::vector<HWND> children;
  std::unique_ptr<Control> control;
  // Dialogs.
  DLGPROC dlgproc = nullptr;
  LONG_PTR msg_result = 0;
  UINT template_id = 0;
  bool ended = false;
  INT_PTR end_result = 0;
  bool paint_pending = false;
  bool destroying = false;
  std::unique_ptr<Surface> surface;  // top-level windows, made when first drawn
  std::uint64_t serial = 0;          // creation order
};

Window* find(HWND handle);
bool is_dialog(const Window& w);
Window* top_level_of(Window& w);
int width_of(const Window& w);
int height_of(const Window& w);
// The window's rectangle inside its top-level window's client area.
RECT rect_in_top(Window& w);
bool visible_chain(const Window& w);
bool enabled(const Window& w);

LRESULT send(Window& w, UINT msg, WPARAM wp, LPARAM lp);
// WM_COMMAND to the parent with the control's id and a notification code.
void notify_command(Window& w, WORD code);
// WM_NOTIFY to the parent; returns the parent's result.
LRESULT notify(Window& w, UINT code);
LRESULT notify(Window& w, NMHDR& header);
void invalidate(Window& w);
void paint_now(Window& w);
// Paints every pending window of every top-level window.
void pump_all();

std::unique_ptr<Control> make_control(const std::u16string& class_name, DWORD style);
Window* create_window(DWORD ex_style, const std::u16string& class_name, const std::u16string& text, DWORD style,
                      RECT rect, HWND parent, int id, HINSTANCE instance);
void destroy(Window& w);

// The built-in font: proportional glyphs 7 pixels high in lines of 13 pixels; dialog units use its
// average character width of 6 pixels.
int text_width(const std::u16string& text);
constexpr int kCharWidth = 6;
constexpr int kLineHeight = 13;
constexpr int kOwnerDrawItemHeight = 16;
// Draws with the plain look of the standard controls.
void draw_text(HDC dc, int x, int y, const std::u16string& text, COLORREF color);
void draw_frame(HDC dc, RECT r, COLORREF color);
void fill(HDC dc, RECT r, COLORREF color);

// The device contexts' target surface for a window, and the window's origin on it.
Surface& surface_for(Window& top);

HWND& active();
HWND& focus();
void destroy_all();
std::size_t window_count();
std::vector<Window*> all_windows();

// WM_GETTEXT's copy: at most count - 1 characters and a terminator; the characters copied.
LRESULT copy_text(const std::u16string& text, WPARAM count, LPARAM buffer);

std::string to_utf8_text(const std::u16string& text);

}  // namespace zwin::detail
