// The standard controls (buttons, static texts, edits, combo boxes) and the common controls
// (trackbars, progress bars) with their real semantics.
#include <algorithm>
#include <utility>
#include <cstdio>

#include "win/wcrt.h"
#include "window.h"

namespace zwin::detail {

using zwin::control::ScriptError;
using zwin::control::UserAction;
using Kind = UserAction::Kind;

std::string Control::user(Window& w, const UserAction&) {
  throw ScriptError("control " + std::to_string(w.id) + " (" + kind(w) + ") cannot take this step");
}

namespace {

std::string quoted(const std::u16string& text) { return "\"" + to_utf8_text(text) + "\""; }

COLORREF text_colour(const Window& w) { return enabled(w) ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT); }

RECT client(const Window& w) { return RECT{0, 0, width_of(w), height_of(w)}; }

// ---------------------------------------------------------------------------------------------
class Button : public Control {
 public:
  explicit Button(DWORD style) : type_(style & BS_TYPEMASK) {}

  LRESULT message(Window& w, UINT msg, WPARAM wp, LPARAM, bool& handled) override {
    handled = true;
    switch (msg) {
      case BM_GETCHECK: return check_;
      case BM_SETCHECK:
        if (check_ != static_cast<int>(wp)) invalidate(w);
        check_ = static_cast<int>(wp);
        return 0;
      case BM_CLICK:
        if (enabled(w)) click(w);
        return 0;
      default:
        handled = false;
        return 0;
    }
  }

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
    if (type_ == BS_GROUPBOX) return "click " + std::to_string(w.id) + " on a group box: nothing";
    click(w);
    return "click " + std::to_string(w.id);
  }

  void paint(Window& w, HDC dc) override {
    RECT r = client(w);
    COLORREF ink = text_colour(w);
    int text_y = (height_of(w) - kLineHeight) / 2;
    switch (type_) {
      case BS_GROUPBOX: {
        draw_frame(dc, RECT{0, kLineHeight / 2, r.right, r.bottom}, 0x808080);
        if (!w.text.empty()) {
          fill(dc, RECT{6, 0, 10 + text_width(w.text), kLineHeight}, GetSysColor(COLOR_BTNFACE));
          draw_text(dc, 8, 0, w.text, ink);
        }
        return;
      }
      case BS_AUTOCHECKBOX:
      case BS_CHECKBOX:
      case BS_AUTORADIOBUTTON:
      case BS_RADIOBUTTON: {
        int top = (height_of(w) - 11) / 2;
        RECT box{0, top, 11, top + 11};
        fill(dc, box, enabled(w) ? 0xFFFFFF : GetSysColor(COLOR_BTNFACE));
        draw_frame(dc, box, 0x404040);
        if (check_) {
          bool radio = type_ == BS_AUTORADIOBUTTON || type_ == BS_RADIOBUTTON;
          fill(dc, radio ? RECT{3, top + 3, 8, top + 8} : RECT{2, top + 2, 9, top + 9}, ink);
        }
        draw_text(dc, 15, text_y, w.text, ink);
        return;
      }
      default: {
        draw_frame(dc, r, 0x000000);
        if (type_ == BS_DEFPUSHBUTTON) draw_frame(dc, RECT{1, 1, r.right - 1, r.bottom - 1}, 0x000000);
        draw_text(dc, (width_of(w) - text_width(w.text)) / 2, text_y, w.text, ink);
      }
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
      draw_text(dc, 2, 2, u"bitmap " + w.text, 0xFFFFFF);
      return;
    }
    int x = 0;
    if (type == SS_CENTER) x = (width_of(w) - text_width(w.text)) / 2;
    if (type == SS_RIGHT) x = width_of(w) - text_width(w.text);
    int y = (style_ & SS_CENTERIMAGE) ? (height_of(w) - kLineHeight) / 2 : 0;
    draw_text(dc, x, y, w.text, text_colour(w));
  }
  std::string kind(const Window&) const override { return (style_ & SS_TYPEMASK) == SS_BITMAP ? "picture" : "static"; }
  void describe(const Window&, std::string&) const override {}

