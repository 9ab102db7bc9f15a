#pragma once

#include "veko/base/IBase.h"

namespace veko {

// A typed stream that holds bytes of the stream under it in a buffer of
// its own: written later, or read ahead.
class IStreamBufferOwner {
public:
  // Writes what is held back, or gives back what was read ahead; the host
  // has forgotten the owner before it calls this.
  virtual void syncBuffer() = 0;

protected:
  ~IStreamBufferOwner() = default;
};

// A stream that lets one typed stream over it buffer: before any other use
// that shows its content, size or position, it syncs that owner, so the
// buffer cannot be seen. The owner and the stream's other users must not
// use it from two threads at once.
class IStreamBufferHost : public virtual IBase {
public:
  // Makes owner the one that buffers; another owner is synced first.
  virtual void attachBufferOwner(IStreamBufferOwner* owner) = 0;
  // Forgets owner when it is the one that buffers.
  virtual void detachBufferOwner(IStreamBufferOwner* owner) = 0;
};

} // namespace veko
