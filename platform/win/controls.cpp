// The controls' classes: buttons and static texts here, the others in controls_*.cpp.
#include <algorithm>
#include <utility>

#include "win/wcrt.h"
#include "controls.h"

namespace zwin::detail {

// Any scripted user step that a control does not support raises ScriptError, naming the control's
// id and kind.
std::string Control::user(Window& w, const UserAction&) {
  throw ScriptError("control " + std::to_string(w.id) + " (" + kind(w) + ") cannot take this step");
}

std::string quoted(const std::u16string& text) { return "\"" + to_utf8_text(text) + "\""; }

// Disabled controls draw their text in the grey text colour, and enabled ones in the button text
// colour.
COLORREF text_colour(const Window& w) { return enabled(w) ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT); }

RECT client(const Window& w) { return RECT{0, 0, width_of(w), height_of(w)}; }

namespace {

// Where a button's text starts: beside a check box or radio button, and on a group box's frame
// (the frame leaves as much room after the text as before it).
constexpr int kBesideBox = 15;
constexpr int kOnFrame = 8;
// A push button's frames, two pixels on each side for the default button.
constexpr int kInsideFrames = 2;

// ---------------------------------------------------------------------------------------------
class Button : public Control {
 public:
  // Only the button-type bits of the style are kept, so no other style bit affects the button.
  explicit Button(DWORD style) : type_(style & BS_TYPEMASK) {}

  LRESULT message(Window& w, UINT msg, WPARAM wp, LPARAM, bool& handled) override {
    handled = true;
    switch (msg) {
      case BM_GETCHECK: return check_;
      case BM_SETCHECK:
        // The button repaints only when the check state actually changes.
        if (check_ != static_cast<int>(wp)) invalidate(w);
        check_ = static_cast<int>(wp);
        return 0;
      case BM_CLICK:
        // BM_CLICK on a disabled button does nothing, not even send BN_CLICKED.
        if (enabled(w)) click(w);
        return 0;
      default:
        handled = false;
        return 0;
    }
  }

  // Auto check boxes toggle between 0 and 1, and auto radio buttons take the check within their
  // group, before BN_CLICKED is sent. Other types only send the notification, so plain check boxes
  // and radio buttons keep their state until they get BM_SETCHECK.
  void click(Window& w) {
    if (type_ == BS_AUTOCHECKBOX) {
      check_ = check_ ? 0 : 1;
      invalidate(w);
    } else if (type_ == BS_AUTORADIOBUTTON) {
      check_radio_group(w);
    }
    notify_command(w, BN_CLICKED);
  }

  std::string user(Window& w, const UserAction& a) override {
    if (a.kind != Kind::click) return Control::user(w, a);
    // A click on a group box is reported, but it sends no notification.
    if (type_ == BS_GROUPBOX) return "click " + std::to_string(w.id) + " on a group box: nothing";
    click(w);
    return "click " + std::to_string(w.id);
  }

  void paint(Window& w, HDC dc) override {
    RECT r = client(w);
    COLORREF ink = text_colour(w);
    // Centres one line vertically: for a height 10 pixels more than kLineHeight, the text starts 5
    // pixels down.
    int text_y = (height_of(w) - kLineHeight) / 2;
    switch (type_) {
      case BS_GROUPBOX: {
        draw_frame(dc, RECT{0, kLineHeight / 2, r.right, r.bottom}, 0x808080);
        if (!w.text.empty()) {
          // The frame line is blanked behind the caption, two pixels wider on each side, so the
          // caption appears to break the frame.
          fill(dc, RECT{kOnFrame - 2, 0, kOnFrame + 2 + text_width(w.text), kLineHeight}, GetSysColor(COLOR_BTNFACE));
          draw_text(dc, kOnFrame, 0, w.text, ink);
        }
        return;
      }
      case BS_AUTOCHECKBOX:
      case BS_CHECKBOX:
      case BS_AUTORADIOBUTTON:
      case BS_RADIOBUTTON: {
        // The 11-pixel box or circle is centred vertically, like the text beside it.
        int top = (height_of(w) - 11) / 2;
        COLORREF inside = enabled(w) ? 0xFFFFFF : GetSysColor(COLOR_BTNFACE);
        if (type_ == BS_AUTORADIOBUTTON || type_ == BS_RADIOBUTTON) {
          // A round button: ring, inside and, when checked, a dot, by the distance from the centre.
          for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 11; ++x) {
              // d is the squared distance from the centre (5, 5). Pixels up to 30 are drawn, 20 to
              // 30 form the ring, and 5 or less form the dot when checked. For example, pixel (5,
              // 0) has d 25 and is part of the ring.
              int d = (x - 5) * (x - 5) + (y - 5) * (y - 5);
              if (d <= 30) SetPixel(dc, x, top + y, d >= 20 ? 0x404040 : (check_ && d <= 5) ? ink : inside);
            }
        } else {
          RECT box{0, top, 11, top + 11};
          fill(dc, box, inside);
          draw_frame(dc, box, 0x404040);
          if (check_) fill(dc, RECT{2, top + 2, 9, top + 9}, ink);
        }
        draw_text(dc, kBesideBox, text_y, w.text, ink);
        return;
      }
      default: {
        draw_frame(dc, r, 0x000000);
        // The default push button gets a second frame one pixel inside the first.
        if (type_ == BS_DEFPUSHBUTTON) draw_frame(dc, RECT{1, 1, r.right - 1, r.bottom - 1}, 0x000000);
        draw_text(dc, (width_of(w) - text_width(w.text)) / 2, text_y, w.text, ink);
      }
    }
  }

