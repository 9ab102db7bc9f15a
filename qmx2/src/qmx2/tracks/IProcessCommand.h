#pragma once

#include "veko/base/IBase.h"

namespace qmx2::common {

class ITrackCommand;

class IProcessCommand : public virtual veko::IBase {
public:
  // The caller keeps the command alive for the call.
  virtual void processCommand(ITrackCommand* command) = 0;
};

} // namespace qmx2::common
