#pragma once

#include "veko/streams/IOutStream.h"

namespace veko {

// Marks an output stream as a pipe's: a client's, or a server's that
// writes to every connected client.
class IPipeOutStream : public virtual IOutStream {};

} // namespace veko
