#pragma once

#include "veko/streams/IOutStream.h"

namespace veko {

// Marks an output stream as a pipe's: a client's, or a server's that
// writes to every connected client.
class IPipeOutStream : public virtual IOutStream {
public:
  // Writes head, then body, as one write where the pipe can: the reader
  // wakes once for both instead of once for a small head alone.
  virtual void writeJoined(const void* head, int32_t headCount, const void* body, int32_t bodyCount) {
    write(head, headCount);
    write(body, bodyCount);
  }
};

} // namespace veko