 private:
  DWORD style_;
};

// ---------------------------------------------------------------------------------------------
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
        limit_ = wp == 0 ? 0x7FFFFFFE : static_cast<std::size_t>(wp);
        return 0;
      case EM_GETLIMITTEXT: return static_cast<LRESULT>(limit_);
      case EM_SETSEL: set_selection(w, static_cast<long>(static_cast<INT_PTR>(wp)), static_cast<long>(lp)); return 0;
      case EM_GETSEL: {
        DWORD lo = static_cast<DWORD>(std::min(anchor_, caret_)), hi = static_cast<DWORD>(std::max(anchor_, caret_));
        if (wp) *reinterpret_cast<DWORD*>(wp) = lo;
        if (lp) *reinterpret_cast<DWORD*>(lp) = hi;
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(lo), static_cast<WORD>(hi)));
      }
      case EM_SCROLLCARET:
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
    if (a.kind == Kind::key && a.value == VK_BACK) {
      if (anchor_ == caret_ && caret_ > 0) anchor_ = caret_ - 1;
      replace_selection(w, u"");
      return "backspace in " + id;
    }
    if (a.kind != Kind::type) return Control::user(w, a);
    if (a.value == 1) set_selection(w, 0, -1);
    else anchor_ = caret_ = w.text.size();
    std::size_t refused = 0;
    for (char16_t c : a.text) {
      if (!find(w.handle)) break;
      std::size_t selected = std::max(anchor_, caret_) - std::min(anchor_, caret_);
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
    if (start == -1) {
      anchor_ = caret_;
      return;
    }
    auto clamp = [length](long v) { return static_cast<std::size_t>(v < 0 || v > length ? length : v); };
    anchor_ = static_cast<std::size_t>(std::clamp(start, 0L, length));
    caret_ = clamp(end);
  }

  void replace_selection(Window& w, const std::u16string& with) {
    std::size_t lo = std::min(anchor_, caret_), hi = std::max(anchor_, caret_);
    if (lo == hi && with.empty()) return;
    w.text.replace(lo, hi - lo, with);
    anchor_ = caret_ = lo + with.size();
    changed(w);
  }

  void changed(Window& w) {
    invalidate(w);
    HWND handle = w.handle;
    notify_command(w, EN_UPDATE);
    if (Window* still = find(handle)) notify_command(*still, EN_CHANGE);
  }
};

// ---------------------------------------------------------------------------------------------
class ComboBox : public Control {
 public:
  explicit ComboBox(DWORD style) : style_(style) {}

