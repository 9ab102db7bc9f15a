#pragma once

#include <cstdint>

namespace veko {

// A place in one string: character index and byte offset. {-1, -1} is "not
// found" as a result and "the end of the text" as an argument.
struct CharPosition {
  int32_t index = 0;
  int32_t offset = 0;

  static constexpr CharPosition none() { return {-1, -1}; }
  constexpr bool isNone() const { return index < 0; }
  constexpr bool operator==(const CharPosition&) const = default;
};

} // namespace veko
