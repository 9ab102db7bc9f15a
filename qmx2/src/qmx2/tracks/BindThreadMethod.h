#pragma once

#include "veko/base/Cast.h"
#include "veko/threads/IThread.h"

namespace qmx2::common {

// The start record of a worker thread that runs method on object. With
// keepReference the thread holds the object alive while it runs; without,
// the owner must outlive the thread (it joins it before it goes).
template <class T>
veko::SThreadStart bindThreadMethod(T* object, void (T::*method)(), bool keepReference) {
  veko::SThreadStart start;
  start.owner = object ? veko::castTo<veko::IBase>(object) : nullptr;
  start.ownsOwner = keepReference;
  start.method = [object, method] { (object->*method)(); };
  return start;
}

} // namespace qmx2::common
