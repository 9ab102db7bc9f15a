#pragma once

#include <cstdint>

#include "veko/process/IProcess.h"

namespace veko::win32 {

// The platform side of a started process.
class IWin32Process : public virtual IProcess {
public:
  // The process's pidfd (a descriptor that names this very process, never
  // a reused id); -1 when the system offers none.
  virtual int64_t getHandle() = 0;
};

} // namespace veko::win32
