#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/uri/CMimeType.h"

namespace veko {

class IURI;

// The record of a picture's thumbnail: where it is, its size, its type.
class IThumbnail : public virtual IBase {
public:
  virtual P<IURI> getUri() const = 0;
  virtual void getSize(int32_t& width, int32_t& height) const = 0;
  virtual CMimeType getMimeType() const = 0;
};

} // namespace veko