  // Returns the width left for the text, matching where paint starts it: after the box for check
  // and radio types, and inside the frames on both sides for the other types.
  int text_room(const Window& w) const override {
    switch (type_) {
      case BS_GROUPBOX: return width_of(w) - 2 * kOnFrame;
      case BS_AUTOCHECKBOX:
      case BS_CHECKBOX:
      case BS_AUTORADIOBUTTON:
      case BS_RADIOBUTTON: return width_of(w) - kBesideBox;
      default: return width_of(w) - 2 * kInsideFrames;
    }
  }

  std::string kind(const Window&) const override {
    switch (type_) {
      case BS_DEFPUSHBUTTON: return "default push button";
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX: return "check box";
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON: return "radio button";
      case BS_GROUPBOX: return "group box";
      default: return "push button";
    }
  }

  void describe(const Window&, std::string& out) const override {
    // Only check-box and radio types report a check state. Push buttons and group boxes add
    // nothing.
    if (type_ == BS_AUTOCHECKBOX || type_ == BS_CHECKBOX || type_ == BS_AUTORADIOBUTTON || type_ == BS_RADIOBUTTON)
      out += check_ ? " checked" : " unchecked";
  }

  bool auto_radio() const { return type_ == BS_AUTORADIOBUTTON; }
  void set_check(int c) { check_ = c; }

 private:
  DWORD type_;
  int check_ = 0;

  // The group runs from the nearest control at or before this one that has WS_GROUP up to the next
  // control that has WS_GROUP.
  static void check_radio_group(Window& w) {
    Window* parent = find(w.parent);
    // A button without a parent window has no group, so nothing changes.
    if (!parent) return;
    const auto& siblings = parent->children;
    auto self = std::find(siblings.begin(), siblings.end(), w.handle);
    auto first = self;
    while (first != siblings.begin() && !(find(*first)->style & WS_GROUP)) --first;
    auto last = self + 1;
    while (last != siblings.end() && !(find(*last)->style & WS_GROUP)) ++last;
    for (auto it = first; it != last; ++it) {
      Window* s = find(*it);
      auto* b = dynamic_cast<Button*>(s->control.get());
      // Controls that are not auto radio buttons are skipped. The clicked button gets 1 and the
      // others 0, and only those whose state changes repaint.
      if (!b || !b->auto_radio()) continue;
      int want = s == &w ? 1 : 0;
      if (b->check_ != want) invalidate(*s);
      b->set_check(want);
    }
  }
};

// ---------------------------------------------------------------------------------------------
class Static : public Control {
 public:
  explicit Static(DWORD style) : style_(style) {}
  LRESULT message(Window&, UINT, WPARAM, LPARAM, bool& handled) override {
    handled = false;
    return 0;
  }
  void paint(Window& w, HDC dc) override {
    DWORD type = style_ & SS_TYPEMASK;
    if (type == SS_BITMAP) {
      // Pictures are shown as a framed place holder naming the bitmap.
      fill(dc, client(w), 0x808080);
      draw_frame(dc, client(w), 0x000000);
      // The window text is shown as the bitmap's name.
      draw_text(dc, 2, 2, u"bitmap " + w.text, 0xFFFFFF);
      return;
    }
    int x = 0;
    if (type == SS_CENTER) x = (width_of(w) - text_width(w.text)) / 2;
    if (type == SS_RIGHT) x = width_of(w) - text_width(w.text);
    // Without SS_CENTERIMAGE the text sits at the top.
    int y = (style_ & SS_CENTERIMAGE) ? (height_of(w) - kLineHeight) / 2 : 0;
    draw_text(dc, x, y, w.text, text_colour(w));
  }
  // Pictures report -1 because they have no room for text. Static text may use the full width.
  int text_room(const Window& w) const override { return (style_ & SS_TYPEMASK) == SS_BITMAP ? -1 : width_of(w); }
  std::string kind(const Window&) const override { return (style_ & SS_TYPEMASK) == SS_BITMAP ? "picture" : "static"; }
  void describe(const Window&, std::string&) const override {}

 private:
  DWORD style_;
};

}  // namespace

std::unique_ptr<Control> make_control(const std::u16string& class_name, DWORD style) {
  // Class names are compared ignoring case, so "BUTTON" and "button" both make a Button. An
  // unknown class yields nullptr.
  auto is = [&](const char16_t* name) { return _wcsicmp(class_name.c_str(), name) == 0; };
  if (is(u"Button")) return std::make_unique<Button>(style);
  if (is(u"Static")) return std::make_unique<Static>(style);
  if (is(u"Edit")) return make_edit();
  if (is(u"ComboBox")) return make_combo_box(style);
  if (is(TRACKBAR_CLASSW)) return make_trackbar(style);
  if (is(PROGRESS_CLASSW)) return make_progress_bar();
  return nullptr;
}

}  // namespace zwin::detail
