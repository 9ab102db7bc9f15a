#pragma once

#include <cstdint>

#include "veko/base/CObject.h"

namespace graphics {

// Numbers the entries of a store: 0, 1, 2, ...
class CIdGenerator : public veko::CObject {
public:
  int32_t next() { return counter++; }

private:
  int32_t counter = 0;
};

} // namespace graphics
