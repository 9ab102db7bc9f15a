#pragma once

#include <wx/pen.h>

#include "veko/base/IBase.h"

namespace graphics {

// Elements drawn with one pen that a container may set for all of them
// (lines, points, circles, rectangles, shapes, dimensions).
class IPenElement : public virtual veko::IBase {
public:
  virtual void setPen(const wxPen& pen) = 0;
};

} // namespace graphics
