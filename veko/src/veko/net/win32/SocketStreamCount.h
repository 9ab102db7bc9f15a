#pragma once

#include <cstdint>

#include "veko/errors/CException.h"

namespace veko::net::win32 {

// Both socket streams refuse a negative count before touching the socket.
inline void checkSocketStreamCount(int32_t count, const char* method) {
  if (count < 0) throw CInvalidArgError(String::fromLiteral("count"), String::fromLiteral(method));
}

} // namespace veko::net::win32
