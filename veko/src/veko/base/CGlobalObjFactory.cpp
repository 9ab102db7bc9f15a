#include "veko/base/CGlobalObjFactory.h"

#include "veko/errors/CException.h"
#include "veko/sync/IMutex.h"
#include "veko/win32/CMutexFactory.h"

namespace veko {

namespace {

// Bumped by releaseAll: cached cells of an older generation are stale.
std::atomic<uint64_t> generation{1};

// 0 not made, 1 made, 2 torn down at process exit. A plain atomic without
// destructor, so it can be read from other static destructors.
std::atomic<int> registryState{0};

struct SGlobalHolder {
  P<CGlobalObjFactory> factory;
  SGlobalHolder() : factory(new CGlobalObjFactory(), adoptRef) { registryState.store(1); }
  ~SGlobalHolder() {
    registryState.store(2);
    factory.reset();
  }
};

} // namespace

CGlobalObjFactory::CGlobalObjFactory()
    : mutexFactory(createMutexFactory()), creationMutex(mutexFactory->createMutex()),
      lookupMutex(mutexFactory->createMutex()) {}

CGlobalObjFactory::~CGlobalObjFactory() {
  releaseAll();
}

P<CGlobalObjFactory>& CGlobalObjFactory::getGlobal() {
  if (registryState.load(std::memory_order_acquire) == 2) {
    // Called from a static destructor after the registry was torn down: serve
    // from a registry that lives to the very end instead of hanging.
    static P<CGlobalObjFactory>* late = new P<CGlobalObjFactory>(new CGlobalObjFactory(), adoptRef);
    return *late;
  }
  static SGlobalHolder holder;
  return holder.factory;
}

void* CGlobalObjFactory::cachedCell(SingletonKey key) noexcept {
  if (key->generation.load(std::memory_order_acquire) != generation.load(std::memory_order_acquire)) return nullptr;
  return key->cell.load(std::memory_order_acquire);
}

void* CGlobalObjFactory::getHolderPtr(SingletonKey key, HolderMaker make, void (*creator)()) {
  {
    CMutexLock lookup(lookupMutex);
    auto it = holders.find(key);
    if (it != holders.end()) return it->second->getPtr();
  }
  CMutexLock creation(creationMutex);
  IPtrHolder* holder = nullptr;
  {
    CMutexLock lookup(lookupMutex);
    auto it = holders.find(key);
    if (it != holders.end()) holder = it->second;
  }
  if (!holder) {
    uint64_t gen = generation.load(std::memory_order_acquire);
    holder = make(creator);
    if (!holder) throw CError(String::fromLatin1("A singleton creator delivered no object."));
    CMutexLock lookup(lookupMutex);
    creationOrder.emplace_back(key, holder);
    holders[key] = holder;
    key->cell.store(holder->getPtr(), std::memory_order_release);
    key->generation.store(gen, std::memory_order_release);
  }
  return holder->getPtr();
}

void CGlobalObjFactory::releaseAll() {
  // Each key leaves the map with its holder, so a destructor that asks for a
  // singleton released earlier in this pass gets a new one, never a dangling
  // cell; singletons made during the pass are released by it too.
  for (;;) {
    IPtrHolder* holder = nullptr;
    {
      CMutexLock lookup(lookupMutex);
      if (creationOrder.empty()) break;
      auto [key, h] = creationOrder.back();
      creationOrder.pop_back();
      holders.erase(key);
      holder = h;
      generation.fetch_add(1, std::memory_order_acq_rel);
    }
    holder->deleteThis();
  }
}

size_t CGlobalObjFactory::getSingletonCount() {
  CMutexLock lookup(lookupMutex);
  return holders.size();
}

P<IMutex>& getFactoryCreationMutex() {
  static P<IMutex>* mutex = new P<IMutex>(createMutex());
  return *mutex;
}

} // namespace veko
