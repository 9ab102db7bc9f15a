#pragma once

#include "veko/base/IBase.h"

namespace trackwright {

// One change an editor track carries; the span is in seconds of the
// track's source time.
class ITrackModifier : public virtual veko::IBase {
public:
  virtual double getTimestamp() = 0;
  virtual double getDuration() = 0;
};

} // namespace trackwright
