#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>

#include "veko/base/CObject.h"

namespace veko {

class IMutex;
class IMutexFactory;

// The per-accessor key of a singleton. Its address is the key; its fields
// cache the cell for the lock-free path of later calls.
struct SingletonKeySlot {
  std::atomic<void*> cell{nullptr};
  std::atomic<uint64_t> generation{0};
};

// The process-wide registry of singletons: each is made on the first call
// of its accessor, from any thread, and released newest first. A cell that
// an accessor handed out stays valid memory; while other threads that use
// singletons run, releaseAll empties the registry but keeps the released
// objects until a later pass runs alone, so no thread reads freed memory.
class CGlobalObjFactory : public CObject {
public:
  using SingletonKey = SingletonKeySlot*;
  template <class T>
  using Creator = P<T>& (*)(P<T>&);

  class IPtrHolder {
  public:
    virtual ~IPtrHolder() = default;
    virtual void deleteThis() { delete this; }
    virtual void* getPtr() = 0;
    // Drops the registry's reference; the cell itself stays valid.
    virtual void releaseObject() = 0;
  };

  template <class T>
  class CPtrHolderImpl final : public IPtrHolder {
  public:
    explicit CPtrHolderImpl(const P<T>& object) : cell(new P<T>(object)) {}
    ~CPtrHolderImpl() override { delete cell; }
    void* getPtr() override { return cell; }
    void releaseObject() override {
      // Detached first: a destructor that asks for it again finds an empty cell.
      P<T> object(std::move(*cell));
    }

  private:
    P<T>* cell;
  };

  CGlobalObjFactory();
  ~CGlobalObjFactory() override;

  static P<CGlobalObjFactory>& getGlobal();

  // The cell registered under the key, made through the creator on a miss.
  template <class T>
  P<T>* getInstance(SingletonKey key, Creator<T> creator) {
    return static_cast<P<T>*>(getHolderPtr(key, &makeHolder<T>, reinterpret_cast<void (*)()>(creator)));
  }

  // What every accessor does: serve the cached cell, else register.
  template <class T>
  static P<T>& getSingleton(SingletonKey key, Creator<T> creator) {
    if (void* cached = cachedCell(key)) return *static_cast<P<T>*>(cached);
    P<CGlobalObjFactory> factory = getGlobal();
    return *factory->getInstance<T>(key, creator);
  }

  void releaseAll();

  size_t getSingletonCount();

private:
  using HolderMaker = IPtrHolder* (*)(void (*creator)());

  template <class T>
  static IPtrHolder* makeHolder(void (*creator)()) {
    P<T> object;
    reinterpret_cast<Creator<T>>(creator)(object);
    if (!object) return nullptr;
    return new CPtrHolderImpl<T>(object);
  }

  static void* cachedCell(SingletonKey key) noexcept;
  void* getHolderPtr(SingletonKey key, HolderMaker make, void (*creator)());

  std::map<SingletonKey, IPtrHolder*> holders;
  std::deque<std::pair<SingletonKey, IPtrHolder*>> creationOrder;
  // Cells of released singletons: a thread may still hold the reference an
  // accessor gave it, so their memory lives as long as the registry.
  std::deque<IPtrHolder*> retired;
  // Released while other threads ran: their objects are dropped later.
  std::deque<IPtrHolder*> deferred;
  P<IMutexFactory> mutexFactory;
  P<IMutex> creationMutex;
  P<IMutex> lookupMutex;
};

// The mutex held while a singleton is created; made on first use.
P<IMutex>& getFactoryCreationMutex();

} // namespace veko
