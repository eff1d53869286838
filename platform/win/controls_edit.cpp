// Edits: text, typing limit, selection and update notifications.
#include <algorithm>
#include <utility>

#include "win/wcrt.h"
#include "controls.h"

namespace zwin::detail {
namespace {

// Keeps the text in `w.text` and the selection as `anchor_` and `caret_`, which may be in either
// order. Every text change goes through `changed`, which redraws and then sends `EN_UPDATE`
// followed by `EN_CHANGE`.
class Edit : public Control {
 public:
  LRESULT message(Window& w, UINT msg, WPARAM wp, LPARAM lp, bool& handled) override {
    handled = true;
    switch (msg) {
      case WM_SETTEXT:
        // Setting the text is not limited by EM_LIMITTEXT; it notifies like typing does.
        w.text = lp ? reinterpret_cast<LPCWSTR>(lp) : u"";
        anchor_ = caret_ = 0;
        changed(w);
        return TRUE;
      case EM_LIMITTEXT:
        // A zero `wp` lifts the limit to 0x7FFFFFFE characters.
        limit_ = wp == 0 ? 0x7FFFFFFE : static_cast<std::size_t>(wp);
        return 0;
      case EM_GETLIMITTEXT: return static_cast<LRESULT>(limit_);
      case EM_SETSEL: set_selection(w, static_cast<long>(static_cast<INT_PTR>(wp)), static_cast<long>(lp)); return 0;
      case EM_GETSEL: {
        // The return value packs the ordered bounds into 16-bit words. The optional `DWORD`
        // pointers in `wp` and `lp` receive the full values.
        DWORD lo = static_cast<DWORD>(std::min(anchor_, caret_)), hi = static_cast<DWORD>(std::max(anchor_, caret_));
        if (wp) *reinterpret_cast<DWORD*>(wp) = lo;
        if (lp) *reinterpret_cast<DWORD*>(lp) = hi;
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(lo), static_cast<WORD>(hi)));
      }
      case EM_SCROLLCARET:
        // `EM_SCROLLCARET` only counts the request; nothing scrolls.
        ++scrolls_;
        return TRUE;
      default:
        handled = false;
        return 0;
    }
  }

  std::string user(Window& w, const UserAction& a) override {
    std::string id = std::to_string(w.id);
    SetFocus(w.handle);
    // An empty selection is widened one character back so the character before the caret is
    // deleted. At position 0 the selection stays empty, and `replace_selection` then does nothing
    // and sends no notification.
    if (a.kind == Kind::key && a.value == VK_BACK) {
      if (anchor_ == caret_ && caret_ > 0) anchor_ = caret_ - 1;
      replace_selection(w, u"");
      return "backspace in " + id;
    }
    if (a.kind != Kind::type) return Control::user(w, a);
    // A value of 1 selects all, so the typed text replaces the content. Otherwise typing appends
    // at the end.
    if (a.value == 1) set_selection(w, 0, -1);
    else anchor_ = caret_ = w.text.size();
    std::size_t refused = 0;
    for (char16_t c : a.text) {
      // A notification handler may destroy the edit; the remaining characters are then dropped.
      if (!find(w.handle)) break;
      std::size_t selected = std::max(anchor_, caret_) - std::min(anchor_, caret_);
      // A character is refused when the text, minus the selection it would replace, plus one
      // character, would exceed the limit. For example, with limit 5, "abcd" accepts one more
      // character, "abcde" refuses it, and "abcde" with two characters selected accepts it.
      if (w.text.size() - selected + 1 > limit_) {
        ++refused;
        continue;
      }
      replace_selection(w, std::u16string(1, c));
    }
    std::string log = "type " + quoted(a.text) + " into " + id;
    if (refused) log += " (" + std::to_string(refused) + " characters refused by the limit)";
    return log;
  }

  void paint(Window& w, HDC dc) override {
    fill(dc, client(w), enabled(w) ? 0xFFFFFF : GetSysColor(COLOR_BTNFACE));
    draw_frame(dc, client(w), 0x808080);
    draw_text(dc, 3, (height_of(w) - kLineHeight) / 2, w.text, text_colour(w));
  }
  std::string kind(const Window&) const override { return "edit"; }
  void describe(const Window&, std::string& out) const override {
    // The limit is described only when it differs from the default of 30000.
    if (limit_ != kDefaultLimit) out += " limit " + std::to_string(limit_);
    out += " selection " + std::to_string(std::min(anchor_, caret_)) + ".." + std::to_string(std::max(anchor_, caret_));
  }

 private:
  static constexpr std::size_t kDefaultLimit = 30000;
  std::size_t limit_ = kDefaultLimit;
  std::size_t anchor_ = 0, caret_ = 0;
  int scrolls_ = 0;

  void set_selection(Window& w, long start, long end) {
    long length = static_cast<long>(w.text.size());
    // A start of -1 collapses the selection onto the caret and ignores `end`.
    if (start == -1) {
      anchor_ = caret_;
      return;
    }
    // `start` is clamped into [0, length], while an `end` that is negative or past the text means
    // the end. For example, (0, -1) on "hello" selects 0..5.
    auto clamp = [length](long v) { return static_cast<std::size_t>(v < 0 || v > length ? length : v); };
    anchor_ = static_cast<std::size_t>(std::clamp(start, 0L, length));
    caret_ = clamp(end);
  }

  void replace_selection(Window& w, const std::u16string& with) {
    std::size_t lo = std::min(anchor_, caret_), hi = std::max(anchor_, caret_);
    // Deleting an empty selection changes nothing and sends no notification.
    if (lo == hi && with.empty()) return;
    w.text.replace(lo, hi - lo, with);
    anchor_ = caret_ = lo + with.size();
    changed(w);
  }

  // `EN_CHANGE` is sent only if the `EN_UPDATE` handler left the window alive.
  void changed(Window& w) {
    invalidate(w);
    HWND handle = w.handle;
    notify_command(w, EN_UPDATE);
    if (Window* still = find(handle)) notify_command(*still, EN_CHANGE);
  }
};

}  // namespace

std::unique_ptr<Control> make_edit() { return std::make_unique<Edit>(); }

}  // namespace zwin::detail
