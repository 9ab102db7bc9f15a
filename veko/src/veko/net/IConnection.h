#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/net/INetAddress.h"
#include "veko/streams/IInStream.h"
#include "veko/streams/IOutStream.h"

namespace veko::net {

// One network connection with an in-stream and an out-stream. A stream
// that has been closed is no longer handed out.
class IConnection : public virtual IBase {
public:
  virtual bool isReady() = 0;
  virtual void waitUntilReady() = 0;
  virtual P<IInStream> getInStream() = 0;
  virtual P<IOutStream> getOutStream() = 0;
  virtual P<INetAddress> getLocalAddress() = 0;
  virtual P<INetAddress> getRemoteAddress() = 0;
  virtual void close() = 0;
};

} // namespace veko::net
