#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/process/IProcess.h"
#include "veko/text/String.h"

namespace veko {

class IOutStream;
class IPipeClient;
class ISignal;

// Told by a started server about its connections. A listener is
// registered through its IBase, which must also offer this interface.
class IPipeServerListener {
public:
  virtual ~IPipeServerListener() = default;
  virtual void onConnected(IBase* server, IPipeClient* client) = 0;
  virtual void onDisconnected(IBase* server, IPipeClient* client) = 0;
  virtual void onDataAvailable(IBase* server, IPipeClient* client) = 0;
};

// The serving end of a named local pipe. Connections come one at a time
// through acceptOne on the caller's thread, or continuously from the
// accept thread of a started server. Only processes of the running user
// are accepted.
class IPipeServer : public virtual IBase {
public:
  // Told by acceptOne once the pipe exists, before it waits for a client.
  class IPipeCreatedListener : public virtual IBase {
  public:
    // False abandons the accept.
    virtual bool onPipeCreated() = 0;
    // The process started to connect, asked after onPipeCreated: acceptOne
    // then takes only that process's connection and gives up as soon as
    // it has ended. Null accepts any process of the user.
    virtual P<IProcess> getExpectedPeer() { return nullptr; }
  };

  // No limit for acceptOne's wait.
  static constexpr int32_t NoTimeout = -1;

  // Starts the accept thread; returns once it listens, or after 5000 ms.
  // Throws "Error starting Pipe Server" when it could not listen.
  virtual void start() = 0;
  // One connection on the caller's thread: null when the pipe cannot be
  // made, the listener says no, timeoutMs passes or the expected peer has
  // ended first. The pipe is given up again once the client is accepted.
  virtual P<IPipeClient> acceptOne(IPipeCreatedListener* listener, int32_t timeoutMs) = 0;
  // Ends the accept thread and drops every connection.
  virtual void stop() = 0;
  // A started server stops by itself once the monotonic millisecond clock
  // has passed this tick; 0 or less: never.
  virtual void setEndTick(int64_t tick) = 0;
  virtual bool isStarted() = 0;
  virtual void lock() = 0;
  virtual void unlock() = 0;
  virtual int32_t getConnectionCount() = 0;
  // Null for an index outside the list.
  virtual P<IPipeClient> getConnection(int32_t index) = 0;
  virtual P<ISignal> getConnectedSignal() = 0;
  virtual P<ISignal> getDisconnectedSignal() = 0;
  virtual P<ISignal> getListeningSignal() = 0;
  // To every connected client, in order of acceptance; throws "Error write
  // to server clients. No clients connected." without any connection.
  virtual void write(const void* buffer, uint32_t count) = 0;
  // Removes at most one dead connection or reports waiting data of at most
  // one client.
  virtual void checkConnections() = 0;
  // How long the accept thread waits before each housekeeping pass.
  virtual void setWaitTimeout(uint32_t timeoutMs) = 0;
  // The local socket that stands for the pipe.
  virtual String getPipePath() = 0;
  // The broadcast stream while a connection exists, else null.
  virtual P<IOutStream> getOutStream() = 0;
  virtual void addListener(IBase* listener) = 0;
  virtual void addOwnedListener(IBase* listener) = 0;
  virtual void removeListener(IBase* listener) = 0;
};

} // namespace veko
