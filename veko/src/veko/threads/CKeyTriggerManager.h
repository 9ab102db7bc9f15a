#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/containers/TSimpleArray.h"
#include "veko/sync/IMutex.h"
#include "veko/threads/IKeyTrigger.h"
#include "veko/threads/IWorker.h"

namespace veko {

// Recognises shortcuts and shortcut sequences from the key events of its
// owner. As a worker (every 50 ms) it lets an unfinished sequence lapse when
// its next step does not come in time. Callbacks reached through keyDown and
// keyUp run with the manager's (recursive) mutex held; those reached through
// work run after it was released.
class CKeyTriggerManager : public CObject, public virtual IWorker {
public:
  // useKeyboardState: judge keys by the keyboard manager's state instead of
  // the manager's own list of down keys.
  explicit CKeyTriggerManager(bool useKeyboardState = false);
  ~CKeyTriggerManager() override;

  void addTrigger(IKeyTrigger* trigger);
  void removeTrigger(IKeyTrigger* trigger);
  void keyDown(int32_t key);
  void keyUp(int32_t key);
  // Forgets the down keys and every sequence's progress (the focus changed).
  void reset();

  void work() override { check(); }
  int32_t getInterval() override { return 50; }
  void setManager(IWorkerManager*) override {}
  void detach(IWorkerManager*) override {}

protected:
  // The time manager's clock in milliseconds.
  virtual int64_t currentTimeMillis();

private:
  struct TriggerData {
    P<IKeyTrigger> trigger;
    int32_t step = 0;
    bool fired = false;
    int64_t lastTime = 0;
  };

  void check();
  bool isDown(IKeyCombination* combination);

  TSimpleArray<TriggerData*> triggers{10};
  P<IMutex> mutex;
  bool useKeyboardState;
  TSimpleArray<int32_t> downKeys{10};
};

} // namespace veko
