// Dialog templates: the text of a DIALOG block of a library's resources (docs/dialogs.md), read
// into windows and controls.
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "win/loader.h"
#include "win/wcrt.h"
#include "window.h"

namespace zwin::detail {

// `DialogBoxParamW` calls this to run the built dialog until it ends, and returns its result.
INT_PTR run_modal(Window& dialog);

namespace {

struct Flag {
  const char* name;
  DWORD value;
};
// Maps the style names accepted in `STYLE` lines and control lines to their bits. Names match
// exactly, case included.
constexpr Flag kFlags[] = {
    {"WS_POPUP", WS_POPUP},           {"WS_CHILD", WS_CHILD},
    {"WS_VISIBLE", WS_VISIBLE},       {"WS_DISABLED", WS_DISABLED},
    {"WS_CAPTION", WS_CAPTION},       {"WS_BORDER", WS_BORDER},
    {"WS_VSCROLL", WS_VSCROLL},       {"WS_HSCROLL", WS_HSCROLL},
    {"WS_SYSMENU", WS_SYSMENU},       {"WS_GROUP", WS_GROUP},
    {"WS_TABSTOP", WS_TABSTOP},       {"DS_MODALFRAME", DS_MODALFRAME},
    {"DS_SETFONT", DS_SETFONT},       {"DS_SETFOREGROUND", DS_SETFOREGROUND},
    {"DS_CENTER", DS_CENTER},         {"SS_CENTERIMAGE", SS_CENTERIMAGE},
    {"CBS_SIMPLE", CBS_SIMPLE},       {"CBS_DROPDOWN", CBS_DROPDOWN},
    {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST}, {"CBS_OWNERDRAWFIXED", CBS_OWNERDRAWFIXED},
    {"CBS_OWNERDRAWVARIABLE", CBS_OWNERDRAWVARIABLE}, {"CBS_AUTOHSCROLL", CBS_AUTOHSCROLL},
    {"CBS_SORT", CBS_SORT},           {"CBS_HASSTRINGS", CBS_HASSTRINGS},
    {"ES_AUTOHSCROLL", ES_AUTOHSCROLL}, {"TBS_AUTOTICKS", TBS_AUTOTICKS},
    {"TBS_VERT", TBS_VERT},           {"TBS_NOTICKS", TBS_NOTICKS},
};

struct Kind {
  const char* name;
  const char16_t* class_name;
  DWORD style;
  bool has_text;
};
// Each control keyword gives the window class, the style bits added to `WS_CHILD | WS_VISIBLE`,
// and whether a quoted text precedes the numbers.
constexpr Kind kKinds[] = {
    {"LTEXT", u"Static", SS_LEFT | WS_GROUP, true},
    {"CTEXT", u"Static", SS_CENTER | WS_GROUP, true},
    {"RTEXT", u"Static", SS_RIGHT | WS_GROUP, true},
    {"PICTURE", u"Static", SS_BITMAP, true},
    {"GROUPBOX", u"Button", BS_GROUPBOX, true},
    {"PUSHBUTTON", u"Button", BS_PUSHBUTTON | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", u"Button", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    {"AUTOCHECKBOX", u"Button", BS_AUTOCHECKBOX | WS_TABSTOP, true},
    {"AUTORADIOBUTTON", u"Button", BS_AUTORADIOBUTTON, true},
    {"COMBOBOX", u"ComboBox", WS_TABSTOP, false},
    {"EDITTEXT", u"Edit", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
    {"TRACKBAR", TRACKBAR_CLASSW, WS_TABSTOP, false},
    {"PROGRESS", PROGRESS_CLASSW, WS_BORDER, false},
};

// `units` holds the control rectangle in dialog units, with right and bottom already computed as x
// + width and y + height.
struct ControlLine {
  const Kind* kind = nullptr;
  std::u16string text;
  int id = 0;
  RECT units{};
  DWORD style = 0;
};

// Filled line by line by `read_line`; `SIZE` must give positive dimensions for the template to be
// accepted.
struct Template {
  std::u16string caption;
  int width = 0, height = 0;
  int font_points = 0;
  std::u16string font_name;
  DWORD style = 0;
  std::vector<ControlLine> controls;
};

// Reads one line: quoted texts, numbers, words, ',' and '|'.
class Tokens {
 public:
  // Holds a reference to `line`, so the string must outlive the `Tokens` object.
  explicit Tokens(const std::string& line) : s_(line) {}

  bool at_end() {
    skip();
    return pos_ >= s_.size();
  }
  bool take(char c) {
    skip();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // A word is a run of letters, digits and underscores; an empty run gives no value and consumes
  // nothing.
  std::optional<std::string> word() {
    skip();
    std::size_t b = pos_;
    while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) ++pos_;
    if (b == pos_) return std::nullopt;
    return s_.substr(b, pos_ - b);
  }
  // Base 0 accepts a sign, hexadecimal and octal, so "0x10" reads 16 and "010" reads 8. On failure
  // the position is unchanged.
  std::optional<long> number() {
    skip();
    std::size_t used = 0;
    try {
      long v = std::stol(s_.substr(pos_), &used, 0);
      pos_ += used;
      return v;
    } catch (...) {
      return std::nullopt;
    }
  }
  // The backslash escapes n and t become newline and tab, and any other escaped character stands
  // for itself, as in \" for a quote. A text without a closing quote gives no value. The bytes are
  // read as UTF-8.
  std::optional<std::u16string> quoted() {
    skip();
    if (pos_ >= s_.size() || s_[pos_] != '"') return std::nullopt;
    std::string out;
    for (++pos_; pos_ < s_.size(); ++pos_) {
      char c = s_[pos_];
      if (c == '"') {
        ++pos_;
        return zwin::from_utf8(out);
      }
      if (c == '\\' && pos_ + 1 < s_.size()) {
        char e = s_[++pos_];
        out.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e);
      } else {
        out.push_back(c);
      }
    }
    return std::nullopt;
  }

 private:
  const std::string& s_;
  std::size_t pos_ = 0;
  // Skipping `\r` lets files with CRLF line ends read like LF ones.
  void skip() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r')) ++pos_;
  }
};

std::optional<DWORD> flag_value(const std::string& name) {
  for (const Flag& f : kFlags)
    if (name == f.name) return f.value;
  return std::nullopt;
}

// flags: [NOT] NAME { '|' [NOT] NAME }; NOT removes a flag from the defaults.
bool read_flags(Tokens& t, DWORD& style) {
  // Each name is applied left to right onto the given defaults. For example, "WS_BORDER | NOT
  // WS_TABSTOP" adds the border bit and clears the tab-stop bit. An unknown name fails the line.
  do {
    auto name = t.word();
    if (!name) return false;
    bool remove = *name == "NOT";
    if (remove && !(name = t.word())) return false;
    auto v = flag_value(*name);
    if (!v) return false;
    style = remove ? (style & ~*v) : (style | *v);
  } while (t.take('|'));
  return true;
}

// Reads exactly `n` comma-separated numbers into `out`.
bool read_numbers(Tokens& t, long* out, int n) {
  for (int i = 0; i < n; ++i) {
    if (i > 0 && !t.take(',')) return false;
    auto v = t.number();
    if (!v) return false;
    out[i] = *v;
  }
  return true;
}

bool read_control(Tokens& t, const Kind& kind, Template& tpl) {
  ControlLine c;
  c.kind = &kind;
  c.style = WS_CHILD | WS_VISIBLE | kind.style;
  if (kind.has_text) {
    auto text = t.quoted();
    if (!text || !t.take(',')) return false;
    c.text = *text;
  }
  long v[5];
  if (!read_numbers(t, v, 5)) return false;
  c.id = static_cast<int>(v[0]);
  auto l = [](long x) { return static_cast<LONG>(x); };
  // For example, `PUSHBUTTON "OK", 1, 10, 20, 50, 14` gives id 1 and a unit rectangle of 10, 20,
  // 60, 34.
  c.units = RECT{l(v[1]), l(v[2]), l(v[1] + v[3]), l(v[2] + v[4])};
  // Flags after a further comma adjust the kind's default style; anything left on the line after
  // that rejects it.
  if (t.take(',') && !read_flags(t, c.style)) return false;
  if (!t.at_end()) return false;
  tpl.controls.push_back(std::move(c));
  return true;
}

bool read_line(const std::string& line, Template& tpl) {
  Tokens t(line);
  // Blank lines and lines whose first visible character is `#` are skipped.
  if (t.at_end() || line.find_first_not_of(" \t")  == std::string::npos || line[line.find_first_not_of(" \t")] == '#')
    return true;
  auto keyword = t.word();
  if (!keyword) return false;
  if (*keyword == "CAPTION") {
    auto text = t.quoted();
    if (!text || !t.at_end()) return false;
    tpl.caption = *text;
    return true;
  }
  if (*keyword == "SIZE") {
    long v[2];
    if (!read_numbers(t, v, 2) || !t.at_end()) return false;
    tpl.width = static_cast<int>(v[0]);
    tpl.height = static_cast<int>(v[1]);
    return true;
  }
  if (*keyword == "FONT") {
    auto points = t.number();
    if (!points || !t.take(',')) return false;
    auto name = t.quoted();
    if (!name || !t.at_end()) return false;
    tpl.font_points = static_cast<int>(*points);
    tpl.font_name = *name;
    return true;
  }
  // `STYLE` flags apply onto the template style, which starts at 0.
  if (*keyword == "STYLE") return read_flags(t, tpl.style) && t.at_end();
  for (const Kind& k : kKinds)
    if (*keyword == k.name) return read_control(t, k, tpl);
  // An unknown keyword fails the whole template.
  return false;
}

std::optional<Template> read_template(std::span<const std::uint8_t> bytes) {
  Template tpl;
  std::string text(bytes.begin(), bytes.end());
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Lines are split on `\n`, and the first line that fails to read rejects the whole template.
    if (!read_line(text.substr(start, end - start), tpl)) return std::nullopt;
    start = end + 1;
  }
  if (tpl.width <= 0 || tpl.height <= 0) return std::nullopt;
  return tpl;
}

RECT to_pixels(RECT units) {
  // Horizontal units are quarters of `kCharWidth` and vertical units are eighths of `kLineHeight`,
  // multiplied before dividing. For example, 40 units wide is 10 character widths and 8 units high
  // is one line.
  auto x = [](LONG v) { return static_cast<LONG>(v * kCharWidth / 4); };
  auto y = [](LONG v) { return static_cast<LONG>(v * kLineHeight / 8); };
  return RECT{x(units.left), y(units.top), x(units.right), y(units.bottom)};
}

Window* build_dialog(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc) {
  // Only integer resource ids are accepted; a string name fails with
  // `ERROR_RESOURCE_NAME_NOT_FOUND`.
  if (!name || !IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  UINT id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name));
  auto bytes = zwin::find_resource(instance, 5, id);
  if (bytes.empty()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  auto tpl = read_template(bytes);
  if (!tpl) {
    SetLastError(ERROR_BAD_FORMAT);
    return nullptr;
  }
  RECT size = to_pixels(RECT{0, 0, tpl->width, tpl->height});
  // `WS_VISIBLE` is stripped so the dialog stays hidden through its initialisation, and `WS_CHILD`
  // is stripped so it is created as a top-level window.
  Window* dialog = create_window(0, u"#32770", tpl->caption, tpl->style & ~WS_VISIBLE & ~WS_CHILD, size,
                                 parent, 0, instance);
  if (!dialog) return nullptr;
  dialog->dlgproc = proc;
  dialog->template_id = id;
  HWND handle = dialog->handle;
  // Controls are created in template order, and `first_tab_stop` relies on the resulting order of
  // the children.
  for (const ControlLine& c : tpl->controls)
    create_window(0, c.kind->class_name, c.text, c.style, to_pixels(c.units), handle, c.id, instance);
  return dialog;
}

// Returns the first child in creation order that has `WS_TABSTOP` and is enabled and visible, or
// null if none qualifies.
HWND first_tab_stop(Window& dialog) {
  for (HWND c : dialog.children)
    if (Window* w = find(c); w && (w->style & WS_TABSTOP) && enabled(*w) && (w->style & WS_VISIBLE)) return c;
  return nullptr;
}

// Creates the dialog and runs its initialisation; null when it cannot be made or it ended itself.
Window* create_initialised(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param, bool& visible) {
  Window* dialog = build_dialog(instance, name, parent, proc);
  if (!dialog) return nullptr;
  HWND handle = dialog->handle;
  // WS_VISIBLE of the template takes effect after the initialisation, as on the original.
  visible = read_template(zwin::find_resource(instance, 5, dialog->template_id))->style & WS_VISIBLE;
  HWND focus_control = first_tab_stop(*dialog);
  // `wParam` names the control proposed for focus. A nonzero answer from the dialog procedure asks
  // for that focus to be set.
  LRESULT set_focus = send(*dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus_control), param);
  // The dialog may have been destroyed during `WM_INITDIALOG`, so it is looked up again and may
  // come back null.
  Window* now = find(handle);
  if (now && set_focus && focus_control) SetFocus(focus_control);
  return now;
}

}  // namespace
}  // namespace zwin::detail

using zwin::detail::find;
using zwin::detail::Window;

// Returns the dialog handle, shown only when its template carried `WS_VISIBLE`; on failure it
// returns null, with the last error set on the build errors.
HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR template_name, HWND parent, DLGPROC proc, LPARAM param) {
  bool visible = false;
  Window* dialog = zwin::detail::create_initialised(instance, template_name, parent, proc, param, visible);
  if (!dialog) return nullptr;
  if (visible) ShowWindow(dialog->handle, SW_SHOW);
  return dialog->handle;
}

// Returns -1 when the dialog cannot be built or ended during initialisation; otherwise returns the
// modal loop's result.
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR template_name, HWND parent, DLGPROC proc, LPARAM param) {
  bool visible = false;
  Window* dialog = zwin::detail::create_initialised(instance, template_name, parent, proc, param, visible);
  if (!dialog) return -1;
  return zwin::detail::run_modal(*dialog);
}

// The dialog is only marked as ended, with its result stored, and then hidden. It is not destroyed
// here. A handle that is not a dialog returns `FALSE`.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  Window* w = find(dialog);
  if (!w || !zwin::detail::is_dialog(*w)) return FALSE;
  w->ended = true;
  w->end_result = result;
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}
