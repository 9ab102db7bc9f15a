#include "veko/rpc/CRemoteStreamClient.h"

#include <cstring>
#include <exception>
#include <string>

#include "veko/base/Cast.h"
#include "veko/containers/IEnum.h"
#include "veko/errors/CException.h"
#include "veko/streams/CDataInStream.h"
#include "veko/streams/CDataOutStream.h"
#include "veko/streams/IPipeOutStream.h"
#include "veko/threads/CThreadStopList.h"

namespace veko {

namespace {

constexpr int32_t ScratchBlockSize = 1048576;
// "function" is the longest kind; a longer kind or name is no call at all.
constexpr uint32_t MaxKindLength = 16;
constexpr uint32_t MaxNameLength = 4096;

void serializeAll(IEnum& variables, IDataOutStream* out) {
  while (variables.hasMore()) {
    if (P<CRemoteVar> v = toRemoteVar(variables)) v->serialize(out);
  }
}

void deserializeAll(IEnum& variables, IDataInStream* in) {
  while (variables.hasMore()) {
    if (P<CRemoteVar> v = toRemoteVar(variables)) v->deserialize(in);
  }
}

// A protocol word, as writeString writes it, without a String made per call.
void writeKeyword(IDataOutStream& out, const char* word) {
  auto length = static_cast<uint32_t>(std::strlen(word));
  out.writeSize(length);
  out.write(word, static_cast<int32_t>(length));
}

// Bytes with their length before them, as writeString puts a text's UTF-8.
void appendWire(std::string& to, const char* bytes, size_t count) {
  auto length = static_cast<uint32_t>(count);
  const char size[4] = {static_cast<char>(length & 0xFF), static_cast<char>((length >> 8) & 0xFF),
                        static_cast<char>((length >> 16) & 0xFF), static_cast<char>(length >> 24)};
  to.append(size, 4);
  to.append(bytes, count);
}

// "return" as the reply's status word comes on the wire.
constexpr char ReturnStatus[] = {6, 0, 0, 0, 'r', 'e', 't', 'u', 'r', 'n'};

String errorStatus(const std::exception& e) {
  if (const auto* ce = dynamic_cast<const CException*>(&e)) return String::fromLatin1("Error: ") + ce->getMessage();
  return String::fromLatin1("Error: ") + String::fromUTF8(e.what());
}

// Values this large are not copied into the scratch block.
constexpr int32_t PassThroughBytes = 65536;

} // namespace

// Appends what is written to the end point's current scratch block. A
// large value goes to the pipe at once, after what the block holds: a
// reply of a megabyte is not copied once more on its way out. Once it has,
// the message can no longer be taken back.
class CRemoteMessageSink : public CObject, public virtual IOutStream {
public:
  CRemoteMessageSink(P<IMemoryBlock>* block, IOutStream* pipe)
      : block(block), pipe(pipe), joiningPipe(castTo<IPipeOutStream>(pipe)) {}
  int64_t getPosition() override { return sent + (*block)->getSize(); }
  int64_t getSize() override { return getPosition(); }
  bool isClosed() override { return false; }
  void close() override {}
  P<IURI> getURI() override { return nullptr; }
  void write(const void* bytes, int32_t count) override {
    if (count < PassThroughBytes) {
      (*block)->append(bytes, count);
      return;
    }
    passed = true;
    if (int32_t held = (*block)->getSize()) {
      // The message's start and the value leave in one write where the pipe can.
      if (joiningPipe) {
        joiningPipe->writeJoined((*block)->getData(), held, bytes, count);
      } else {
        pipe->write((*block)->getData(), held);
        pipe->write(bytes, count);
      }
      sent += held;
      (*block)->setSize(0);
    } else {
      pipe->write(bytes, count);
    }
    sent += count;
  }
  int32_t writeSome(const void* bytes, int32_t count) override {
    write(bytes, count);
    return count;
  }
  void flush() override {}

