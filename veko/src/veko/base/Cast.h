#pragma once

#include <typeinfo>

#include "veko/base/IBase.h"

namespace veko {

[[noreturn]] void throwCastError(IBase* object, const std::type_info& target);

// The aggregation-aware cast: null for a null object, for an object that
// refuses T, or for one that offers T nowhere in its inner object or parts.
template <class T>
T* castTo(IBase* object, bool followInner = true) noexcept {
  if (!object) return nullptr;
  IBase* inner = nullptr;
  SCastPart* parts = nullptr;
  if (!object->getCastDelegates(typeid(T), inner, parts)) return nullptr;
  if (inner && followInner) return castTo<T>(inner, true);
  if (T* direct = dynamic_cast<T*>(object)) return direct;
  for (SCastPart* part = parts; part; part = part->next) {
    if (T* r = castTo<T>(part->object, false)) return r;
  }
  return nullptr;
}

// The cast that must succeed: throws CCastError for a non-null object that
// is not a T; a null object gives null.
template <class T>
T* checkedCastTo(IBase* object) {
  T* r = castTo<T>(object, true);
  if (!r && object) throwCastError(object, typeid(T));
  return r;
}

} // namespace veko
