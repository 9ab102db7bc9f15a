#pragma once

#include "veko/base/CObject.h"
#include "veko/memory/IMemoryManager.h"

namespace qmx2::common {

// The slave's memory manager for its plug-in: while the read-ahead thread
// asks a source for a chunk, blocks come from free room of the shared ring
// (the chunk then crosses with no copy); any other request, or one the
// ring has no room for, goes to the normal manager.
class CRingMemoryManager : public veko::CObject, public virtual veko::IMemoryManager {
public:
  explicit CRingMemoryManager(veko::IMemoryManager* fallback);

  veko::P<veko::IMemoryBlock> getBlock(int32_t size) override;
  void clear() override;
  uint32_t getCachedSize() override;

private:
  veko::P<veko::IMemoryManager> fallback;
};

} // namespace qmx2::common
