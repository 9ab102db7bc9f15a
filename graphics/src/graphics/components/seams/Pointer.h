#pragma once

#include <functional>

#include <wx/gdicmn.h>

#include "graphics/components/seams/ScopedSeam.h"

namespace graphics::components::seams {

using PointerSource = std::function<wxPoint()>;

// The pointer in screen coordinates: wxGetMousePosition unless a test set one.
wxPoint getPointerPosition();
// An empty source restores wxGetMousePosition.
void setPointerSource(PointerSource source);
PointerSource& pointerSlot();

// Reports a fixed pointer position (changed with set) while it lasts.
class ScopedPointer : public ScopedSeam<wxPoint> {
public:
  explicit ScopedPointer(wxPoint position) : ScopedSeam(pointerSlot(), position) {}
};

} // namespace graphics::components::seams
