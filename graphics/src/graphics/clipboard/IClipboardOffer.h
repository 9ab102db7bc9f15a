#pragma once

#include "veko/base/IBase.h"

class wxDataObjectSimple;

namespace graphics {

// An element that other programs can paste in a standard format (an image
// as its bitmap, a text as its plain text), offered when it is the only
// element copied.
class IClipboardOffer : public virtual veko::IBase {
public:
  // A new data object owned by the caller; null when the element is empty.
  virtual wxDataObjectSimple* makeClipboardOffer() = 0;
};

} // namespace graphics
