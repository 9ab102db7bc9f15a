#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace qmx2::common {

// A command sent down track lists. Receivers tell commands apart by their
// type name and act on those addressed to them (an empty id: every track).
class ITrackCommand : public virtual veko::IBase {
public:
  virtual veko::String getName() = 0;
  virtual veko::String getTrackId() = 0;
  virtual veko::P<ITrackCommand> clone() = 0;
};

} // namespace qmx2::common
