#pragma once

#include "veko/base/CObject.h"
#include "veko/net/IConnection.h"
#include "veko/net/win32/CSocket.h"
#include "veko/net/win32/CSocketInStream.h"
#include "veko/net/win32/CSocketOutStream.h"

namespace veko::net::win32 {

// A connection over one socket with one in-stream and one out-stream, each
// half-closing its side when closed. Once both are closed the connection
// closes the socket.
class CSocketConnection : public CObject, public virtual IConnection {
public:
  CSocketConnection(CSocket* socket, INetAddress* localAddress, INetAddress* remoteAddress);
  ~CSocketConnection() override;

  bool isReady() override;
  void waitUntilReady() override;
  P<IInStream> getInStream() override;
  P<IOutStream> getOutStream() override;
  P<INetAddress> getLocalAddress() override;
  P<INetAddress> getRemoteAddress() override;
  void close() override;
  virtual void onStreamClosed(IStreamBase* stream);

  // The time-out of inactivity for every wait on this connection.
  void setTimeout(int32_t ms);

  class CInStream : public CSocketInStream {
  public:
    CInStream(CSocket* socket, CSocketConnection* connection);
    void detach() { connection = nullptr; }

  protected:
    void onClosed() override;

  private:
    CSocketConnection* connection;
  };

  class COutStream : public CSocketOutStream {
  public:
    COutStream(CSocket* socket, CSocketConnection* connection);
    void detach() { connection = nullptr; }

  protected:
    void onClosed() override;

  private:
    CSocketConnection* connection;
  };

protected:
  P<CSocket> socket;
  P<INetAddress> localAddress;
  P<INetAddress> remoteAddress;

private:
  P<CInStream> inStream;
  P<COutStream> outStream;
};

// A TCP connection: its addresses come from the socket once known.
class CTCPConnection : public CSocketConnection {
public:
  explicit CTCPConnection(CSocket* socket);
  // The peer's address is known only once the connect has finished.
  P<INetAddress> getRemoteAddress() override;

private:
  void readAddresses();
};

} // namespace veko::net::win32
