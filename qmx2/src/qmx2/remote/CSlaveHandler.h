#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "qmx2/context/IQMXContext.h"
#include "qmx2/plugin/CThreadSafeList.h"
#include "qmx2/remote/CAudioRingSlots.h"
#include "qmx2/remote/CQMXPluginClient.h"
#include "qmx2/sources/ISource.h"
#include "veko/base/CObject.h"
#include "veko/process/IProcess.h"
#include "veko/win32/IPipeClient.h"
#include "veko/win32/IPipeServer.h"

namespace veko {
class IURI;
}

namespace qmx2::common {

// Owns one slave process from start to end: its two temporary files (log
// and crash log), the pipe, the process started with an argument vector,
// and the plug-in client on the connection. Only the started child is
// accepted on the pipe; the wait for it and every call have a time-out and
// end as soon as the child has gone. Not locked: its owner serialises.
class CSlaveHandler : public veko::CObject, public virtual veko::IPipeServer::IPipeCreatedListener {
public:
  // The program beside the plug-in libraries.
  static constexpr const char* SlaveProgram = "qmx2_slave";

  // The context is required; the URI list may be null. Creates the files.
  CSlaveHandler(IQMXContext* context, const veko::String& pluginName, int32_t priority,
                CThreadSafeList<veko::IURI>* uriList);
  ~CSlaveHandler() override;

  // Starts the slave on the first call.
  veko::P<IQMXPlugin> getClient();
  bool isConnected();
  // Ends the process at once (10 ms wait); the release then sends nothing.
  void killSlave();
  bool hasProcess() { return process != nullptr; }
  // Running and connected, as far as the host can tell without a call.
  bool isAlive();
  // Started for this plug-in, crash list and context, and the context's
  // values on the slave's command line are still what they were.
  bool fits(IQMXContext* context, const veko::String& pluginName, CThreadSafeList<veko::IURI>* uriList);
  veko::P<IQMXContext> getContext() { return context; }
  // Tick count of the last fetch of the slave's log by any of its users.
  uint32_t getLogFetchedAt() const { return logFetchedAt; }
  void setLogFetchedAt(uint32_t tick) { logFetchedAt = tick; }

  // The closed source of the last user and the ring it shares, kept while
  // the slave waits in the pool: the same user's next open reopens it
  // instead of making a new one. The token names the user (0: none).
  // A local file as it was when a source over it was parked open.
  struct SFileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modified = 0;
    int64_t changed = 0;
    bool operator==(const SFileStamp&) const = default;
  };
  struct SParked {
    veko::P<ISource> source;
    veko::P<CAudioRingSlots> ring;
    // Left open in the slave (nothing was read from it), over a file stamped so.
    bool open = false;
    SFileStamp stamp;
  };
  void park(uint64_t token, SParked parked);
  bool isParkedFor(uint64_t token) const { return token != 0 && parkedToken == token; }
  // Hands out what is parked and forgets it.
  SParked unpark();

  // The ring last shared with the slave, which keeps it mapped: the next
  // source uses it again once nothing else holds it (null otherwise, or
  // when it has another size), its counts made new.
  veko::P<CSharedAudioRing> takeIdleRing(int32_t bytes);
  void setRing(CSharedAudioRing* shared) { ring = shared; }
  // For tests: the ring last shared (null before the first).
  veko::P<CSharedAudioRing> getRing() { return ring; }

  bool onPipeCreated() override;
  veko::P<veko::IProcess> getExpectedPeer() override { return process; }

  veko::String getPipeName();
  // The slave's arguments after the program, one per element.
  std::vector<veko::String> getArguments();
  veko::P<veko::IURI> getLogFile() { return logFile; }
  veko::P<veko::IURI> getCrashLogFile() { return crashLogFile; }
  veko::P<veko::IProcess> getProcess() { return process; }

  // Process-wide bounds: a slave's connection and each remote call.
  static void setConnectTimeout(int32_t ms) { connectTimeoutMs = ms; }
  static int32_t getConnectTimeout() { return connectTimeoutMs; }
  static void setCallTimeout(int32_t ms) { callTimeoutMs = ms; }
  static int32_t getCallTimeout() { return callTimeoutMs; }

private:
  void createSlave();
  void forwardSlaveLog();
  void checkForSlaveError();
  std::vector<veko::String> contextArguments();

  int32_t priority;
  veko::P<veko::IProcess> process;
  veko::P<veko::IPipeServer> pipeServer;
  veko::P<veko::IPipeClient> connection;
  veko::P<CQMXPluginClient> client;
  veko::P<IQMXContext> context;
  veko::P<CThreadSafeList<veko::IURI>> uriList;
  veko::String pluginName;
  veko::P<veko::IURI> crashLogFile;
  veko::P<veko::IURI> logFile;
  // The context's values the slave was started with (log level, option
  // mask, the two flags).
  std::vector<veko::String> startedWith;
  uint32_t logFetchedAt = 0;
  uint64_t parkedToken = 0;
  SParked parked;
  veko::P<CSharedAudioRing> ring;

  static std::atomic<int32_t> connectTimeoutMs;
  static std::atomic<int32_t> callTimeoutMs;
};

} // namespace qmx2::common
