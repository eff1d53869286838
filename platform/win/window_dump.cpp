// For people and tests: text dumps and pictures of windows, the host's window, pumping and reset.
#include <algorithm>

#include "win/control.h"
#include "window.h"

namespace zwin::detail {
void reset_gdi();
}

namespace zwin::control {

void reset_script();

using detail::find;
using detail::Window;

namespace {

std::string quoted(const std::u16string& text) { return "\"" + detail::to_utf8_text(text) + "\""; }

// Formats one child as a line of the dump: id, the control's kind (or "window" when the class has
// no control), the quoted text, the enabled state, the window's own WS_VISIBLE bit (not its
// parents'), then whatever describe appends.
void dump_control(const Window& w, std::string& out) {
  out += "  " + std::to_string(w.id) + " " + (w.control ? w.control->kind(w) : "window") + " " + quoted(w.text);
  out += detail::enabled(w) ? " enabled" : " disabled";
  out += (w.style & WS_VISIBLE) ? " visible" : " hidden";
  if (w.control) w.control->describe(w, out);
  out += "\n";
}

// Marks the window and every descendant, so paint_tree repaints the whole tree rather than only
// what was invalidated.
void mark_all(Window& w) {
  w.paint_pending = true;
  for (HWND c : w.children)
    if (Window* cw = find(c)) mark_all(*cw);
}

void paint_tree(HWND handle) {
  Window* w = find(handle);
  if (!w) return;
  if (w->paint_pending) detail::paint_now(*w);
  // Walks a copy of the children and looks each one up again, so a paint that creates or destroys
  // windows neither disturbs the loop nor leaves a stale pointer in use.
  std::vector<HWND> children = w->children;
  for (HWND c : children) paint_tree(c);
}

// Turns COLORREF 0x00BBGGRR into 0x00RRGGBB: 0x6A240A becomes 0x0A246A, which is why the caption
// strip's fill below matches the picture's initial fill.
std::uint32_t rgb_of(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

constexpr int kCaptionHeight = 18;

}  // namespace

int text_room(HWND control) {
  const Window* w = detail::find(control);
  return w && w->control ? w->control->text_room(*w) : -1;
}

std::string dump_window(HWND window) {
  Window* w = find(window);
  if (!w) return "no window\n";
  std::string out = (detail::is_dialog(*w) ? "dialog " + std::to_string(w->template_id) : std::string("window")) + " " +
                    quoted(w->text) + " " + std::to_string(detail::width_of(*w)) + "x" +
                    std::to_string(detail::height_of(*w)) + (detail::enabled(*w) ? " enabled" : " disabled") +
                    ((w->style & WS_VISIBLE) ? " visible" : " hidden") + "\n";
  for (HWND c : w->children)
    if (Window* cw = find(c)) dump_control(*cw, out);
  return out;
}

Picture render_window(HWND window) {
  Picture picture;
  Window* w = find(window);
  if (!w) return picture;
  Window* top = detail::top_level_of(*w);
  HWND top_handle = top->handle;
  // Painting shows hidden windows too: the picture is of the window's contents.
  DWORD style = top->style;
  // Only the top-level window's own bit is forced on, and only for the paint; the saved style goes
  // back afterwards.
  top->style |= WS_VISIBLE;
  mark_all(*top);
  paint_tree(top_handle);
  // Painting may have destroyed the window, so it is looked up again by handle; a vanished window
  // gives an empty picture.
  top = find(top_handle);
  if (!top) return picture;
  top->style = style;
  const detail::Surface& s = detail::surface_for(*top);
  picture.width = s.width;
  picture.height = s.height + kCaptionHeight;
  picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, 0x0A246A);
  // The caption text, drawn with the built-in font into a strip of its own.
  detail::Surface caption{s.width, kCaptionHeight, std::vector<COLORREF>(static_cast<std::size_t>(s.width) * kCaptionHeight, 0x6A240A)};
  // Swapping the strip into the top window's surface makes GetDC's device context draw into it;
  // the second swap puts the client pixels back, leaving the drawn strip in caption.
  std::swap(caption, *top->surface);
  HDC dc = GetDC(top_handle);
  detail::draw_text(dc, 4, (kCaptionHeight - detail::kLineHeight) / 2, top->text, 0xFFFFFF);
  ReleaseDC(top_handle, dc);
  std::swap(caption, *top->surface);
  for (std::size_t i = 0; i < caption.pixels.size(); ++i) picture.pixels[i] = rgb_of(caption.pixels[i]);
  // Caption rows come first and the client pixels follow them, both converted to 0xRRGGBB.
  std::transform(s.pixels.begin(), s.pixels.end(), picture.pixels.begin() + static_cast<std::ptrdiff_t>(caption.pixels.size()), rgb_of);
  return picture;
}

HWND create_host_window(const std::u16string& title) {
  return CreateWindowExW(0, u"#32770", title.c_str(), WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                         nullptr, nullptr, nullptr);
}

std::size_t live_windows() { return detail::window_count(); }

// Of the visible dialogs made from template_id, picks the one with the highest serial, which is
// the most recently created.
HWND find_dialog(UINT template_id) {
  Window* found = nullptr;
  for (Window* w : detail::all_windows())
    if (detail::is_dialog(*w) && w->template_id == template_id && (w->style & WS_VISIBLE) &&
        (!found || w->serial > found->serial))
      found = w;
  return found ? found->handle : nullptr;
}

void pump() { detail::pump_all(); }

void reset_gui() {
  detail::destroy_all();
  reset_script();
  detail::reset_gdi();
}

}  // namespace zwin::control
