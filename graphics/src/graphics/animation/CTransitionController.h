#pragma once

#include <memory>

#include <wx/bitmap.h>
#include <wx/dc.h>

#include "veko/base/CObject.h"

namespace graphics {

// The two pictures of a cross-over from one document to the next; the
// effect itself is the derived class's.
class CTransitionController : public veko::CObject {
public:
  virtual bool isActive() { return active; }
  // Takes both pictures over.
  virtual void init(wxBitmap* from, wxBitmap* to) {
    fromPicture.reset(from);
    toPicture.reset(to);
    active = true;
  }
  virtual void advance() = 0;
  virtual void draw(wxDC& dc) = 0;
  virtual bool isFinished() = 0;
  virtual int getInterval() = 0;

protected:
  std::unique_ptr<wxBitmap> fromPicture;
  std::unique_ptr<wxBitmap> toPicture;
  bool active = false;
};

} // namespace graphics
