#include "veko/base/CGlobalObjFactory.h"
#include "veko/sync/IMutex.h"
#include "veko/sync/ISignal.h"
#include "veko/win32/CMutexFactory.h"
#include "veko/win32/CSignalFactory.h"

namespace veko {

P<IMutexFactory>& getMutexFactory() {
  // Never torn down: mutexes are needed by objects released during exit.
  static P<IMutexFactory>* factory = new P<IMutexFactory>(createMutexFactory());
  return *factory;
}

P<IMutex> createMutex() {
  return getMutexFactory()->createMutex();
}

static P<ISignalFactory>& makeSignalFactory(P<ISignalFactory>& out) {
  out = P<ISignalFactory>(new win32::CSignalFactory(), adoptRef);
  return out;
}

P<ISignalFactory> getSignalFactory() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<ISignalFactory>(&key, &makeSignalFactory);
}

P<ISignal> createSignal() {
  return getSignalFactory()->createSignal();
}

} // namespace veko
