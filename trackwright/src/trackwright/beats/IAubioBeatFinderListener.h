#pragma once

#include "veko/base/IBase.h"

namespace aubio::analysis {

// Progress of a beat analysis, 0 to 1; false cancels.
class IAubioBeatFinderListener : public virtual veko::IBase {
public:
  virtual bool onProgress(double progress) = 0;
};

} // namespace aubio::analysis
