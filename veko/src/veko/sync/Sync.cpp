/*
 * Creates the process-wide mutex and signal factories on first use and makes new mutexes and
 * signals through them; the mutex factory lives in a function-local static, the signal factory
 * comes from the singleton registry.
 */
#include "veko/base/CGlobalObjFactory.h"
#include "veko/sync/IMutex.h"
#include "veko/sync/ISignal.h"
#include "veko/win32/CMutexFactory.h"
#include "veko/win32/CSignalFactory.h"
#include "veko/win32/singletons/Creators.h"

namespace veko {

// The static's initialiser runs once even when several threads make the first call together.
P<IMutexFactory>& getMutexFactory() {
  // Never torn down: mutexes are needed by objects released during exit.
  static P<IMutexFactory>* factory = [] {
    auto* made = new P<IMutexFactory>();
    win32::createMutexFactorySingleton(*made);
    return made;
  }();
  return *factory;
}

P<IMutex> createMutex() {
  return getMutexFactory()->createMutex();
}

P<ISignalFactory>& win32::createSignalFactorySingleton(P<ISignalFactory>& out) {
  return createSingletonFrom(out, &win32::createCSignalFactory);
}

P<ISignalFactory> getSignalFactory() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<ISignalFactory>(&key, &win32::createSignalFactorySingleton);
}

P<ISignal> createSignal() {
  return getSignalFactory()->createSignal();
}

} // namespace veko
