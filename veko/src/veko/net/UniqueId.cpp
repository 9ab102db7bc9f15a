/*
 * Hands out numbers from one atomic counter, distinct until its 32 bits wrap around.
 */
#include "veko/net/UniqueId.h"

#include <atomic>

namespace veko::net {

int32_t nextUniqueId() {
  static std::atomic<int32_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace veko::net
