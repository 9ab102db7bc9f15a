#pragma once

#include <cstdint>
#include <memory>

#include "veko/base/CObject.h"
#include "veko/net/win32/CSocket.h"
#include "veko/streams/IInStream.h"

namespace veko::net::win32 {

// The receiving side of a socket as an in-stream. readSome never waits;
// read and readFully wait for data at most the socket's time-out of
// inactivity. Reads pass the caller's buffer straight to recv.
class CSocketInStream : public CObject, public virtual IInStream {
public:
  CSocketInStream(CSocket* socket, bool shutdownOnClose, bool closeSocketOnClose);
  ~CSocketInStream() override;

  int64_t getPosition() override;
  int64_t getSize() override;
  bool isClosed() override;
  void close() override;
  P<IURI> getURI() override;
  int32_t readFully(void* buffer, int32_t count) override;
  int32_t read(void* buffer, int32_t count) override;
  int32_t readSome(void* buffer, int32_t count) override;
  int32_t skipFully(int32_t count) override;
  int32_t skip(int32_t count) override;
  int32_t skipSome(int32_t count) override;
  bool isEOF() override;

protected:
  // Called once the stream has let go of its socket.
  virtual void onClosed() {}
  void closeSocketSide();

private:
  template <class Read>
  int32_t skipWith(int32_t count, bool stopShort, Read&& read);

  P<CSocket> socket;
  bool shutdownOnClose;
  bool closeSocketOnClose;
  int64_t position = 0;
  std::unique_ptr<uint8_t[]> skipBuffer;
  bool endOfStream = false;
};

} // namespace veko::net::win32
