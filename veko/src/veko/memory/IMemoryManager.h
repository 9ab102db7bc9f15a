#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

class IMemoryBlock;

// A pool of byte buffers: blocks it hands out go back to the pool when
// their last reference goes, and serve later requests of a similar size.
class IMemoryManager : public virtual IBase {
public:
  // A block of exactly size bytes in use, pooled when its class fits.
  virtual P<IMemoryBlock> getBlock(int32_t size) = 0;
  // Deletes every pooled block; blocks in use are not affected.
  virtual void clear() = 0;
  // Half the capacity in bytes of all pooled blocks (2^class per block).
  virtual uint32_t getCachedSize() = 0;
};

// A new manager with 30 size classes.
P<IMemoryManager> createMemoryManager();

} // namespace veko
