// The common controls: trackbars with deferred painting, and progress bars.
#include <algorithm>
#include <utility>

#include "win/wcrt.h"
#include "controls.h"

namespace zwin::detail {
namespace {

// Holds the trackbar state: range `min_`..`max_`, position, tick frequency, page size and line
// size. After `move` or `set_range`, the position lies in [min_, max(min_, max_)]. User actions
// move the thumb and report to the parent through `WM_HSCROLL`. The trackbar handle is looked up
// again after each send, because the parent's handler may destroy the trackbar.
class Trackbar : public Control {
 public:
  // `style_` is read only when painting, to decide whether `TBS_AUTOTICKS` ticks are drawn.
  explicit Trackbar(DWORD style) : style_(style) {}

  // `handled` is cleared only for messages not listed here. The setters take a nonzero `wp` as a
  // request to redraw.
  LRESULT message(Window& w, UINT msg, WPARAM wp, LPARAM lp, bool& handled) override {
    handled = true;
    switch (msg) {
      case TBM_GETPOS: return pos_;
      case TBM_GETRANGEMIN: return min_;
      case TBM_GETRANGEMAX: return max_;
      case TBM_SETPOS: move(w, static_cast<long>(lp), wp != 0); return 0;
      case TBM_SETRANGE:
        // The low word of `lp` is the minimum and the high word the maximum, each read as a signed
        // 16-bit value. For example, `lp` 0x0064FFF6 gives the range -10..100.
        set_range(w, static_cast<short>(LOWORD(static_cast<DWORD>(lp))), static_cast<short>(HIWORD(static_cast<DWORD>(lp))), wp != 0);
        return 0;
      case TBM_SETRANGEMIN: set_range(w, static_cast<long>(lp), max_, wp != 0); return 0;
      case TBM_SETRANGEMAX: set_range(w, min_, static_cast<long>(lp), wp != 0); return 0;
      case TBM_SETTICFREQ:
        tick_ = static_cast<long>(wp);
        invalidate(w);
        return 0;
      // The page and line sizes are stored as given, without checks, and the previous value is
      // returned.
      case TBM_SETPAGESIZE: return std::exchange(page_, static_cast<long>(lp));
      case TBM_GETPAGESIZE: return page_;
      case TBM_SETLINESIZE: return std::exchange(line_, static_cast<long>(lp));
      case TBM_GETLINESIZE: return line_;
      default:
        handled = false;
        return 0;
    }
  }

  // Each action gives the trackbar focus and changes the position through `move`, which clamps it.
  // It then sends scroll codes and returns a log line describing the action.
  std::string user(Window& w, const UserAction& a) override {
    std::string id = std::to_string(w.id);
    HWND handle = w.handle;
    SetFocus(handle);
    if (a.kind == Kind::drag) {
      move(w, a.value, true);
      scroll(w, TB_THUMBTRACK);
      // If the thumb-track notification destroyed the trackbar, the release sequence is skipped
      // and the log omits the target.
      if (!find(handle)) return "drag " + id;
      release(w);
      return "drag " + id + " to " + std::to_string(a.value);
    }
    if (a.kind == Kind::click) {
      // A click on the channel moves the thumb one page towards the point.
      long step = std::min<long>(page_, std::abs(a.value - pos_));
      // For example, with pos 10 and page 20, a click at 15 gives step 5 and lands on 15. A click
      // at 80 gives step 20 and lands on 30.
      move(w, a.value > pos_ ? pos_ + step : pos_ - step, true);
      scroll(w, a.value > pos_ ? TB_PAGEDOWN : TB_PAGEUP);
      if (find(handle)) release(w);
      return "click " + id + " towards " + std::to_string(a.value);
    }
    if (a.kind == Kind::key) {
      struct KeyMove {
        UINT key;
        WORD code;
      };
      // Arrow keys move by `line_`, Page Down and Page Up by `page_`, and Home and End go to
      // `min_` and `max_`. Any other key falls through to `Control::user`.
      static const KeyMove moves[] = {{VK_RIGHT, TB_LINEDOWN}, {VK_DOWN, TB_LINEDOWN}, {VK_LEFT, TB_LINEUP},
                                      {VK_UP, TB_LINEUP},       {VK_NEXT, TB_PAGEDOWN}, {VK_PRIOR, TB_PAGEUP},
                                      {VK_HOME, TB_TOP},        {VK_END, TB_BOTTOM}};
      for (const auto& m : moves) {
        if (m.key != static_cast<UINT>(a.value)) continue;
        // The target may lie outside the range; `move` clamps it. For example, pos 95 with Page
        // Down and page 20 gives 115, stored as 100.
        long target = m.code == TB_LINEDOWN ? pos_ + line_ : m.code == TB_LINEUP ? pos_ - line_
                    : m.code == TB_PAGEDOWN ? pos_ + page_ : m.code == TB_PAGEUP ? pos_ - page_
                    : m.code == TB_TOP ? min_ : max_;
        move(w, target, true);
        scroll(w, m.code);
        // A key sends its scroll code and then `TB_ENDTRACK`, without the `TB_THUMBPOSITION` and
        // `NM_RELEASEDCAPTURE` that `release` adds.
        if (find(handle)) scroll(w, TB_ENDTRACK);
        return "key " + std::to_string(a.value) + " on " + id;
      }
    }
    return Control::user(w, a);
  }

