#pragma once

#include <functional>

#include <wx/gdicmn.h>
#include <wx/kbdstate.h>

namespace graphics::components::seams {

// What the view asks of the desktop; tests replace these answers.
int screenDpi();
void setScreenDpi(std::function<int()> source);
bool keyDown(wxKeyCode key);
void setKeyState(std::function<bool(wxKeyCode)> source);
wxPoint pointerPosition();
void setPointerPosition(std::function<wxPoint()> source);

} // namespace graphics::components::seams
