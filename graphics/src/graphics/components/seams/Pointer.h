#pragma once

#include <functional>
#include <memory>

#include <wx/gdicmn.h>

namespace graphics::components::seams {

using PointerSource = std::function<wxPoint()>;

// The pointer in screen coordinates: wxGetMousePosition unless a test set one.
wxPoint getPointerPosition();
// An empty source restores wxGetMousePosition.
void setPointerSource(PointerSource source);

// Reports a fixed pointer position for its lifetime.
class ScopedPointer {
public:
  explicit ScopedPointer(wxPoint position);
  ~ScopedPointer();
  ScopedPointer(const ScopedPointer&) = delete;
  ScopedPointer& operator=(const ScopedPointer&) = delete;
  void set(wxPoint position) { *held = position; }

private:
  std::shared_ptr<wxPoint> held;
  PointerSource previous;
};

} // namespace graphics::components::seams
