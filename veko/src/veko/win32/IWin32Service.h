#pragma once

#include <cstdint>

#include "veko/base/IBase.h"

namespace veko::win32 {

// Service states: 1 stopped, 2 start pending, 3 stop pending, 4 running,
// 5 continue pending, 6 pause pending, 7 paused; 0 not known.
enum ServiceState : uint32_t {
  ServiceStateUnknown = 0,
  ServiceStopped = 1,
  ServiceStartPending = 2,
  ServiceStopPending = 3,
  ServiceRunning = 4,
  ServiceContinuePending = 5,
  ServicePausePending = 6,
  ServicePaused = 7,
};

// One system service by name. Failures are answered, never thrown: state
// 0 or false, with the Win32 code in getLastError.
class IWin32Service : public virtual IBase {
public:
  virtual bool Start() = 0;
  virtual bool Stop() = 0;
  virtual uint32_t getState(bool waitWhilePending, uint32_t timeoutMs) = 0;
  // 0 state not known, 2 stopped, 1 otherwise.
  virtual int32_t isRunning() = 0;
  // 0 state not known, 1 stopped, 2 otherwise.
  virtual int32_t isStopped() = 0;
  virtual uint32_t getLastError() = 0;
};

} // namespace veko::win32
