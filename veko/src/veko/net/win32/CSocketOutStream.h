#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/net/win32/CSocket.h"
#include "veko/streams/IOutStream.h"

namespace veko::net::win32 {

// The sending side of a socket as an out-stream. writeSome never waits;
// write waits for room at most the socket's time-out of inactivity.
// Closing with shutdownOnClose half-closes the connection.
class CSocketOutStream : public CObject, public virtual IOutStream {
public:
  CSocketOutStream(CSocket* socket, bool shutdownOnClose, bool closeSocketOnClose);
  ~CSocketOutStream() override;

  int64_t getPosition() override;
  int64_t getSize() override;
  bool isClosed() override;
  void close() override;
  P<IURI> getURI() override;
  void write(const void* buffer, int32_t count) override;
  int32_t writeSome(const void* buffer, int32_t count) override;
  // Nothing is buffered here, so there is nothing to flush: not supported.
  void flush() override;

protected:
  virtual void onClosed() {}
  void closeSocketSide();

private:
  P<CSocket> socket;
  bool shutdownOnClose;
  bool closeSocketOnClose;
  int64_t position = 0;
};

} // namespace veko::net::win32
