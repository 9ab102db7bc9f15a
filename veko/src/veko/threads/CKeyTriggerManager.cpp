/*
 * Turns key events and the periodic worker call into shortcut callbacks. Each event updates the
 * list of down keys and then runs the same check as the worker, which moves each trigger's step
 * counter forward, lets late sequences lapse and collects completed triggers to call last. All
 * state is guarded by one mutex, which check takes again inside keyDown and keyUp, so it must be
 * recursive.
 */
#include "veko/threads/CKeyTriggerManager.h"

#include "veko/time/ITimeManager.h"
#include "veko/win32/IKeyboardManager.h"

namespace veko {

CKeyTriggerManager::CKeyTriggerManager(bool useKeyboardState)
    : mutex(createMutex()), useKeyboardState(useKeyboardState) {}

CKeyTriggerManager::~CKeyTriggerManager() {
  for (int32_t i = 0; i < triggers.getCount(); ++i) delete triggers[i];
}

int64_t CKeyTriggerManager::currentTimeMillis() { return getTimeManager()->getCurrentTimeMillis(); }

void CKeyTriggerManager::addTrigger(IKeyTrigger* trigger) {
  CMutexLock guard(mutex);
  auto* data = new TriggerData();
  data->trigger = trigger;
  data->lastTime = currentTimeMillis();
  triggers.add(data);
}

// Matches by pointer and drops one entry, searching from the end; a trigger added twice stays
// registered once.
void CKeyTriggerManager::removeTrigger(IKeyTrigger* trigger) {
  CMutexLock guard(mutex);
  for (int32_t i = triggers.getCount() - 1; i >= 0; --i) {
    if (triggers[i]->trigger.get() == trigger) {
      TriggerData* data = triggers[i];
      triggers.removeAt(i);
      delete data;
      return;
    }
  }
}

void CKeyTriggerManager::keyDown(int32_t key) {
  CMutexLock guard(mutex);
  // Auto-repeat sends the same key down again; only the first one counts.
  if (downKeys.contains(key)) return;
  downKeys.add(key);
  check();
}

void CKeyTriggerManager::keyUp(int32_t key) {
  CMutexLock guard(mutex);
  int32_t at = downKeys.indexOf(key);
  if (at >= 0) downKeys.removeAt(at);
  // A release must be checked too: it is what clears fired, so the shortcut can run again.
  check();
}

void CKeyTriggerManager::reset() {
  CMutexLock guard(mutex);
  downKeys.clear();
  for (int32_t i = 0; i < triggers.getCount(); ++i) {
    triggers[i]->step = 0;
    triggers[i]->fired = false;
  }
}

// A null or empty combination counts as held.
bool CKeyTriggerManager::isDown(IKeyCombination* combination) {
  if (!combination) return true;
  int32_t n = combination->getCount();
  for (int32_t i = 0; i < n; ++i) {
    int32_t key = combination->getKeyAt(i);
    bool down = useKeyboardState ? getKeyboardManager()->isKeyDown(key) : downKeys.contains(key);
    if (!down) return false;
  }
  return true;
}

void CKeyTriggerManager::check() {
  TSimpleArray<P<IKeyTrigger>> fire(10);
  {
    CMutexLock guard(mutex);
    int64_t now = currentTimeMillis();
    for (int32_t i = 0; i < triggers.getCount(); ++i) {
      TriggerData& d = *triggers[i];
      if (!d.trigger->isEnabled()) {
        d.fired = false;
        d.step = 0;
      } else if (now - d.lastTime > d.trigger->getTimeout()) {
        d.step = 0;
      }
    }
    int32_t count = triggers.getCount();
    for (int32_t i = 0; i < count; ++i) {
      TriggerData& d = *triggers[i];
      int32_t steps = d.trigger->getStepCount();
      if (!d.trigger->isEnabled() || steps < 1) continue;
      for (;;) {
        // Also when the step count shrank to the step reached: there is no
        // combination at that position to ask for.
        if (d.step >= steps) d.step = 0;
        if (isDown(d.trigger->getStep(d.step).get())) {
          // Already run for this press: waits until the first combination is seen released.
          if (d.fired) break;
          ++d.step;
          d.lastTime = now;
          if (d.step == steps) {
            fire.add(d.trigger);
            d.step = 0;
            d.fired = true;
            break;
          }
          continue; // the next combination may already be down
        }
        if (d.step > 0) {
          // Holding the previous combination keeps the sequence alive.
          if (isDown(d.trigger->getStep(d.step - 1).get())) d.lastTime = now;
        } else {
          d.fired = false;
        }
        break;
      }
    }
  }
  // The array's references keep a trigger alive even if a callback removes it.
  for (int32_t i = fire.getCount() - 1; i >= 0; --i) {
    IKeyTrigger* trigger = fire[i].get();
    for (SKeyTriggerCallback* c = trigger->getCallbacks(); c; c = c->next) c->function(c->context, trigger);
  }
}

} // namespace veko
