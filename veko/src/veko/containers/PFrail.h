#pragma once

#include <type_traits>
#include <utility>

#include "veko/base/IBase.h"

namespace veko {

// An {object, owned} entry of a listener list. It counts a reference only
// while it is owned; an unowned entry merely points at its object, whose
// owner removes it before the object dies. A default entry is {null, owned}.
template <class T>
class PFrail {
public:
  PFrail() noexcept = default;
  // An owned entry takes a reference of its own.
  PFrail(T* object, bool owned) noexcept : object(object), owned(owned) { retain(); }
  PFrail(const PFrail& o) noexcept : object(o.object), owned(o.owned) { retain(); }
  PFrail(PFrail&& o) noexcept : object(o.object), owned(o.owned) { o.object = nullptr; }
  ~PFrail() { giveUp(); }

  PFrail& operator=(const PFrail& o) noexcept {
    if (this != &o) {
      PFrail copy(o);
      swap(copy);
    }
    return *this;
  }
  PFrail& operator=(PFrail&& o) noexcept {
    if (this != &o) {
      giveUp();
      object = o.object;
      owned = o.owned;
      o.object = nullptr;
    }
    return *this;
  }

  // Leaves the entry {null, owned as it was}, releasing an owned object.
  void reset() noexcept {
    T* old = object;
    bool wasOwned = owned;
    object = nullptr;
    if (old && wasOwned) mutableObject(old)->release();
  }

  T* get() const noexcept { return object; }
  T* operator->() const noexcept { return object; }
  bool isOwned() const noexcept { return owned; }
  explicit operator bool() const noexcept { return object != nullptr; }
  bool operator!() const noexcept { return object == nullptr; }
  // Entries compare by their object alone.
  bool operator==(const PFrail& o) const noexcept { return object == o.object; }

  void swap(PFrail& o) noexcept {
    std::swap(object, o.object);
    std::swap(owned, o.owned);
  }

private:
  static std::remove_const_t<T>* mutableObject(T* p) noexcept { return const_cast<std::remove_const_t<T>*>(p); }
  void retain() noexcept {
    if (object && owned) mutableObject(object)->addRef();
  }
  void giveUp() noexcept { reset(); }

  T* object = nullptr;
  bool owned = true;
};

} // namespace veko
