#pragma once

#include "veko/base/Cast.h"
#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/capi/IInstanceWrapper.h"

namespace veko {

// An object handle: one strong reference to the object.
class CInstanceWrapper : public IInstanceWrapper {
public:
  explicit CInstanceWrapper(IBase* object);
  ~CInstanceWrapper() override;
  IBase* getObject() const { return object.get(); }

  // The object handle at this address, or null (a null, stale, foreign or
  // text handle).
  static CInstanceWrapper* find(const void* handle);

  // The wrapped object as T, counted; null for anything but a live object
  // handle of an object of that kind. Never throws.
  template <class T>
  static P<T> access(const void* handle) noexcept {
    CInstanceWrapper* wrapper = find(handle);
    if (!wrapper) return nullptr;
    return P<T>(castTo<T>(wrapper->getObject(), true));
  }

private:
  P<IBase> object;
};

} // namespace veko