  void paint(Window& w, HDC dc) override {
    // One custom-draw notification a paint; the owner's answer is taken as default drawing.
    NMCUSTOMDRAW draw{};
    draw.hdr = NMHDR{w.handle, static_cast<UINT_PTR>(w.id), NM_CUSTOMDRAW};
    draw.dwDrawStage = CDDS_PREPAINT;
    draw.hdc = dc;
    draw.rc = client(w);
    HWND handle = w.handle;
    notify(w, draw.hdr);
    // The owner's custom-draw handler may have destroyed the window, in which case nothing is
    // drawn.
    if (!find(handle)) return;
    int mid = height_of(w) / 2 - 2;
    int left = 6, right = std::max(left + 1, width_of(w) - 6);
    fill(dc, RECT{left, mid - 2, right, mid + 2}, 0xFFFFFF);
    draw_frame(dc, RECT{left, mid - 2, right, mid + 2}, 0x808080);
    // Maps a value to an x coordinate. For example, width 112 gives left 6 and right 106; with
    // range 0..100, value 50 lands at 6 + 50*100/100 = 56. An empty or inverted range puts every
    // value at `left`, which avoids dividing by zero.
    auto x_of = [&](long v) { return max_ > min_ ? left + static_cast<int>((v - min_) * (right - left) / (max_ - min_)) : left; };
    // Ticks start at `min_` and repeat every `tick_` units up to `max_`. The `tick_ > 0` test
    // keeps the loop from never advancing.
    if ((style_ & TBS_AUTOTICKS) && tick_ > 0)
      for (long v = min_; v <= max_; v += tick_) fill(dc, RECT{x_of(v), mid + 8, x_of(v) + 1, mid + 12}, 0x000000);
    int x = x_of(pos_);
    RECT thumb{x - 4, mid - 8, x + 5, mid + 7};
    fill(dc, thumb, enabled(w) ? GetSysColor(COLOR_BTNFACE) : 0xE0E0E0);
    draw_frame(dc, thumb, 0x000000);
  }

  std::string kind(const Window&) const override { return "trackbar"; }
  void describe(const Window&, std::string& out) const override {
    out += " range " + std::to_string(min_) + ".." + std::to_string(max_) + " position " + std::to_string(pos_) +
           " tick frequency " + std::to_string(tick_) + " page size " + std::to_string(page_);
  }

 private:
  DWORD style_;
  long min_ = 0, max_ = 100, pos_ = 0, tick_ = 1, page_ = 20, line_ = 1;

  // The upper bound `max(min_, max_)` collapses an inverted range to `min_`. An unchanged position
  // returns early, so no redraw happens.
  void move(Window& w, long pos, bool redraw) {
    pos = std::clamp(pos, min_, std::max(min_, max_));
    if (pos == pos_) return;  // the same position again does not invalidate
    pos_ = pos;
    if (redraw) invalidate(w);
  }
  void set_range(Window& w, long lo, long hi, bool redraw) {
    min_ = lo;
    max_ = hi;
    // The bounds are not reordered; the position is clamped as in `move`. For example, min 50 and
    // max 10 force the position to 50.
    pos_ = std::clamp(pos_, min_, std::max(min_, max_));
    if (redraw) invalidate(w);
  }
  // `wParam` carries the code in its low word and the position truncated to 16 bits in its high
  // word. `lParam` is the trackbar handle. If no parent window is found, nothing is sent.
  void scroll(Window& w, WORD code) {
    if (Window* p = find(w.parent))
      send(*p, WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos_)), reinterpret_cast<LPARAM>(w.handle));
  }
  // Sends `TB_THUMBPOSITION`, then `TB_ENDTRACK`, then `NM_RELEASEDCAPTURE`. Each later step runs
  // only if the trackbar still exists after the previous send.
  void release(Window& w) {
    HWND handle = w.handle;
    scroll(w, TB_THUMBPOSITION);
    if (Window* still = find(handle)) scroll(*still, TB_ENDTRACK);
    if (Window* still = find(handle)) notify(*still, NM_RELEASEDCAPTURE);
  }
};