  // A new message begins in the emptied block.
  void begin() {
    (*block)->setSize(0);
    passed = false;
    sent = 0;
  }
  // True when part of the message has gone out.
  bool hasPassedThrough() const { return passed; }

private:
  P<IMemoryBlock>* block;
  IOutStream* pipe;
  IPipeOutStream* joiningPipe;
  bool passed = false;
  int64_t sent = 0;
};

CRemoteStreamClient::CRemoteStreamClient(IInStream* i, IOutStream* o)
    : in(i), out(o), exchangeLock(createMutex()), callLock(createMutex()), stopSignal(createSignal()) {
  // A connection whose peer has gone has no streams to give.
  if (!i || !o)
    throw CRemoteException(String::fromLatin1("Remote end point without a stream: the peer has gone"), String());
  if (IDataInStream* d = castTo<IDataInStream>(i)) {
    dataIn = d;
  } else {
    reader = makeP<CRemoteReader>(i);
    dataIn = CDataInStream::create(reader.get());
  }
  if (IDataOutStream* d = castTo<IDataOutStream>(o)) {
    dataOut = d;
  } else {
    dataOut = CDataOutStream::create(o);
  }
  setMemoryManager(createMemoryManager());
  messageSink = makeP<CRemoteMessageSink>(&scratchBlock, out.get());
  messageOut = CDataOutStream::create(messageSink.get());
}

CRemoteStreamClient::~CRemoteStreamClient() {
  CThreadStopList::removeBeforeDestruction(this);
  stopServerThread();
}

void CRemoteStreamClient::setMemoryManager(const P<IMemoryManager>& manager) {
  CMutexLock guard(exchangeLock);
  memoryManager = manager;
  scratchBlock = memoryManager->getBlock(ScratchBlockSize);
  scratchBlock->setSize(0);
}

P<IMemoryManager> CRemoteStreamClient::getMemoryManager() { return memoryManager; }
P<IInStream> CRemoteStreamClient::getInStream() { return P<IInStream>(dataIn); }
P<IOutStream> CRemoteStreamClient::getOutStream() { return P<IOutStream>(dataOut); }

void CRemoteStreamClient::addProcedure(CRemoteProc* proc) {
  CMutexLock guard(exchangeLock);
  procedures[proc->getName()] = proc;
  procedureIndex[proc->getWireName()] = proc;
}

void CRemoteStreamClient::removeProcedure(const String& name) {
  CMutexLock guard(exchangeLock);
  procedures.erase(name);
  String utf8 = name.toUTF8();
  procedureIndex.erase(
      std::string(reinterpret_cast<const char*>(utf8->getData()), static_cast<size_t>(utf8->getByteLength())));
}

void CRemoteStreamClient::setCallTimeout(int32_t timeoutMs) { callTimeout = timeoutMs; }
void CRemoteStreamClient::setPeerProcess(IProcess* process) { peerProcess = process; }

void CRemoteStreamClient::sendMessage() {
  out->write(scratchBlock->getData(), scratchBlock->getSize());
  scratchBlock->setSize(0);
}

void CRemoteStreamClient::call(CRemoteProc& proc) {
  // Checked before anything is sent, so a wrong class leaves the peer in step.
  CRemoteFunction* function = nullptr;
  if (!proc.isVoid()) {
    function = proc.asFunction();
    if (!function) function = checkedCastTo<CRemoteFunction>(&proc);
  }
  // A served call holds the call lock while it reads: the host's calls wait
  // for it no longer than their own time-out.
  int32_t timeout = callTimeout;
  // A free lock is taken without the clock a timed wait reads.
  bool locked = callLock->tryLock(0);
  if (!locked && timeout >= 0 && !callLock->tryLock(static_cast<uint32_t>(timeout)))
    throw CRemoteException(String::fromLatin1("Remote call timed out: ") + proc.getName(), String());
  if (!locked && timeout < 0) callLock->lock();
  struct Unlock {
    IMutex* mutex;
    ~Unlock() { mutex->unlock(); }
  } unlockCall{callLock.get()};
  CMutexHold exchanging(exchangeLock.get());
  requireInStep();
  // Kind and name are composed here; a call without parameters goes out
  // from here in one write, with no enumerator made for it.
  callHead.clear();
  appendWire(callHead, function ? "function" : "void", function ? 8 : 4);
  appendWire(callHead, proc.getWireName().data(), proc.getWireName().size());
  auto headSize = static_cast<int32_t>(callHead.size());
  bool bare = proc.getParameterCount() == 0;
  if (!bare) {
    messageSink->begin();
    scratchBlock->append(callHead.data(), headSize);
    P<IEnum> parameters = proc.getParameters();
    try {
      serializeAll(*parameters, messageOut.get());
    } catch (...) {
      // Half a call has reached the peer: nothing after it can be read.
      if (messageSink->hasPassedThrough()) outOfStep = true;
      throw;
    }
  }
  // Until the whole reply has been read, the stream is out of step: after a
  // time-out the late reply would be taken for the next call's.
  outOfStep = true;
  if (bare) {
    out->write(callHead.data(), headSize);
  } else {
    sendMessage();
  }
  if (!function) {
    outOfStep = false;
    return;
  }

  struct DeadlineScope {
    CRemoteReader* reader;
    ~DeadlineScope() {
      if (reader) reader->endDeadline();
    }
  } scope{reader.get()};
  if (reader) reader->beginDeadline(callTimeout, peerProcess.get(), &proc);
  if (!readReply())
    throw CRemoteException(String::fromLatin1("Remote Procedure not found on host: ") + proc.getName(), String());
  outOfStep = true;
  if (function->getResultCount() > 0) {
    P<IEnum> results = function->getResults();
    deserializeAll(*results, dataIn.get());
  }
  outOfStep = false;
}

bool CRemoteStreamClient::readReply() {
  outOfStep = true;
  // Nearly every reply is "return": its bytes are matched where they were
  // received, without a text made for them.
  if (reader && reader->takeIfNext(ReturnStatus, sizeof ReturnStatus)) return true;
  String status = dataIn->readString();
  // "return" is followed by the results; asked first, as nearly every reply is one.
  if (status.equals("return")) return true;
  bool error = !status.find(String::fromLatin1("Error:")).isNone();
  // An error or "notfound" is the whole reply.
  outOfStep = !error && !status.equals("notfound");
  if (error) throw CRemoteException(status, String());
  if (status.equals("notfound")) return false;
  throw CRemoteException(String::fromLatin1("Unexpected return received: ") + status, String());
}

void CRemoteStreamClient::requireInStep() {
  if (outOfStep)
    throw CRemoteException(String::fromLatin1("Remote end point is out of step after a failed call"), String());
}

P<CRemoteVar> CRemoteStreamClient::firstResult(CRemoteFunction& function) {
  P<CRemoteVar> result = function.getFirstResult();
  if (!result)
    throw CRemoteException(String::fromLatin1("Remote function without result: ") + function.getName(), String());
  return result;
}

bool CRemoteStreamClient::callBool(CRemoteFunction& function) {
  auto* result = checkedCastTo<CRemoteVarBool>(firstResult(function).get());
  call(function);
  return result->getValue();
}

double CRemoteStreamClient::callDouble(CRemoteFunction& function) {
  auto* result = checkedCastTo<CRemoteVarDouble>(firstResult(function).get());
  call(function);
  return result->getValue();
}

int32_t CRemoteStreamClient::callInteger(CRemoteFunction& function) {
  auto* result = checkedCastTo<CRemoteVarInteger>(firstResult(function).get());
  call(function);
  return result->getValue();
}

String CRemoteStreamClient::callString(CRemoteFunction& function) {
  auto* result = checkedCastTo<CRemoteVarString>(firstResult(function).get());
  call(function);
  return result->getValue();
}

P<ISerializable> CRemoteStreamClient::callObject(CRemoteFunction& function, ISerializable* target) {
  auto* result = checkedCastTo<CRemoteVarObject>(firstResult(function).get());
  if (target) result->setValue(target);
  call(function);
  return result->getValue();
}

void CRemoteStreamClient::sendQuit() {
  P<QuitProc> quit = makeP<QuitProc>();
  call(*quit);
}

bool CRemoteStreamClient::readBoundedBytes(uint32_t maxLength, std::string& bytes) {
  // The typed stream over the reader holds nothing back: the reader is
  // read directly, as the typed stream would read it.
  uint32_t length = 0;
  if (reader) {
    uint8_t size[4];
    reader->readFully(size, 4);
    length = size[0] | (size[1] << 8) | (size[2] << 16) | (static_cast<uint32_t>(size[3]) << 24);
  } else {
    length = dataIn->readSize();
  }
  if (length > maxLength) return false;
  bytes.resize(length);
  if (reader) {
    reader->readFully(bytes.data(), static_cast<int32_t>(length));
  } else {
    dataIn->readFully(bytes.data(), static_cast<int32_t>(length));
  }
  return true;
}

P<CRemoteProc> CRemoteStreamClient::findProcedure(const std::string& name) {
  auto indexed = procedureIndex.find(name);
  if (indexed != procedureIndex.end()) return indexed->second;
  // Bytes that are not the UTF-8 of a name are compared as the text they decode to.
  auto found = procedures.find(String::fromUTF8(name));
  return found == procedures.end() ? nullptr : found->second;
}

CRemoteStreamClient::ServeResult CRemoteStreamClient::serveCall(std::exception_ptr& error) {
  CMutexHold exchanging(exchangeLock.get());
  // What arrives may be the late reply of a call that failed.
  if (outOfStep) return ServeResult::ProtocolError;
  // Kind and name are matched as their bytes: no text is made per call.
  std::string kind;
  try {
    if (!readBoundedBytes(MaxKindLength, kind)) return ServeResult::ProtocolError;
  } catch (const CAbortedError&) {
    return ServeResult::Aborted;
  }
  bool isFunction = kind == "function";
  if (!isFunction && kind != "void") return ServeResult::ProtocolError;
  std::string nameBytes;
  if (!readBoundedBytes(MaxNameLength, nameBytes) || nameBytes.empty()) return ServeResult::ProtocolError;

  auto replyError = [&](const std::exception& e) {
    if (!isFunction) return;
    messageSink->begin();
    messageOut->writeString(errorStatus(e));
    sendMessage();
  };
  P<CRemoteProc> proc = findProcedure(nameBytes);
  if (!proc) {
    if (isFunction) {
      messageSink->begin();
      writeKeyword(*messageOut, "notfound");
      sendMessage();
    } else {
      error = std::make_exception_ptr(
          CRemoteException(String::fromLatin1("Remote Procedure not found on this computer"), String()));
    }
    // The parameters that follow are unread: nothing after them can be
    // told apart from garbage.
    return ServeResult::ProtocolError;
  }
  if (proc->isVoid() == isFunction) {
    CRemoteException mismatch(String::fromLatin1("Remote Procedure kind differs: ") + String::fromUTF8(nameBytes),
                              String());
    replyError(mismatch);
    error = std::make_exception_ptr(mismatch);
    return ServeResult::ProtocolError;
  }
  try {
    if (proc->getParameterCount() > 0) {
      P<IEnum> parameters = proc->getParameters();
      deserializeAll(*parameters, dataIn.get());
    }
  } catch (const CFinishedError&) {
    throw;
  } catch (const CAbortedError&) {
    throw;
  } catch (const std::exception& e) {
    replyError(e);
    error = std::current_exception();
    return ServeResult::ProtocolError;
  }
  try {
    messageSink->begin();
    proc->execute();
    if (isFunction) {
      CRemoteFunction* function = proc->asFunction();
      if (!function) function = checkedCastTo<CRemoteFunction>(proc.get());
      if (function->getResultCount() > 0) {
        messageSink->begin();
        scratchBlock->append(ReturnStatus, sizeof ReturnStatus);
        P<IEnum> results = function->getResults();
        serializeAll(*results, messageOut.get());
        sendMessage();
      } else {
        // A reply without results is the status word alone.
        out->write(ReturnStatus, sizeof ReturnStatus);
      }
    }
  } catch (const std::exception& e) {
    error = std::current_exception();
    // Part of the reply has gone: an error after it would be read as its rest.
    if (messageSink->hasPassedThrough()) return ServeResult::ProtocolError;
    // The caller waits for a reply: it gets the error instead of silence.
    replyError(e);
    return ServeResult::Failed;
  }
  return ServeResult::Served;
}

bool CRemoteStreamClient::serveOneCall() {
  std::exception_ptr error;
  ServeResult result = serveCall(error);
  if (error) std::rethrow_exception(error);
  return result == ServeResult::Served;
}

bool CRemoteStreamClient::processNextCall() {
  if (serverThread) return false;
  return serveOneCall();
}

void CRemoteStreamClient::startServerThread(int32_t pollMs) {
  IPipeInStream* pipe = castTo<IPipeInStream>(in.get());
  if (!pipe)
    throw CRemoteException(String::fromLatin1("Work in Thread only possible with named Pipe Streams"), String());
  if (serverThread) return;
  pollInterval = pollMs;
  stopSignal = createSignal();
  stopping = false;
  serverEnded = false;
  serverThread = getThreadManager()->createThread(SThreadStart::of(this, &CRemoteStreamClient::serverLoop));
  CThreadStopList::add(this, [](void* self) { static_cast<CRemoteStreamClient*>(self)->stopServerThread(); });
}

void CRemoteStreamClient::serverLoop() {
  IPipeInStream* pipe = castTo<IPipeInStream>(in.get());
  auto closed = [&] { return reader ? reader->isClosed() : pipe->isClosed(); };
  while (!stopping) {
    // Sleeps in the pipe until a byte arrives: no poll interval under a call.
    try {
      if (reader) {
        reader->waitForData(pollInterval);
      } else {
        pipe->waitForData(pollInterval);
      }
    } catch (const CAbortedError&) {
      // Woken by stopServerThread: the test below ends the loop.
    } catch (const std::exception&) {
      break;
    }
    CMutexHold calling(callLock.get());
    if (stopping) break;
    // What woke us is read at once; nothing there means the peer has gone,
    // or a call of another thread has taken the bytes.
    uint32_t arrived = 0;
    try {
      arrived = reader ? reader->fetchAvailable() : pipe->getAvailableBytes();
    } catch (const std::exception&) {
      break;
    }
    if (arrived == 0) {
      if (closed()) break;
      continue;
    }
    try {
      std::exception_ptr error;
      // Errors of served procedures were answered; the loop goes on.
      if (serveCall(error) == ServeResult::ProtocolError) break;
    } catch (const CAbortedError&) {
      continue;
    } catch (const std::exception&) {
      // Closed pipe, or a stream that failed inside a call: out of step.
      break;
    }
  }
  serverEnded = true;
}

bool CRemoteStreamClient::isServing() { return serverThread && !serverEnded; }

uint32_t CRemoteStreamClient::getUnreadBytes() {
  CMutexLock guard(exchangeLock);
  return reader ? reader->getAvailableBytes() : 0;
}

void CRemoteStreamClient::stopServerThread() {
  CThreadStopList::remove(this);
  if (!serverThread) return;
  stopSignal->set();
  stopping = true;
  if (!serverEnded) {
    if (IPipeInStream* pipe = castTo<IPipeInStream>(in.get())) pipe->cancelBlockingRead(serverThread.get());
  }
  serverThread->join(0);
  serverThread = nullptr;
}

} // namespace veko
