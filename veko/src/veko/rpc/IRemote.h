#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

class IInStream;
class IOutStream;

// One end of the remote-call protocol.
class IRemote : public virtual IBase {
public:
  // Serves one call on the calling thread, waiting for it; false at once
  // while a server thread serves.
  virtual bool processNextCall() = 0;
  // Tells the peer to end: the void call "Quit".
  virtual void sendQuit() = 0;
  virtual P<IInStream> getInStream() = 0;
  virtual P<IOutStream> getOutStream() = 0;
};

} // namespace veko
