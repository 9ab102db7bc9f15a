#pragma once

#include <wx/brush.h>
#include <wx/pen.h>

namespace graphics {

// What drawing code asks of a DC that may carry effects; found on a wxDC by
// dynamic_cast.
class IEffectDC {
public:
  virtual ~IEffectDC() = default;
  virtual bool hasFixedBrush() const = 0;
  virtual bool hasFixedPen() const = 0;
  // The brush is selected as given and later SetBrush calls do nothing; null
  // lifts the fixing.
  virtual void setFixedBrush(const wxBrush* brush) = 0;
  virtual wxBrush getBrush() const = 0;
  virtual void setFixedPen(const wxPen* pen) = 0;
  virtual wxPen getPen() const = 0;
  virtual void setMaskMode(bool on) = 0;
  virtual bool isMaskMode() const = 0;
};

} // namespace graphics
