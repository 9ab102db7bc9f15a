#pragma once

#include <cstdint>

namespace veko::net {

// The next value of a process-wide counter (the first call gives 1); safe
// from any thread. Used as an object identity by several subsystems.
int32_t nextUniqueId();

} // namespace veko::net
