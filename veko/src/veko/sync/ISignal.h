#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

// An event. Manual-reset signals stay set until reset; auto-reset ones
// release one waiter and clear themselves.
class ISignal : public virtual IBase {
public:
  virtual void set() = 0;
  virtual void reset() = 0;
  virtual bool isSet() = 0;
  // True when the signal was set within timeoutMs; -1 waits without limit.
  virtual bool wait(int64_t timeoutMs) = 0;
};

class ISignalFactory : public virtual IBase {
public:
  // Manual reset, clear at creation.
  virtual P<ISignal> createSignal() = 0;
  virtual P<ISignal> createAutoResetSignal() = 0;
};

P<ISignalFactory> getSignalFactory();
// A new manual-reset signal, clear.
P<ISignal> createSignal();

} // namespace veko
