#include "veko/base/CGlobalObjFactory.h"

#include "veko/errors/CException.h"
#include "veko/sync/IMutex.h"
#include "veko/threads/CThreadStopList.h"
#include "veko/win32/CMutexFactory.h"

#include <pthread.h>

#include <cstdint>
#include <mutex>
#include <thread>
#include <type_traits>

namespace veko {

namespace {

// Readers count themselves in one of two banks, each split into stripes so
// that threads on different cores rarely share a counter. A writer sends new
// readers to the other bank and waits for the old one to drain, twice, as in
// sleepable read-copy-update: a reader that read the bank number long before
// still ends up waited for.
constexpr unsigned ReaderStripes = 16;
struct alignas(64) SReaderCount {
  std::atomic<uint32_t> value{0};
};
SReaderCount readerCounts[2][ReaderStripes];
std::atomic<uint32_t> readerBank{0};

unsigned readerStripe() noexcept {
  auto self = static_cast<uint64_t>(::pthread_self());
  return static_cast<unsigned>((self * 0x9E3779B97F4A7C15ull) >> 60) % ReaderStripes;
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

// 0 not made, 1 made, 2 torn down at process exit. A plain atomic without
// destructor, so it can be read from other static destructors.
std::atomic<int> registryState{0};

struct SGlobalHolder {
  P<CGlobalObjFactory> factory;
  SGlobalHolder() : factory(new CGlobalObjFactory(), adoptRef) { registryState.store(1); }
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

CSingletonReadGuard::CSingletonReadGuard() noexcept {
  uint32_t bank = readerBank.load(std::memory_order_seq_cst) & 1;
  counter = &readerCounts[bank][readerStripe()].value;
  counter->fetch_add(1, std::memory_order_seq_cst);
}

CSingletonReadGuard::~CSingletonReadGuard() { counter->fetch_sub(1, std::memory_order_release); }

void CSingletonReadGuard::waitForReaders() noexcept {
  std::lock_guard<std::mutex> lock(writerLock);
  for (int pass = 0; pass < 2; ++pass) {
    uint32_t old = readerBank.load(std::memory_order_relaxed) & 1;
    readerBank.store(old ^ 1, std::memory_order_seq_cst);
    // A guard lasts a few instructions, so the wait is short.
    for (SReaderCount& count : readerCounts[old])
      while (count.value.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
  }
}

CGlobalObjFactory::CGlobalObjFactory()
    : mutexFactory(createMutexFactory()), creationMutex(mutexFactory->createMutex()),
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
