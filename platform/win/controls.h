// The controls' classes, shared by the controls_*.cpp sources.
#pragma once
#include <memory>
#include <string>

#include "window.h"

namespace zwin::detail {

using zwin::control::ScriptError;
using zwin::control::UserAction;
using Kind = UserAction::Kind;

// Helpers defined in controls.cpp for all the controls' sources. quoted wraps text in double
// quotes as UTF-8.
std::string quoted(const std::u16string& text);
COLORREF text_colour(const Window& w);
RECT client(const Window& w);

// Factories for the controls built in the other controls_*.cpp sources. make_control picks one by
// class name.
std::unique_ptr<Control> make_edit();
std::unique_ptr<Control> make_combo_box(DWORD style);
std::unique_ptr<Control> make_trackbar(DWORD style);
std::unique_ptr<Control> make_progress_bar();

}  // namespace zwin::detail
