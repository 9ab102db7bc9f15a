#pragma once

#include <cstdint>

#include "veko/base/IBase.h"

namespace veko {

class IInStream;

// A stream made of slices of other streams, read one after the other.
class IMultipartInStream : public virtual IBase {
public:
  // Appends length bytes of the stream from offset on.
  virtual void addPart(IInStream* stream, int64_t offset, int64_t length) = 0;
  // Appends the whole stream: offset 0, its size at this moment.
  virtual void addStream(IInStream* stream) = 0;
};

} // namespace veko
