#pragma once

#include <atomic>
#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

// Stored in the count by the release that destroys an object, so that a
// temporary reference taken inside the destructor never deletes it twice.
inline constexpr int32_t DestroyedCount = -1000000;

// The reference count. A new object starts at 1: its creator hands that
// reference to the first strong pointer.
class CReferencable : public virtual IBase {
public:
  CReferencable() noexcept = default;
  // Copies the count as it stands: used where a whole object is duplicated.
  CReferencable(const CReferencable& o) noexcept : refCount(o.refCount.load(std::memory_order_relaxed)) {}
  CReferencable& operator=(const CReferencable&) noexcept { return *this; }
  ~CReferencable() override = default;

  void addRef() override;
  void release() override;
  virtual void deleteThis();

  int32_t getRefCount() const noexcept { return refCount.load(std::memory_order_relaxed); }

protected:
  std::atomic<int32_t> refCount{1};
};

// Default base of every concrete class.
class CObject : public CReferencable {
public:
  CObject() noexcept = default;
  CObject(const CObject&) noexcept = default;
  CObject& operator=(const CObject&) noexcept = default;

  bool getCastDelegates(const std::type_info& wanted, IBase*& inner, SCastPart*& parts) override;
  // "class <qualified name> object"
  String toString() override;
};

} // namespace veko