// ---------------------------------------------------------------------------------------------
class ProgressBar : public Control {
 public:
  // Keeps the range, position and step. `PBM_SETPOS`, `PBM_DELTAPOS` and `PBM_STEPIT` return the
  // previous position, and every position is clamped by `set_pos`.
  LRESULT message(Window& w, UINT msg, WPARAM wp, LPARAM lp, bool& handled) override {
    handled = true;
    switch (msg) {
      case PBM_SETRANGE: {
        // The original message carries two 16-bit bounds.
        LRESULT old = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(min_), static_cast<WORD>(max_)));
        // `LOWORD` and `HIWORD` are unsigned here, so this form cannot give negative bounds. For
        // example, 0xFFFF becomes 65535.
        set_range(w, LOWORD(static_cast<DWORD>(lp)), HIWORD(static_cast<DWORD>(lp)));
        return old;
      }
      case PBM_SETRANGE32: {
        // The previous range comes back packed as for `PBM_SETRANGE`, with each bound cut to 16
        // bits.
        LRESULT old = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(min_), static_cast<WORD>(max_)));
        set_range(w, static_cast<long>(static_cast<INT_PTR>(wp)), static_cast<long>(lp));
        return old;
      }
      // A nonzero `wp` asks for the minimum; zero asks for the maximum.
      case PBM_GETRANGE: return wp ? min_ : max_;
      case PBM_SETPOS: return set_pos(w, static_cast<long>(static_cast<INT_PTR>(wp)));
      // The delta is added and then clamped. For example, pos 90 plus 30 gives 100 in the range
      // 0..100.
      case PBM_DELTAPOS: return set_pos(w, pos_ + static_cast<long>(static_cast<INT_PTR>(wp)));
      case PBM_GETPOS: return pos_;
      case PBM_SETSTEP: return std::exchange(step_, static_cast<long>(static_cast<INT_PTR>(wp)));
      case PBM_STEPIT: {
        // Stepping past the end starts over from the beginning.
        long next = pos_ + step_;
        // For example, with range 0..100, pos 95 and step 10, next is 105, which wraps to 0 + 105
        // % 100 = 5.
        if (max_ > min_ && next > max_) next = min_ + (next - min_) % (max_ - min_);
        // A negative step wraps from the top. For example, pos 3 with step -10 gives -7, which
        // becomes 100 - 7 % 100 = 93.
        if (max_ > min_ && next < min_) next = max_ - (min_ - next) % (max_ - min_);
        return set_pos(w, next);
      }
      default:
        handled = false;
        return 0;
    }
  }
  void paint(Window& w, HDC dc) override {
    fill(dc, client(w), 0xFFFFFF);
    draw_frame(dc, client(w), 0x808080);
    if (max_ > min_) {
      // The bar fills the inside of the frame in proportion. For example, width 102 leaves 100
      // pixels, so pos 30 in 0..100 fills 30 pixels. An empty range draws no bar.
      int filled = static_cast<int>((pos_ - min_) * (width_of(w) - 2) / (max_ - min_));
      fill(dc, RECT{1, 1, 1 + filled, height_of(w) - 1}, GetSysColor(COLOR_HIGHLIGHT));
    }
  }
  std::string kind(const Window&) const override { return "progress bar"; }
  void describe(const Window&, std::string& out) const override {
    out += " range " + std::to_string(min_) + ".." + std::to_string(max_) + " position " + std::to_string(pos_) +
           " step " + std::to_string(step_);
  }

 private:
  long min_ = 0, max_ = 100, pos_ = 0, step_ = 10;

  // A range change always redraws, even when nothing changed.
  void set_range(Window& w, long lo, long hi) {
    min_ = lo;
    max_ = hi;
    pos_ = std::clamp(pos_, min_, std::max(min_, max_));
    invalidate(w);
  }
  LRESULT set_pos(Window& w, long pos) {
    long old = pos_;
    pos_ = std::clamp(pos, min_, std::max(min_, max_));
    if (pos_ != old) invalidate(w);
    return old;
  }
};


}  // namespace

std::unique_ptr<Control> make_trackbar(DWORD style) { return std::make_unique<Trackbar>(style); }
std::unique_ptr<Control> make_progress_bar() { return std::make_unique<ProgressBar>(); }

}  // namespace zwin::detail
