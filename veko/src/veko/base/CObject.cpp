#include "veko/base/CObject.h"

#include "veko/base/TypeName.h"
#include "veko/text/String.h"

namespace veko {

void CReferencable::addRef() {
  refCount.fetch_add(1, std::memory_order_relaxed);
}

void CReferencable::release() {
  if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    refCount.store(DestroyedCount, std::memory_order_relaxed);
    deleteThis();
  }
}

void CReferencable::deleteThis() {
  delete this;
}

bool CObject::getCastDelegates(const std::type_info&, IBase*&, SCastPart*&) {
  return true;
}

String CObject::toString() {
  return readableTypeName(typeid(*this)) + " object";
}

} // namespace veko
