// Combo boxes: drop-down lists with item data, owner-drawn items and an optional edit.
#include <algorithm>
#include <cstdio>

#include "win/wcrt.h"
#include "controls.h"

namespace zwin::detail {
namespace {

// Keeps a combo box's items, selection and dropped state. It answers the CB_ messages, performs
// scripted user steps, and paints the face and, while dropped, the list below it, all from that
// one state.
class ComboBox : public Control {
 public:
  explicit ComboBox(DWORD style) : style_(style) {}

  LRESULT message(Window& w, UINT msg, WPARAM wp, LPARAM lp, bool& handled) override {
    handled = true;
    // A null lparam is read as an empty text.
    auto text_arg = [lp] { return std::u16string(lp ? reinterpret_cast<LPCWSTR>(lp) : u""); };
    // wparam is read as a signed index, so -1 passed in wparam arrives as -1.
    long index = static_cast<long>(static_cast<INT_PTR>(wp));
    switch (msg) {
      case CB_GETCOUNT: return static_cast<LRESULT>(items_.size());
      case CB_GETCURSEL: return selection_;
      case CB_SETCURSEL:
        // An index outside the list clears the selection.
        selection_ = valid(index) ? index : -1;
        invalidate(w);
        // CB_ERR is returned both for an explicit -1 and for any other invalid index.
        return selection_ == -1 ? CB_ERR : selection_;
      // A sorted combo box inserts at the place sorted_place finds. Otherwise -1 tells insert to
      // append.
      case CB_ADDSTRING: return insert(w, sorted() ? sorted_place(text_arg()) : -1, text_arg());
      case CB_INSERTSTRING: return insert(w, index, text_arg());
      case CB_DELETESTRING:
        if (!valid(index)) return CB_ERR;
        items_.erase(items_.begin() + index);
        // Keeps the selection on the same item: deleting the selected item clears it, and deleting
        // an earlier one shifts it down by one.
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
        // The caller's buffer must hold the text plus a terminator. CB_GETLBTEXTLEN gives the
        // length without the terminator.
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
        // A drop-down list has no edit, so its text cannot be set. Other styles leave WM_SETTEXT
        // unhandled, to be processed as ordinary window text.
        if (drop_list()) return CB_ERR;
        handled = false;
        return 0;
      case WM_GETTEXT:
      case WM_GETTEXTLENGTH: {
        if (!drop_list()) {
          handled = false;
          return 0;
        }
        // A drop-down list's text is the selected item's text, or empty when nothing is selected.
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
    // Each scripted step first gives the combo box focus.
    SetFocus(handle);
    switch (a.kind) {
      case Kind::select_mouse: {
        // An invalid index raises ScriptError before anything changes.
        check_index(w, a.value);
        open(w);
        choose(w, a.value);
        notify_command(w, CBN_SELCHANGE);
        // The handle is looked up again because notification handlers may have destroyed the
        // window. close runs only if the window still exists.
        if (Window* still = find(handle)) close(*still);
        return "select entry " + std::to_string(a.value) + " of " + id + " with the mouse";
      }
      case Kind::select_keyboard: {
        check_index(w, a.value);
        // Choosing the entry that is already selected by key sends no notification.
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
        // A value of 1 clears the edit text first, so the typed text replaces it.
        if (a.value == 1) w.text.clear();
        for (char16_t c : a.text) {
          // The window is looked up again for each character, because a notification may have
          // destroyed it.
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
    // The arrow button is square, as tall as the face minus its frame, and sits at the right edge.
    int arrow = face - 2;
    RECT button{width_of(w) - arrow - 1, 1, width_of(w) - 1, face - 1};
    fill(dc, button, GetSysColor(COLOR_BTNFACE));
    draw_frame(dc, button, 0x404040);
    draw_text(dc, button.left + (arrow - kCharWidth) / 2, (face - kLineHeight) / 2, u"v", 0x000000);
    RECT item{3, 3, button.left - 1, face - 3};
    // Drop-down lists and owner-drawn combo boxes draw the selected item on the face. Other styles
    // show the edit text.
    if (drop_list() || owner_drawn()) draw_item(w, dc, selection_, item, true);
    else draw_text(dc, item.left + 1, (face - kLineHeight) / 2, w.text, text_colour(w));
    if (!dropped_) return;
    for (long i = 0; i < static_cast<long>(items_.size()); ++i) {
      RECT r{1, face + static_cast<int>(i) * item_height(), width_of(w) - 1, face + static_cast<int>(i + 1) * item_height()};
      // The list is cut at the first item that would pass the window's bottom, and no later item
      // is drawn.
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
      // Each item's data is shown as at least eight upper-case hexadecimal digits.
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
  // -1 means no selection.
  long selection_ = -1;
  bool dropped_ = false;

  bool valid(long i) const { return i >= 0 && i < static_cast<long>(items_.size()); }
  // The low two style bits give the combo box type.
  bool drop_list() const { return (style_ & 0x3) == CBS_DROPDOWNLIST; }
  bool sorted() const { return style_ & CBS_SORT; }
  bool owner_drawn() const { return style_ & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE); }
  // Owner-drawn items use kOwnerDrawItemHeight, and other items a text line plus two pixels. The
  // face is six pixels taller than an item.
  int item_height() const { return owner_drawn() ? kOwnerDrawItemHeight : kLineHeight + 2; }
  int face_height() const { return item_height() + 6; }

  long sorted_place(const std::u16string& text) const {
    long i = 0;
    while (i < static_cast<long>(items_.size()) && _wcsicmp(items_[i].text.c_str(), text.c_str()) <= 0) ++i;
    return i;
  }

  LRESULT insert(Window& w, long index, const std::u16string& text) {
    // -1 appends. Any other index outside 0 to the item count fails with CB_ERR.
    if (index == -1) index = static_cast<long>(items_.size());
    if (index < 0 || index > static_cast<long>(items_.size())) return CB_ERR;
    items_.insert(items_.begin() + index, Item{text, 0});
    // A selection at or after the inserted place moves along with its item.
    if (selection_ >= index) ++selection_;
    invalidate(w);
    return index;
  }

  // Searches from the entry after start (start -1: from the first), wrapping round; a prefix match
  // ignores case.
  LRESULT search(long start, const std::u16string& text, bool exact) const {
    long n = static_cast<long>(items_.size());
    if (n == 0) return CB_ERR;
    // A start outside -1 to n-1 searches from the first item. With 4 items and start 2, the items
    // are tried in the order 3, 0, 1, 2.
    long from = (start < -1 || start >= n) ? 0 : start + 1;
    for (long k = 0; k < n; ++k) {
      long i = (from + k) % n;
      const auto& t = items_[i].text;
      // An empty text matches every item as a prefix, so a prefix search for it returns the first
      // item tried.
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
    // Only a combo box with an edit copies the chosen text into its window text. A drop-down list
    // shows the selection directly.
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
    // Plain items are drawn as text, and an invalid index such as -1 draws nothing. Owner-drawn
    // items are sent to the parent window in WM_DRAWITEM.
    if (!owner_drawn()) {
      if (valid(index)) draw_text(dc, r.left + 1, r.top + (r.bottom - r.top - kLineHeight) / 2, items_[index].text, text_colour(w));
      return;
    }
    Window* parent = find(w.parent);
    if (!parent) return;
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.CtlID = static_cast<UINT>(w.id);
    // For a face with no selection, itemID holds -1 cast to UINT and itemData is 0.
    item.itemID = static_cast<UINT>(index);
    item.itemAction = ODA_DRAWENTIRE;
    // The face carries ODS_COMBOBOXEDIT, and ODS_FOCUS when the combo box has focus. ODS_SELECTED
    // marks the selected item on the face and in the list.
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

}  // namespace

std::unique_ptr<Control> make_combo_box(DWORD style) { return std::make_unique<ComboBox>(style); }

}  // namespace zwin::detail
