#pragma once

#include <cstdint>
#include <span>

namespace graphics::components {

// A named range of character codes offered by the symbol picker.
struct SUnicodeSubset {
  int32_t first;
  int32_t last;
  const char* name;
};

// The subsets in the order the picker lists them; a combo index is an index here.
std::span<const SUnicodeSubset> unicodeSubsets();

// Index of the first subset holding the code, or -1.
int32_t findUnicodeSubset(int32_t code);

} // namespace graphics::components
