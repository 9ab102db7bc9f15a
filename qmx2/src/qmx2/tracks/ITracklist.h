#pragma once

#include "veko/base/IBase.h"
#include "veko/text/String.h"

namespace qmx2::common {

class ITrack;

// Tracks on a time line of frames, played by advancing the list.
class ITracklist : public virtual veko::IBase {
public:
  virtual void addTrack(ITrack* track) = 0;
  // False once the current position lies past the last track's end.
  virtual bool advance() = 0;
  // Seconds.
  virtual double getCurrentTime() = 0;
  // The list's state for diagnosis.
  virtual veko::String toXml() = 0;
};

} // namespace qmx2::common
