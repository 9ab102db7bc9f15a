#include "veko/base/CGlobalObjFactory.h"

#include "veko/errors/CException.h"
#include "veko/sync/IMutex.h"
#include "veko/win32/CMutexFactory.h"

#include <pthread.h>

#include <cstdint>
#include <cstdlib>

namespace veko {

namespace {

// Bumped by releaseAll: cached cells of an older generation are stale.
std::atomic<uint64_t> generation{1};

// 0 not made, 1 made, 2 torn down at process exit. A plain atomic without
// destructor, so it can be read from other static destructors.
std::atomic<int> registryState{0};

// Threads that have used a singleton and not yet ended. Another such thread
// may be between reading a cell and taking its own reference, so releaseAll
// drops a registry reference only while its own thread is the only one;
// otherwise the released cells keep their objects until a pass that is.
std::atomic<int> userThreads{0};
// A thread's state lives in a pthread key, not in thread_local storage:
// each thread_local of the base library grows the TLS block of every library
// that carries it, and past glibc's static surplus a dlopen'd library gets
// dynamic TLS, on which LeakSanitizer's exit scan crashes.
// Values: null not counted, 1 counted, 2 ended.
pthread_key_t userKey() {
  static const pthread_key_t key = [] {
    pthread_key_t made;
    if (pthread_key_create(&made, [](void* value) {
          if (reinterpret_cast<intptr_t>(value) != 1) return;
          userThreads.fetch_sub(1, std::memory_order_seq_cst);
          // Stays "ended" for destructors that run after this one.
          pthread_setspecific(userKey(), reinterpret_cast<void*>(2));
        }) != 0)
      std::abort();
    return made;
  }();
  return key;
}

int userState() { return int(reinterpret_cast<intptr_t>(pthread_getspecific(userKey()))); }

void countUserThread() {
  if (userState() != 0) return;
  userThreads.fetch_add(1, std::memory_order_seq_cst);
  pthread_setspecific(userKey(), reinterpret_cast<void*>(1));
}

// Counted before a cell is read and checked after the generation moved on:
// a thread that is not seen here reads the new generation and misses.
bool aloneInProcess() {
  return userThreads.load(std::memory_order_seq_cst) - (userState() == 1 ? 1 : 0) <= 0;
}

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
  if (!aloneInProcess()) {
    // Threads still run at the end of the process: what they may still use
    // stays, reachable, instead of being freed under them.
    static auto* kept = new std::deque<IPtrHolder*>();
    kept->insert(kept->end(), retired.begin(), retired.end());
    return;
  }
  for (IPtrHolder* holder : retired) holder->deleteThis();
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
  if (userState() == 0) countUserThread();
  if (key->generation.load(std::memory_order_acquire) != generation.load(std::memory_order_seq_cst)) return nullptr;
  return key->cell.load(std::memory_order_acquire);
}

void* CGlobalObjFactory::getHolderPtr(SingletonKey key, HolderMaker make, void (*creator)()) {
  countUserThread();
  {
    CMutexLock lookup(lookupMutex);
    auto it = holders.find(key);
    if (it != holders.end()) return it->second->getPtr();
  }
  CMutexLock creation(creationMutex);
  {
    CMutexLock lookup(lookupMutex);
    auto it = holders.find(key);
    if (it != holders.end()) return it->second->getPtr();
  }
  uint64_t gen = generation.load(std::memory_order_acquire);
  IPtrHolder* holder = make(creator);
  if (!holder) throw CError(String::fromLatin1("A singleton creator delivered no object."));
  CMutexLock lookup(lookupMutex);
  creationOrder.emplace_back(key, holder);
  holders[key] = holder;
  key->cell.store(holder->getPtr(), std::memory_order_release);
  key->generation.store(gen, std::memory_order_release);
  return holder->getPtr();
}

void CGlobalObjFactory::releaseAll() {
  countUserThread();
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
      retired.push_back(h);
      generation.fetch_add(1, std::memory_order_seq_cst);
    }
    if (aloneInProcess()) {
      holder->releaseObject();
    } else {
      CMutexLock lookup(lookupMutex);
      deferred.push_back(holder);
    }
  }
  // Cells that an earlier pass kept while other threads ran, newest first.
  while (aloneInProcess()) {
    IPtrHolder* holder = nullptr;
    {
      CMutexLock lookup(lookupMutex);
      if (deferred.empty()) break;
      holder = deferred.front();
      deferred.pop_front();
    }
    holder->releaseObject();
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