  LRESULT message(Window& w, UINT msg, WPARAM wp, LPARAM lp, bool& handled) override {
    handled = true;
    auto text_arg = [lp] { return std::u16string(lp ? reinterpret_cast<LPCWSTR>(lp) : u""); };
    long index = static_cast<long>(static_cast<INT_PTR>(wp));
    switch (msg) {
      case CB_GETCOUNT: return static_cast<LRESULT>(items_.size());
      case CB_GETCURSEL: return selection_;
      case CB_SETCURSEL:
        // An index outside the list clears the selection.
        selection_ = valid(index) ? index : -1;
        invalidate(w);
        return selection_ == -1 ? CB_ERR : selection_;
      case CB_ADDSTRING: return insert(w, sorted() ? sorted_place(text_arg()) : -1, text_arg());
      case CB_INSERTSTRING: return insert(w, index, text_arg());
      case CB_DELETESTRING:
        if (!valid(index)) return CB_ERR;
        items_.erase(items_.begin() + index);
        if (selection_ == index) selection_ = -1;
        else if (selection_ > index) --selection_;
        invalidate(w);
        return static_cast<LRESULT>(items_.size());
      case CB_RESETCONTENT:
        items_.clear();
        selection_ = -1;
        invalidate(w);
        return CB_OKAY;
      case CB_GETLBTEXTLEN: return valid(index) ? static_cast<LRESULT>(items_[index].text.size()) : CB_ERR;
      case CB_GETLBTEXT: {
        if (!valid(index) || !lp) return CB_ERR;
        const auto& t = items_[index].text;
        std::copy(t.begin(), t.end(), reinterpret_cast<LPWSTR>(lp));
        reinterpret_cast<LPWSTR>(lp)[t.size()] = 0;
        return static_cast<LRESULT>(t.size());
      }
      case CB_GETITEMDATA: return valid(index) ? static_cast<LRESULT>(items_[index].data) : CB_ERR;
      case CB_SETITEMDATA:
        if (!valid(index)) return CB_ERR;
        items_[index].data = static_cast<ULONG_PTR>(lp);
        invalidate(w);
        return CB_OKAY;
      case CB_FINDSTRING: return search(index, text_arg(), false);
      case CB_FINDSTRINGEXACT: return search(index, text_arg(), true);
      case CB_SELECTSTRING: {
        // An empty text matches nothing here, so the selection stays as it is.
        LRESULT found = text_arg().empty() ? CB_ERR : search(index, text_arg(), false);
        if (found != CB_ERR) {
          selection_ = static_cast<long>(found);
          invalidate(w);
        }
        return found;
      }
      case CB_SHOWDROPDOWN:
        dropped_ = wp != 0;
        invalidate(w);
        return TRUE;
      case CB_GETDROPPEDSTATE: return dropped_;
      case CB_GETITEMHEIGHT: return item_height();
      case CB_LIMITTEXT: return TRUE;
      case WM_SETTEXT:
        if (drop_list()) return CB_ERR;
        handled = false;
        return 0;
      case WM_GETTEXT:
      case WM_GETTEXTLENGTH: {
        if (!drop_list()) {
          handled = false;
          return 0;
        }
        std::u16string shown = valid(selection_) ? items_[selection_].text : u"";
        if (msg == WM_GETTEXTLENGTH) return static_cast<LRESULT>(shown.size());
        return copy_text(shown, wp, lp);
      }
      default:
        handled = false;
        return 0;
    }
  }

  std::string user(Window& w, const UserAction& a) override {
    std::string id = std::to_string(w.id);
    HWND handle = w.handle;
    SetFocus(handle);
    switch (a.kind) {
      case Kind::select_mouse: {
        check_index(w, a.value);
        open(w);
        choose(w, a.value);
        notify_command(w, CBN_SELCHANGE);
        if (Window* still = find(handle)) close(*still);
        return "select entry " + std::to_string(a.value) + " of " + id + " with the mouse";
      }
      case Kind::select_keyboard: {
        check_index(w, a.value);
        if (selection_ == a.value) return "select entry " + std::to_string(a.value) + " of " + id + " by key: no change";
        choose(w, a.value);
        notify_command(w, CBN_SELCHANGE);
        return "select entry " + std::to_string(a.value) + " of " + id + " by key";
      }
      case Kind::open_close:
        open(w);
        if (Window* still = find(handle)) close(*still);
        return "open and close " + id;
      case Kind::type: {
        // Typing into the edit of a drop-down combo box: each character updates, then changes.
        if (drop_list()) return Control::user(w, a);
        if (a.value == 1) w.text.clear();
        for (char16_t c : a.text) {
          Window* still = find(handle);
          if (!still) break;
          still->text += c;
          invalidate(*still);
          notify_command(*still, CBN_EDITUPDATE);
          if ((still = find(handle))) notify_command(*still, CBN_EDITCHANGE);
        }
        return "type " + quoted(a.text) + " into " + id;
      }
      default:
        return Control::user(w, a);
    }
  }

