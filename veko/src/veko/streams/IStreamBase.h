#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/uri/IURI.h"

namespace veko {

// What every stream answers. Positions and sizes are 64-bit byte counts
// from the start of the stream; -1 stands for none or unknown.
class IStreamBase : public virtual IBase {
public:
  virtual int64_t getPosition() = 0;
  virtual int64_t getSize() = 0;
  virtual bool isClosed() = 0;
  // Gives up what the stream holds open; closing twice is harmless.
  virtual void close() = 0;
  // The URI the stream was opened for, or null.
  virtual P<IURI> getURI() = 0;
};

} // namespace veko
