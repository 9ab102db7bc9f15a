#include "veko/base/CGlobalObjFactory.h"

#include "veko/errors/CException.h"
#include "veko/sync/IMutex.h"
#include "veko/threads/CThreadStopList.h"
#include "veko/win32/CMutexFactory.h"
#include "veko/win32/ProcessBarrier.h"
#include "veko/win32/singletons/Creators.h"

#include <pthread.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <type_traits>

namespace veko {

namespace {

// Read guards are what every accessor call pays, so a guard is two plain
// stores to the calling thread's own slot. A writer makes them visible with
// the process-wide barrier, which runs a full barrier on every thread of the
// process, as user-space read-copy-update does; without it readers fence.
// A slot holds the phase its guard began in (top bit) and the nesting depth.
// A writer flips the phase and waits for the guards of the old one, twice,
// so a reader that read the phase long before is still waited for.
constexpr uint32_t PhaseBit = 0x80000000u;
constexpr unsigned ReaderSlots = 256;
struct alignas(64) SReaderSlot {
  std::atomic<uint32_t> state{0};
  std::atomic<bool> taken{false};
};
SReaderSlot readerSlots[ReaderSlots];
// Threads beyond the slots count themselves here, one counter per phase.
alignas(64) std::atomic<uint32_t> sharedReaders[2];
std::atomic<uint32_t> readerPhase{0};
std::atomic<bool> readersFence{true};

// Chooses, once, how readers and writers meet.
void chooseBarrier() {
  static const bool chosen = [] {
    readersFence.store(!win32::readyProcessBarrier(), std::memory_order_seq_cst);
    return true;
  }();
  (void)chosen;
}

// The slot of the calling thread, through a pthread key: thread_local storage
// in every library that carries the base library pushed dlopen'd libraries
// into dynamic TLS, where LeakSanitizer's exit scan crashes. The slots are
// static, so a library that is unloaded leaves nothing on the heap.
pthread_key_t readerKey() {
  static const pthread_key_t key = [] {
    pthread_key_t made;
    if (pthread_key_create(&made, [](void* slot) {
          // A thread that ends holds no guard; its slot is free for another.
          static_cast<SReaderSlot*>(slot)->taken.store(false, std::memory_order_release);
        }) != 0)
      std::abort();
    return made;
  }();
  return key;
}

SReaderSlot* takeReaderSlot() {
  chooseBarrier();
  for (SReaderSlot& slot : readerSlots) {
    bool free = false;
    if (slot.taken.load(std::memory_order_relaxed) ||
        !slot.taken.compare_exchange_strong(free, true, std::memory_order_acquire))
      continue;
    ::pthread_setspecific(readerKey(), &slot);
    return &slot;
  }
  return nullptr;
}

SReaderSlot* readerSlot() {
  if (void* slot = ::pthread_getspecific(readerKey())) return static_cast<SReaderSlot*>(slot);
  return takeReaderSlot();
}

// Writers wait one at a time. Made at compile time and never destroyed:
// the first wait may come during exit or while a library is unloaded.
std::mutex writerLock;
static_assert(std::is_trivially_destructible_v<std::mutex>);

// Takes a holder's cell off the lock-free path; true when it was on it. A
// later registry may have cached its own cell under the same key.
bool withdrawCell(SingletonKeySlot* key, void* cell) {
  return key->cell.compare_exchange_strong(cell, nullptr, std::memory_order_seq_cst);
}

// The registry's own mutex factory: it needs mutexes before it can hold
// anything, so the factory is none of its singletons.
P<IMutexFactory> ownMutexFactory() {
  P<IMutexFactory> factory;
  return win32::createMutexFactorySingleton(factory);
}

// 0 not made, 1 made, 2 torn down at process exit. A plain atomic without
// destructor, so it can be read from other static destructors.
std::atomic<int> registryState{0};

struct SGlobalHolder {
  P<CGlobalObjFactory> factory;
  SGlobalHolder() {
    // The registry is made under the process-wide creation mutex.
    P<IMutex> creation = getFactoryCreationMutex();
    CMutexLock lock(creation);
    factory = P<CGlobalObjFactory>(new CGlobalObjFactory(), adoptRef);
    registryState.store(1);
  }
  ~SGlobalHolder() {
    // The library's own threads end while everything they use still exists.
    CThreadStopList::stopAll();
    registryState.store(2, std::memory_order_seq_cst);
    // A lookup that found the registry alive has taken its reference.
    CSingletonReadGuard::waitForReaders();
    factory.reset();
  }
};

} // namespace

CSingletonReadGuard::CSingletonReadGuard() noexcept : slot(readerSlot()) {
  if (!slot) {
    previous = readerPhase.load(std::memory_order_seq_cst) & 1;
    sharedReaders[previous].fetch_add(1, std::memory_order_seq_cst);
    return;
  }
  auto* own = static_cast<SReaderSlot*>(slot);
  previous = own->state.load(std::memory_order_relaxed);
  // A nested guard keeps the phase of the outer one.
  uint32_t entered = previous != 0 ? previous + 1
                                   : (readerPhase.load(std::memory_order_relaxed) != 0 ? PhaseBit : 0) | 1;
  // Release costs nothing here and lets a writer that sees this guard see
  // what the earlier ones read.
  own->state.store(entered, std::memory_order_release);
  if (readersFence.load(std::memory_order_relaxed)) {
    std::atomic_thread_fence(std::memory_order_seq_cst);
  } else {
    std::atomic_signal_fence(std::memory_order_seq_cst);
  }
}

CSingletonReadGuard::~CSingletonReadGuard() {
  if (!slot) {
    sharedReaders[previous].fetch_sub(1, std::memory_order_release);
    return;
  }
  static_cast<SReaderSlot*>(slot)->state.store(previous, std::memory_order_release);
}

void CSingletonReadGuard::waitForReaders() noexcept {
  chooseBarrier();
  std::lock_guard<std::mutex> lock(writerLock);
  // Every guard begun before now is seen in its slot; every later one sees
  // what the caller withdrew.
  if (readersFence.load(std::memory_order_relaxed) || !win32::runProcessBarrier())
    std::atomic_thread_fence(std::memory_order_seq_cst);
  for (int pass = 0; pass < 2; ++pass) {
    uint32_t old = readerPhase.load(std::memory_order_relaxed);
    readerPhase.store(old ^ 1, std::memory_order_seq_cst);
    uint32_t oldBit = old != 0 ? PhaseBit : 0;
    // A guard lasts a few instructions, so the wait is short.
    for (SReaderSlot& slot : readerSlots) {
      for (;;) {
        uint32_t state = slot.state.load(std::memory_order_acquire);
        if ((state & ~PhaseBit) == 0 || (state & PhaseBit) != oldBit) break;
        std::this_thread::yield();
      }
    }
    while (sharedReaders[old].load(std::memory_order_acquire) != 0) std::this_thread::yield();
  }
}

CGlobalObjFactory::CGlobalObjFactory()
    : mutexFactory(ownMutexFactory()), creationMutex(mutexFactory->createMutex()),
      lookupMutex(mutexFactory->createMutex()) {}

CGlobalObjFactory::~CGlobalObjFactory() { releaseAll(); }

P<CGlobalObjFactory>& CGlobalObjFactory::getGlobal() {
  if (registryState.load(std::memory_order_seq_cst) == 2) {
    // Called from a static destructor after the registry was torn down: serve
    // from a registry that lives to the very end instead of hanging.
    static P<CGlobalObjFactory>* late = new P<CGlobalObjFactory>(new CGlobalObjFactory(), adoptRef);
    return *late;
  }
  static SGlobalHolder holder;
  return holder.factory;
}

P<CGlobalObjFactory> CGlobalObjFactory::getShared() {
  CSingletonReadGuard guard;
  return getGlobal();
}

void* CGlobalObjFactory::getHolderPtr(SingletonKey key, HolderMaker make, void (*creator)(), CellCopier copy,
                                      void* out) {
  auto serve = [&](IPtrHolder* holder) {
    void* cell = holder->getPtr();
    if (copy) copy(cell, out);
    return cell;
  };
  {
    CMutexLock lookup(lookupMutex);
    auto it = holders.find(key);
    if (it != holders.end()) return serve(it->second);
  }
  CMutexLock creation(creationMutex);
  {
    CMutexLock lookup(lookupMutex);
    auto it = holders.find(key);
    if (it != holders.end()) return serve(it->second);
  }
  IPtrHolder* holder = make(creator);
  if (!holder) throw CError(String::fromLatin1("A singleton creator delivered no object."));
  CMutexLock lookup(lookupMutex);
  creationOrder.emplace_back(key, holder);
  holders[key] = holder;
  key->cell.store(holder->getPtr(), std::memory_order_seq_cst);
  return serve(holder);
}

void CGlobalObjFactory::releaseAll() {
  // Lookups go through the lock from here on; one wait covers every cell.
  bool withdrawn = false;
  {
    CMutexLock lookup(lookupMutex);
    for (const auto& [key, holder] : creationOrder) withdrawn |= withdrawCell(key, holder->getPtr());
  }
  if (withdrawn) CSingletonReadGuard::waitForReaders();
  // Each key leaves the map with its holder, so a destructor that asks for a
  // singleton released earlier in this pass gets a new one, never a dangling
  // cell; singletons made during the pass are released by it too.
  for (;;) {
    IPtrHolder* holder = nullptr;
    bool cached = false;
    {
      CMutexLock lookup(lookupMutex);
      if (creationOrder.empty()) break;
      SingletonKey key = creationOrder.back().first;
      holder = creationOrder.back().second;
      creationOrder.pop_back();
      holders.erase(key);
      cached = withdrawCell(key, holder->getPtr());
    }
    // Whoever copied the cell before it was withdrawn holds a reference now;
    // the registry's own goes with the holder.
    if (cached) CSingletonReadGuard::waitForReaders();
    holder->deleteThis();
  }
}

bool CGlobalObjFactory::replaceCellWith(const void* current, void (*assign)(void* cell, void* context),
                                        void* context) {
  if (!current) return false;
  SingletonKey key = nullptr;
  IPtrHolder* holder = nullptr;
  {
    CMutexLock lookup(lookupMutex);
    for (const auto& [k, h] : holders) {
      if (!h->holds(current)) continue;
      key = k;
      holder = h;
      break;
    }
    if (!holder) return false;
    withdrawCell(key, holder->getPtr());
  }
  // No copy of the lock-free path is under way when the cell changes.
  CSingletonReadGuard::waitForReaders();
  CMutexLock lookup(lookupMutex);
  // Still registered: releaseAll frees holders only after taking them out.
  if (holders.count(key) == 0 || holders[key] != holder) return false;
  assign(holder->getPtr(), context);
  key->cell.store(holder->getPtr(), std::memory_order_seq_cst);
  return true;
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