  void paint(Window& w, HDC dc) override {
    int face = face_height();
    RECT face_rect{0, 0, width_of(w), face};
    fill(dc, face_rect, enabled(w) ? 0xFFFFFF : GetSysColor(COLOR_BTNFACE));
    draw_frame(dc, face_rect, 0x808080);
    int arrow = face - 2;
    RECT button{width_of(w) - arrow - 1, 1, width_of(w) - 1, face - 1};
    fill(dc, button, GetSysColor(COLOR_BTNFACE));
    draw_frame(dc, button, 0x404040);
    draw_text(dc, button.left + (arrow - kCharWidth) / 2, (face - kLineHeight) / 2, u"v", 0x000000);
    RECT item{3, 3, button.left - 1, face - 3};
    if (drop_list() || owner_drawn()) draw_item(w, dc, selection_, item, true);
    else draw_text(dc, item.left + 1, (face - kLineHeight) / 2, w.text, text_colour(w));
    if (!dropped_) return;
    for (long i = 0; i < static_cast<long>(items_.size()); ++i) {
      RECT r{1, face + static_cast<int>(i) * item_height(), width_of(w) - 1, face + static_cast<int>(i + 1) * item_height()};
      if (r.bottom > height_of(w)) break;
      fill(dc, r, 0xFFFFFF);
      draw_item(w, dc, i, r, false);
    }
  }

  std::string kind(const Window&) const override {
    std::string k = drop_list() ? "drop-down list" : "combo box";
    return owner_drawn() ? k + ", owner-drawn" : k;
  }
  void describe(const Window&, std::string& out) const override {
    out += " selection " + std::to_string(selection_);
    if (dropped_) out += " dropped";
    for (std::size_t i = 0; i < items_.size(); ++i) {
      char data[24];
      std::snprintf(data, sizeof data, "0x%08llX", static_cast<unsigned long long>(items_[i].data));
      out += "\n    item " + std::to_string(i) + " " + quoted(items_[i].text) + " data " + data;
    }
  }

 private:
  struct Item {
    std::u16string text;
    ULONG_PTR data = 0;
  };
  DWORD style_;
  std::vector<Item> items_;
  long selection_ = -1;
  bool dropped_ = false;

  bool valid(long i) const { return i >= 0 && i < static_cast<long>(items_.size()); }
  bool drop_list() const { return (style_ & 0x3) == CBS_DROPDOWNLIST; }
  bool sorted() const { return style_ & CBS_SORT; }
  bool owner_drawn() const { return style_ & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE); }
  int item_height() const { return owner_drawn() ? kOwnerDrawItemHeight : kLineHeight + 2; }
  int face_height() const { return item_height() + 6; }

  long sorted_place(const std::u16string& text) const {
    long i = 0;
    while (i < static_cast<long>(items_.size()) && _wcsicmp(items_[i].text.c_str(), text.c_str()) <= 0) ++i;
    return i;
  }

  LRESULT insert(Window& w, long index, const std::u16string& text) {
    if (index == -1) index = static_cast<long>(items_.size());
    if (index < 0 || index > static_cast<long>(items_.size())) return CB_ERR;
    items_.insert(items_.begin() + index, Item{text, 0});
    if (selection_ >= index) ++selection_;
    invalidate(w);
    return index;
  }

  // Searches from the entry after start (start -1: from the first), wrapping round; a prefix match
  // ignores case.
  LRESULT search(long start, const std::u16string& text, bool exact) const {
    long n = static_cast<long>(items_.size());
    if (n == 0) return CB_ERR;
    long from = (start < -1 || start >= n) ? 0 : start + 1;
    for (long k = 0; k < n; ++k) {
      long i = (from + k) % n;
      const auto& t = items_[i].text;
      bool match = exact ? _wcsicmp(t.c_str(), text.c_str()) == 0
                         : t.size() >= text.size() && _wcsnicmp(t.c_str(), text.c_str(), text.size()) == 0;
      if (match) return i;
    }
    return CB_ERR;
  }

  void check_index(const Window& w, long i) const {
    if (!valid(i))
      throw ScriptError("list " + std::to_string(w.id) + " has no entry " + std::to_string(i) + " (it holds " +
                        std::to_string(items_.size()) + ")");
  }

  // The user's choice; a combo box with an edit shows the entry's text in it.
  void choose(Window& w, long index) {
    selection_ = index;
    if (!drop_list()) w.text = items_[index].text;
    invalidate(w);
  }

  void open(Window& w) {
    notify_command(w, CBN_DROPDOWN);
    dropped_ = true;
    invalidate(w);
  }
  void close(Window& w) {
    dropped_ = false;
    invalidate(w);
    notify_command(w, CBN_CLOSEUP);
  }

  void draw_item(Window& w, HDC dc, long index, RECT r, bool face) {
    if (!owner_drawn()) {
      if (valid(index)) draw_text(dc, r.left + 1, r.top + (r.bottom - r.top - kLineHeight) / 2, items_[index].text, text_colour(w));
      return;
    }
    Window* parent = find(w.parent);
    if (!parent) return;
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.CtlID = static_cast<UINT>(w.id);
    item.itemID = static_cast<UINT>(index);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = (face ? ODS_COMBOBOXEDIT : 0) | (enabled(w) ? 0 : ODS_DISABLED) |
                     (index == selection_ && valid(index) ? ODS_SELECTED : 0) |
                     (face && GetFocus() == w.handle ? ODS_FOCUS : 0);
    item.hwndItem = w.handle;
    item.hDC = dc;
    item.rcItem = r;
    item.itemData = valid(index) ? items_[index].data : 0;
    send(*parent, WM_DRAWITEM, static_cast<WPARAM>(w.id), reinterpret_cast<LPARAM>(&item));
  }
};

