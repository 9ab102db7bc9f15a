#pragma once

#include <atomic>
#include <exception>
#include <map>
#include <string>
#include <unordered_map>

#include "veko/base/CObject.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/process/IProcess.h"
#include "veko/rpc/CRemoteProc.h"
#include "veko/rpc/CRemoteReader.h"
#include "veko/rpc/IRemote.h"
#include "veko/streams/IDataInStream.h"
#include "veko/streams/IDataOutStream.h"
#include "veko/sync/IMutex.h"
#include "veko/sync/ISignal.h"
#include "veko/threads/IThread.h"

namespace veko {

class CRemoteMessageSink;

// One end of the remote-call protocol over an input and an output stream.
// It calls the peer's procedures by name and serves those registered with
// addProcedure, either one call at a time (processNextCall) or on a server
// thread. A call holds the call lock and then the exchange lock for its
// whole request and reply; serving holds the exchange lock.
//
// Each message is composed in the scratch block and written in one piece,
// so a result that fails to serialise still gets a clean error reply. A
// function whose procedure throws answers "Error: " and the message, so its
// caller never waits for a reply that does not come. A reply is awaited at
// most the call time-out, and no longer than the peer process lives; a call
// that fails before its reply is whole leaves the end point out of step,
// and every further call fails.
class CRemoteStreamClient : public CObject, public virtual IRemote {
public:
  // The default bound of a call's wait for its reply.
  static constexpr int32_t DefaultCallTimeoutMs = 120000;

  CRemoteStreamClient(IInStream* in, IOutStream* out);
  ~CRemoteStreamClient() override;

  bool processNextCall() override;
  void sendQuit() override;
  P<IInStream> getInStream() override;
  P<IOutStream> getOutStream() override;

  // Serves calls on a thread of its own until stopServerThread or until
  // the peer closes the pipe. The thread sleeps in the pipe until the first
  // byte of a call arrives; pollMs only bounds how long it sleeps between
  // looks at the stop request. Needs a pipe input stream.
  virtual void startServerThread(int32_t pollMs);
  virtual void stopServerThread();
  virtual void setMemoryManager(const P<IMemoryManager>& manager);
  virtual P<IMemoryManager> getMemoryManager();

  void call(CRemoteProc& proc);
  bool callBool(CRemoteFunction& function);
  double callDouble(CRemoteFunction& function);
  int32_t callInteger(CRemoteFunction& function);
  String callString(CRemoteFunction& function);
  P<ISerializable> callObject(CRemoteFunction& function, ISerializable* target = nullptr);
  bool serveOneCall();
  bool readReply();

  // Serves the procedure under its name (replacing one of the same name).
  void addProcedure(CRemoteProc* proc);
  void removeProcedure(const String& name);
  // -1: a call waits for its reply without limit.
  void setCallTimeout(int32_t timeoutMs);
  // The process at the other end; a call stops waiting once it has ended.
  void setPeerProcess(IProcess* process);
  // True while the server thread runs (it ends by itself when the peer goes).
  bool isServing();
  // Bytes that arrived and no call has read yet (0 without a pipe). Between
  // calls of an end that serves nothing, any such byte came out of turn.
  uint32_t getUnreadBytes();

  class QuitProc : public CRemoteVoid {
  public:
    QuitProc() : CRemoteVoid(String::fromLatin1("Quit")) {}
    void execute() override {}
  };

private:
  enum class ServeResult { Served, Failed, ProtocolError, Aborted };

  ServeResult serveCall(std::exception_ptr& error);
  void serverLoop();
  void sendMessage();
  // A string's bytes; false, with nothing more read, when it is longer than maxLength.
  bool readBoundedBytes(uint32_t maxLength, std::string& bytes);
  P<CRemoteProc> findProcedure(const std::string& name);
  // Throws once a call has failed in the middle of its exchange.
  void requireInStep();
  P<CRemoteVar> firstResult(CRemoteFunction& function);

  P<IInStream> in;
  P<IOutStream> out;
  P<CRemoteReader> reader;
  P<IDataInStream> dataIn;
  P<IDataOutStream> dataOut;
  P<IMutex> exchangeLock;
  P<IMutex> callLock;
  P<IMemoryManager> memoryManager;
  P<IMemoryBlock> scratchBlock;
  // Composes one message in the scratch block; large values go straight
  // to the pipe behind what is composed so far.
  P<CRemoteMessageSink> messageSink;
  P<IDataOutStream> messageOut;
  // A call's kind and name as they go on the wire.
  std::string callHead;
  std::map<String, P<CRemoteProc>> procedures;
  // The same procedures by the UTF-8 bytes of their names, as calls name them.
  std::unordered_map<std::string, P<CRemoteProc>> procedureIndex;
  P<IThread> serverThread;
  P<ISignal> stopSignal;
  // Tested on every turn of the server loop: a flag costs nothing, while a
  // signal's test is a timed wait.
  std::atomic<bool> stopping{false};
  std::atomic<bool> serverEnded{false};
  int32_t pollInterval = 50;
  std::atomic<int32_t> callTimeout{DefaultCallTimeoutMs};
  // Set while a call's exchange is incomplete; stays set when it failed
  // there, and every further call and serving is refused.
  std::atomic<bool> outOfStep{false};
  P<IProcess> peerProcess;
};

} // namespace veko
