#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

class IKeyTrigger;

// One step of a shortcut: keys that are held together. Key codes are those
// of the keyboard manager.
class IKeyCombination : public virtual IBase {
public:
  virtual int32_t getCount() = 0;
  virtual int32_t getKeyAt(int32_t index) = 0;
};

// A registration on a trigger's singly linked callback list.
struct SKeyTriggerCallback {
  void (*function)(void* context, IKeyTrigger* trigger) = nullptr;
  void* context = nullptr;
  SKeyTriggerCallback* next = nullptr;
};

// A shortcut: a sequence of one or more key combinations and the callbacks
// run once the sequence is complete.
class IKeyTrigger : public virtual IBase {
public:
  virtual void addCallback(void (*function)(void* context, IKeyTrigger* trigger), void* context) = 0;
  virtual void removeCallback(void (*function)(void* context, IKeyTrigger* trigger), void* context) = 0;
  virtual bool isEnabled() = 0;
  virtual int32_t getStepCount() = 0;
  virtual P<IKeyCombination> getStep(int32_t index) = 0;
  // The longest pause allowed between two steps, in milliseconds.
  virtual int64_t getTimeout() = 0;
  virtual SKeyTriggerCallback* getCallbacks() = 0;
};

} // namespace veko