// ---------------------------------------------------------------------------------------------
class Trackbar : public Control {
 public:
  explicit Trackbar(DWORD style) : style_(style) {}

  LRESULT message(Window& w, UINT msg, WPARAM wp, LPARAM lp, bool& handled) override {
    handled = true;
    switch (msg) {
      case TBM_GETPOS: return pos_;
      case TBM_GETRANGEMIN: return min_;
      case TBM_GETRANGEMAX: return max_;
      case TBM_SETPOS: move(w, static_cast<long>(lp), wp != 0); return 0;
      case TBM_SETRANGE:
        set_range(w, static_cast<short>(LOWORD(static_cast<DWORD>(lp))), static_cast<short>(HIWORD(static_cast<DWORD>(lp))), wp != 0);
        return 0;
      case TBM_SETRANGEMIN: set_range(w, static_cast<long>(lp), max_, wp != 0); return 0;
      case TBM_SETRANGEMAX: set_range(w, min_, static_cast<long>(lp), wp != 0); return 0;
      case TBM_SETTICFREQ:
        tick_ = static_cast<long>(wp);
        invalidate(w);
        return 0;
      case TBM_SETPAGESIZE: return std::exchange(page_, static_cast<long>(lp));
      case TBM_GETPAGESIZE: return page_;
      case TBM_SETLINESIZE: return std::exchange(line_, static_cast<long>(lp));
      case TBM_GETLINESIZE: return line_;
      default:
        handled = false;
        return 0;
    }
  }

