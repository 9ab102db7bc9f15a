#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/text/String.h"

namespace veko {

// Told of the progress of ISystem::makeLocalCopy after every block: the
// target's file name and the bytes read so far. False cancels the copy.
class ILocalCopyListener : public virtual IBase {
public:
  virtual bool onLocalCopyProgress(const String& targetName, int64_t bytesRead) = 0;
};

} // namespace veko
