#pragma once

#include <vector>

#include "veko/base/CObject.h"
#include "veko/containers/TFrailArray.h"
#include "veko/streams/IPipeOutStream.h"
#include "veko/sync/IMutex.h"
#include "veko/sync/ISignal.h"
#include "veko/threads/IThread.h"
#include "veko/win32/CPipeClient.h"
#include "veko/win32/IPipeServer.h"

namespace veko::win32 {

// The serving end of a named pipe over a listening Unix-domain socket. The
// socket lives while acceptOne waits, or from start to stop; each accepted
// connection becomes a CPipeClient. A connecting process must run as the
// same user (and be the expected process, when acceptOne names one).
class CPipeServer : public CObject, public virtual IPipeServer {
public:
  explicit CPipeServer(const String& name);
  ~CPipeServer() override;

  void start() override;
  P<IPipeClient> acceptOne(IPipeCreatedListener* listener, int32_t timeoutMs) override;
  void stop() override;
  void setEndTick(int64_t tick) override;
  bool isStarted() override;
  void lock() override;
  void unlock() override;
  int32_t getConnectionCount() override;
  P<IPipeClient> getConnection(int32_t index) override;
  P<ISignal> getConnectedSignal() override { return connectedSignal; }
  P<ISignal> getDisconnectedSignal() override { return disconnectedSignal; }
  P<ISignal> getListeningSignal() override { return listeningSignal; }
  void write(const void* buffer, uint32_t count) override;
  void checkConnections() override;
  void setWaitTimeout(uint32_t timeoutMs) override;
  String getPipePath() override;
  P<IOutStream> getOutStream() override;
  void addListener(IBase* listener) override;
  void addOwnedListener(IBase* listener) override;
  void removeListener(IBase* listener) override;

  virtual void fireConnected(IBase* server, IPipeClient* client);
  virtual void fireDisconnected(IBase* server, IPipeClient* client);
  virtual void fireDataAvailable(IBase* server, IPipeClient* client);

  // The broadcast stream: writes go to every connected client.
  class COutStream : public CObject, public virtual IPipeOutStream {
  public:
    explicit COutStream(CPipeServer* server) : server(server) {}
    int64_t getPosition() override { return -1; }
    int64_t getSize() override { return -1; }
    bool isClosed() override { return false; }
    void close() override {}
    P<IURI> getURI() override { return nullptr; }
    void write(const void* buffer, int32_t count) override;
    int32_t writeSome(const void* buffer, int32_t count) override;
    void flush() override {}

  private:
    CPipeServer* server;
  };

  // One accepted connection.
  class CConnection : public CObject {
  public:
    explicit CConnection(const P<CPipeClient>& client) : client(client) {}
    P<CPipeClient> client;
    // Its bytes were reported after the peer had closed: if they are still
    // unread at the next look, nobody will read them.
    bool reportedAfterClose = false;
  };

private:
  void acceptLoop();
  P<CPipeClient> addConnection(CFileHandle socket, const SPeerCredentials& peer);
  bool endTickPassed();

  P<IThread> thread;
  P<IMutex> mutex;
  P<ISignal> connectedSignal;
  P<ISignal> listeningSignal;
  P<ISignal> errorSignal;
  P<ISignal> disconnectedSignal;
  P<ISignal> readySignal;
  String name;
  uint32_t waitTimeout = 1000;
  P<COutStream> outStream;
  std::vector<P<CConnection>> connections;
  CFileHandle stopEvent;
  int64_t endTick = 0;
  TFrailArray<IBase> listeners;
};

} // namespace veko::win32
