#pragma once

#include <cstdint>

#include "freeimage/IFreeImageReader.h"
#include "veko/base/P.h"

namespace freeimage {

class IFreeImageFactory : public virtual veko::IBase {
public:
  // Over memory the caller keeps alive for the reader's lifetime.
  virtual veko::P<IFreeImageReader> createReader(const uint8_t* data, int32_t size) = 0;
  // Over a file given by a UTF-16 path.
  virtual veko::P<IFreeImageReader> createReader(const char16_t* path) = 0;
};

} // namespace freeimage
