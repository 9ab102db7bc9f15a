/*
 * Drives a key trigger manager with key codes and a clock that the test moves by hand, and checks
 * when triggers fire. A trigger is a list of steps, each a combination of keys. The fixture builds
 * it, attaches a callback that appends the trigger's name to a shared list, and registers it with
 * the manager. The tests then report keys, advance the clock, call work() as the periodic tick
 * would, and compare the names collected.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "veko/base/Cast.h"
#include "veko/threads/CKeyTriggerManager.h"
#include "veko/win32/CKeyboardManager.h"

namespace veko::test {

namespace {

class CCombination : public CObject, public virtual IKeyCombination {
public:
  explicit CCombination(std::initializer_list<int32_t> keys) : keys(keys) {}
  int32_t getCount() override { return static_cast<int32_t>(keys.size()); }
  int32_t getKeyAt(int32_t index) override { return keys[static_cast<size_t>(index)]; }

private:
  std::vector<int32_t> keys;
};

// Owns its callback records as a linked list with the newest at the head. The destructor frees
// them, so the pointer from getCallbacks() is valid only while the trigger lives.
class CTrigger : public CObject, public virtual IKeyTrigger {
public:
  CTrigger(std::vector<P<IKeyCombination>> steps, int64_t timeout) : steps(std::move(steps)), timeout(timeout) {}
  ~CTrigger() override {
    while (callbacks) {
      SKeyTriggerCallback* next = callbacks->next;
      delete callbacks;
      callbacks = next;
    }
  }
  void addCallback(void (*function)(void*, IKeyTrigger*), void* context) override {
    callbacks = new SKeyTriggerCallback{function, context, callbacks};
  }
  void removeCallback(void (*)(void*, IKeyTrigger*), void*) override {}
  bool isEnabled() override { return enabled; }
  int32_t getStepCount() override { return static_cast<int32_t>(steps.size()); }
  P<IKeyCombination> getStep(int32_t index) override { return steps[static_cast<size_t>(index)]; }
  int64_t getTimeout() override { return timeout; }
  SKeyTriggerCallback* getCallbacks() override { return callbacks; }

  bool enabled = true;

private:
  std::vector<P<IKeyCombination>> steps;
  int64_t timeout;
  SKeyTriggerCallback* callbacks = nullptr;
};

// A manager on a clock that the test moves.
class CTestKeyTriggerManager : public CKeyTriggerManager {
public:
  using CKeyTriggerManager::CKeyTriggerManager;
  // In milliseconds. It stands still until a test adds to it, so timeouts do not depend on how
  // fast the test runs.
  int64_t now = 1000000;

protected:
  int64_t currentTimeMillis() override { return now; }
};

// The modifiers are negative and so cannot collide with the character codes used for the letters.
constexpr int32_t Control = -2;
constexpr int32_t Shift = -3;
constexpr int32_t KeyA = 'a';
constexpr int32_t KeyB = 'b';

struct SFired {
  std::vector<std::string> names;
};

struct SContext {
  SFired* fired;
  std::string name;
};

void record(void* context, IKeyTrigger*) {
  auto* c = static_cast<SContext*>(context);
  c->fired->names.push_back(c->name);
}

class KeyTriggerManagerTest : public ::testing::Test {
protected:
  // The callback keeps a raw pointer to its context. Each context is allocated on its own, so that
  // pointer stays valid when the vector grows.
  P<CTrigger> trigger(const char* name, std::vector<P<IKeyCombination>> steps, int64_t timeout = 1000) {
    P<CTrigger> t = makeP<CTrigger>(std::move(steps), timeout);
    contexts.push_back(new SContext{&fired, name});
    t->addCallback(&record, contexts.back());
    manager->addTrigger(t.get());
    return t;
  }
  static P<IKeyCombination> keys(std::initializer_list<int32_t> codes) { return makeP<CCombination>(codes); }
  // The manager goes before the contexts, so it cannot run a callback on a context already
  // deleted.
  void TearDown() override {
    manager = nullptr;
    for (auto* c : contexts) delete c;
  }

  SFired fired;
  std::vector<SContext*> contexts;
  // With false, the keys down are those reported through keyDown and keyUp. The last test passes
  // true and sets the keyboard manager's state instead.
  P<CTestKeyTriggerManager> manager = makeP<CTestKeyTriggerManager>(false);
};

} // namespace

TEST_F(KeyTriggerManagerTest, ChordFiresOnceWhileHeldAndAgainAfterRelease) {
  trigger("ctrl+a", {keys({Control, KeyA})});
  manager->keyDown(Control);
  EXPECT_TRUE(fired.names.empty());
  manager->keyDown(KeyA);
  EXPECT_EQ(fired.names.size(), 1u);
  manager->keyDown(KeyA); // repeat of a key already down
  manager->work();
  EXPECT_EQ(fired.names.size(), 1u);
  manager->keyUp(KeyA);
  manager->keyDown(KeyA);
  EXPECT_EQ(fired.names.size(), 2u);
}

TEST_F(KeyTriggerManagerTest, SequenceFiresWithinTheTimeout) {
  trigger("seq", {keys({Control, KeyA}), keys({Control, KeyB})}, 1000);
  manager->keyDown(Control);
  manager->keyDown(KeyA);
  manager->keyUp(KeyA);
  // 900 ms is inside the timeout of 1000. Control is still down from the first step, so B alone
  // completes the second.
  manager->now += 900;
  manager->keyDown(KeyB);
  EXPECT_EQ(fired.names, std::vector<std::string>{"seq"});
}

TEST_F(KeyTriggerManagerTest, SequenceLapsesAfterALongerPause) {
  trigger("seq", {keys({KeyA}), keys({KeyB})}, 1000);
  manager->keyDown(KeyA);
  manager->keyUp(KeyA);
  // One millisecond past the timeout, with no key held that could keep the first step alive.
  manager->now += 1001;
  manager->work(); // the worker tick resets the step
  manager->keyDown(KeyB);
  EXPECT_TRUE(fired.names.empty());
}

TEST_F(KeyTriggerManagerTest, HoldingThePreviousStepKeepsTheSequenceAlive) {
  trigger("seq", {keys({Control}), keys({Control, KeyB})}, 1000);
  manager->keyDown(Control);
  // Four pauses of 800 ms make 3200 in all, far past the timeout of 1000. The sequence survives
  // because Control, the whole first step, is still down at each tick, so just the last 800 ms
  // count against B.
  for (int i = 0; i < 3; ++i) {
    manager->now += 800;
    manager->work();
  }
  manager->now += 800;
  manager->keyDown(KeyB);
  EXPECT_EQ(fired.names, std::vector<std::string>{"seq"});
}

TEST_F(KeyTriggerManagerTest, KeyUpOfAKeyNotDownStillChecks) {
  trigger("a", {keys({KeyA})});
  manager->keyDown(KeyA);
  manager->reset(); // forgets the down key and clears fired
  // No key counts as down after the reset, so the check made here matches nothing and the count
  // stays at 1. A is then a new press and fires again.
  manager->keyUp(KeyB);
  EXPECT_EQ(fired.names.size(), 1u);
  manager->keyDown(KeyA);
  EXPECT_EQ(fired.names.size(), 2u);
}

TEST_F(KeyTriggerManagerTest, DisablingATriggerResetsItsSequence) {
  P<CTrigger> t = trigger("seq", {keys({KeyA}), keys({KeyB})});
  manager->keyDown(KeyA);
  manager->keyUp(KeyA);
  t->enabled = false;
  // The tick has to run while the trigger is disabled, since that is when the progress made by A
  // is dropped. The clock has not moved, so the timeout cannot be what stops B.
  manager->work();
  t->enabled = true;
  manager->keyDown(KeyB);
  EXPECT_TRUE(fired.names.empty());
}

TEST_F(KeyTriggerManagerTest, TriggersCompletingTogetherRunNewestFirst) {
  trigger("first", {keys({Shift})});
  trigger("second", {keys({Shift})});
  manager->keyDown(Shift);
  EXPECT_EQ(fired.names, (std::vector<std::string>{"second", "first"}));
}

TEST_F(KeyTriggerManagerTest, RemovedTriggerNoLongerFires) {
  P<CTrigger> t = trigger("a", {keys({KeyA})});
  manager->removeTrigger(t.get());
  // Just the local reference is left, which shows that removal gave up the manager's own.
  EXPECT_EQ(t->getRefCount(), 1);
  manager->keyDown(KeyA);
  EXPECT_TRUE(fired.names.empty());
}

TEST_F(KeyTriggerManagerTest, KeyboardStateCanStandForTheOwnList) {
  // The manager must be replaced before trigger() is called, because that registers with whichever
  // manager is current.
  manager = makeP<CTestKeyTriggerManager>(true);
  trigger("shift", {keys({Shift})});
  auto* keyboard = checkedCastTo<win32::IWin32KeyboardManager>(getKeyboardManager().get());
  // 16 is the Win32 virtual key code for Shift. No keyDown is sent, so work() has to find the key
  // by itself.
  keyboard->setVirtualKeyState(16, true);
  manager->work();
  // This state lives outside the fixture, so the key is let go again before the checks.
  keyboard->setVirtualKeyState(16, false);
  EXPECT_EQ(fired.names, std::vector<std::string>{"shift"});
  EXPECT_EQ(manager->getInterval(), 50);
}

} // namespace veko::test
