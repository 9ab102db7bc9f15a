#pragma once

#include <cstdint>

namespace veko {

// Memory figures in bytes, as the start-up log reports them.
struct SMemoryStatus {
  uint64_t totalVirtual = 0;
  uint64_t availableVirtual = 0;
  uint64_t totalPhysical = 0;
  uint64_t availablePhysical = 0;
};

} // namespace veko
