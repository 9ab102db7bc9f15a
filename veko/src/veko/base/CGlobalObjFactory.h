#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <type_traits>

#include "veko/base/CObject.h"

namespace veko {

class IMutex;
class IMutexFactory;

// The per-accessor key of a singleton. Its address is the key; it caches the
// current cell for the lock-free path of later calls.
struct SingletonKeySlot {
  std::atomic<void*> cell{nullptr};
};

// Held while the calling thread copies a strong pointer out of a cached
// cell. A released singleton's cell is withdrawn first and its object
// released only once every copy begun before is complete, so a copy always
// counts a live object.
class CSingletonReadGuard {
public:
  CSingletonReadGuard() noexcept;
  ~CSingletonReadGuard();
  CSingletonReadGuard(const CSingletonReadGuard&) = delete;
  CSingletonReadGuard& operator=(const CSingletonReadGuard&) = delete;

  // Returns once every guard that was held when it was called has ended.
  static void waitForReaders() noexcept;

private:
  void* slot;
  uint32_t previous;
};

// The process-wide registry of singletons: each is made on the first call
// of its accessor, from any thread, and released newest first. Accessors
// hand out counted references, so a singleton that releaseAll drops lives
// on until the last caller holding it lets go.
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
    // True when the cell holds this very object.
    virtual bool holds(const void* object) = 0;
  };

  template <class T>
  class CPtrHolderImpl final : public IPtrHolder {
  public:
    explicit CPtrHolderImpl(const P<T>& object) : cell(new P<T>(object)) {}
    ~CPtrHolderImpl() override { delete cell; }
    void* getPtr() override { return cell; }
    bool holds(const void* object) override { return static_cast<const void*>(cell->get()) == object; }

  private:
    P<T>* cell;
  };

  CGlobalObjFactory();
  ~CGlobalObjFactory() override;

  static P<CGlobalObjFactory>& getGlobal();

  // The cell registered under the key, made through the creator on a miss.
  // It stays valid until releaseAll; a caller that may race with releaseAll
  // takes a counted reference through getSingleton instead.
  template <class T>
  P<T>* getInstance(SingletonKey key, Creator<T> creator) {
    return static_cast<P<T>*>(
        getHolderPtr(key, &makeHolder<T>, reinterpret_cast<void (*)()>(creator), nullptr, nullptr));
  }

  // What every accessor does: a reference counted from the cached cell,
  // else from the registry, registering on a miss.
  template <class T>
  static P<T> getSingleton(SingletonKey key, Creator<T> creator) {
    {
      CSingletonReadGuard guard;
      if (void* cell = key->cell.load(std::memory_order_seq_cst)) return *static_cast<P<T>*>(cell);
    }
    P<T> result;
    getShared()->getHolderPtr(key, &makeHolder<T>, reinterpret_cast<void (*)()>(creator), &copyCell<T>, &result);
    return result;
  }

  void releaseAll();

  size_t getSingletonCount();

  // Puts another object in the place of a registered singleton, which an
  // accessor handed out as current (the cover editor's skin manager when
  // its skin folder changes; tests put stand-ins in a service's place this
  // way). False when current is not registered.
  template <class T>
  bool replaceSingleton(const P<T>& current, const std::type_identity_t<P<T>>& replacement) {
    P<T> old;
    return replaceCell(current.get(), [&](void* cell) {
      old = std::move(*static_cast<P<T>*>(cell));
      *static_cast<P<T>*>(cell) = replacement;
    });
  }

private:
  using HolderMaker = IPtrHolder* (*)(void (*creator)());
  using CellCopier = void (*)(void* cell, void* out);

  template <class T>
  static IPtrHolder* makeHolder(void (*creator)()) {
    P<T> object;
    reinterpret_cast<Creator<T>>(creator)(object);
    if (!object) return nullptr;
    return new CPtrHolderImpl<T>(object);
  }
  template <class T>
  static void copyCell(void* cell, void* out) {
    *static_cast<P<T>*>(out) = *static_cast<P<T>*>(cell);
  }

  template <class F>
  bool replaceCell(const void* current, F&& assign) {
    return replaceCellWith(current, [](void* cell, void* context) { (*static_cast<F*>(context))(cell); }, &assign);
  }
  bool replaceCellWith(const void* current, void (*assign)(void* cell, void* context), void* context);

  // A counted reference to the registry, safe against its tear-down.
  static P<CGlobalObjFactory> getShared();
  // With a copier, the cell is copied into out before the lookup lock is
  // left, so releaseAll cannot release it in between.
  void* getHolderPtr(SingletonKey key, HolderMaker make, void (*creator)(), CellCopier copy, void* out);

  std::map<SingletonKey, IPtrHolder*> holders;
  std::deque<std::pair<SingletonKey, IPtrHolder*>> creationOrder;
  P<IMutexFactory> mutexFactory;
  P<IMutex> creationMutex;
  P<IMutex> lookupMutex;
};

// The mutex held while the registry itself is made; made on first use
// (every thread start makes sure it exists).
P<IMutex>& getFactoryCreationMutex();

} // namespace veko
