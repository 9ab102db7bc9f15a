#pragma once

#include <cstdint>

namespace veko {

// Written after every serialised object and checked on reading, so that a
// reader that takes fewer or more bytes than its writer gave is caught.
inline constexpr int32_t ObjectEndMarker = 123456;

// "Error in object serialization.. write/read differ?"
[[noreturn]] void throwObjectFramingError();

} // namespace veko
