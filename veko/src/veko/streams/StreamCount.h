#pragma once

#include <cstdint>

namespace veko {

// Counts given to read, skip and write are never negative: a negative one
// is a caller's fault, reported as CInvalidArgError naming the method,
// instead of being read as nothing or wrapped into a huge length.
[[noreturn]] void throwNegativeCount(const char* method);

inline void checkStreamCount(int32_t count, const char* method) {
  if (count < 0) throwNegativeCount(method);
}

} // namespace veko