  std::string user(Window& w, const UserAction& a) override {
    std::string id = std::to_string(w.id);
    HWND handle = w.handle;
    SetFocus(handle);
    if (a.kind == Kind::drag) {
      move(w, a.value, true);
      scroll(w, TB_THUMBTRACK);
      if (!find(handle)) return "drag " + id;
      release(w);
      return "drag " + id + " to " + std::to_string(a.value);
    }
    if (a.kind == Kind::click) {
      // A click on the channel moves the thumb one page towards the point.
      long step = std::min<long>(page_, std::abs(a.value - pos_));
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
      static const KeyMove moves[] = {{VK_RIGHT, TB_LINEDOWN}, {VK_DOWN, TB_LINEDOWN}, {VK_LEFT, TB_LINEUP},
                                      {VK_UP, TB_LINEUP},       {VK_NEXT, TB_PAGEDOWN}, {VK_PRIOR, TB_PAGEUP},
                                      {VK_HOME, TB_TOP},        {VK_END, TB_BOTTOM}};
      for (const auto& m : moves) {
        if (m.key != static_cast<UINT>(a.value)) continue;
        long target = m.code == TB_LINEDOWN ? pos_ + line_ : m.code == TB_LINEUP ? pos_ - line_
                    : m.code == TB_PAGEDOWN ? pos_ + page_ : m.code == TB_PAGEUP ? pos_ - page_
                    : m.code == TB_TOP ? min_ : max_;
        move(w, target, true);
        scroll(w, m.code);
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
    if (!find(handle)) return;
    int mid = height_of(w) / 2 - 2;
    int left = 6, right = std::max(left + 1, width_of(w) - 6);
    fill(dc, RECT{left, mid - 2, right, mid + 2}, 0xFFFFFF);
    draw_frame(dc, RECT{left, mid - 2, right, mid + 2}, 0x808080);
    auto x_of = [&](long v) { return max_ > min_ ? left + static_cast<int>((v - min_) * (right - left) / (max_ - min_)) : left; };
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

  void move(Window& w, long pos, bool redraw) {
    pos = std::clamp(pos, min_, std::max(min_, max_));
    if (pos == pos_) return;  // the same position again does not invalidate
    pos_ = pos;
    if (redraw) invalidate(w);
  }
  void set_range(Window& w, long lo, long hi, bool redraw) {
    min_ = lo;
    max_ = hi;
    pos_ = std::clamp(pos_, min_, std::max(min_, max_));
    if (redraw) invalidate(w);
  }
  void scroll(Window& w, WORD code) {
    if (Window* p = find(w.parent))
      send(*p, WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos_)), reinterpret_cast<LPARAM>(w.handle));
  }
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
  LRESULT message(Window& w, UINT msg, WPARAM wp, LPARAM lp, bool& handled) override {
    handled = true;
    switch (msg) {
      case PBM_SETRANGE: {
        // The original message carries two 16-bit bounds.
        LRESULT old = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(min_), static_cast<WORD>(max_)));
        set_range(w, LOWORD(static_cast<DWORD>(lp)), HIWORD(static_cast<DWORD>(lp)));
        return old;
      }
      case PBM_SETRANGE32: {
        LRESULT old = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(min_), static_cast<WORD>(max_)));
        set_range(w, static_cast<long>(static_cast<INT_PTR>(wp)), static_cast<long>(lp));
        return old;
      }
      case PBM_GETRANGE: return wp ? min_ : max_;
      case PBM_SETPOS: return set_pos(w, static_cast<long>(static_cast<INT_PTR>(wp)));
      case PBM_DELTAPOS: return set_pos(w, pos_ + static_cast<long>(static_cast<INT_PTR>(wp)));
      case PBM_GETPOS: return pos_;
      case PBM_SETSTEP: return std::exchange(step_, static_cast<long>(static_cast<INT_PTR>(wp)));
      case PBM_STEPIT: {
        // Stepping past the end starts over from the beginning.
        long next = pos_ + step_;
        if (max_ > min_ && next > max_) next = min_ + (next - min_) % (max_ - min_);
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

std::unique_ptr<Control> make_control(const std::u16string& class_name, DWORD style) {
  auto is = [&](const char16_t* name) { return _wcsicmp(class_name.c_str(), name) == 0; };
  if (is(u"Button")) return std::make_unique<Button>(style);
  if (is(u"Static")) return std::make_unique<Static>(style);
  if (is(u"Edit")) return std::make_unique<Edit>();
  if (is(u"ComboBox")) return std::make_unique<ComboBox>(style);
  if (is(TRACKBAR_CLASSW)) return std::make_unique<Trackbar>(style);
  if (is(PROGRESS_CLASSW)) return std::make_unique<ProgressBar>();
  return nullptr;
}

}  // namespace zwin::detail
