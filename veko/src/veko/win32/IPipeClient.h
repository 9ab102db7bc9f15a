#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

class IInStream;
class IOutStream;

// One end of a local pipe connection: a client made by name, or the
// server's side of an accepted connection. Both ends treat the pipe as a
// byte stream. A client takes no lock: its users serialise reads and writes.
class IPipeClient : public virtual IBase {
public:
  // True at once when connected. A name that nobody serves fails at once;
  // a server whose queue is full is waited for up to 1000 ms.
  virtual bool connect() = 0;
  virtual bool close() = 0;
  // False once the peer has closed; the connection is then given up.
  virtual bool isConnected() = 0;
  // Throws "Invalid pipe handle" without a connection and "Error write data
  // to pipe" when not every byte could be written.
  virtual void write(const void* buffer, uint32_t count) = 0;
  virtual bool writeByte(uint8_t value) = 0;
  // Reads exactly count bytes, across as many writes of the peer as it
  // takes. Throws "Invalid pipe handle" when the peer is already gone,
  // CFinishedError "Pipe was closed" when it goes during the read, and
  // CAbortedError "Read was aborted" when the read is cancelled.
  virtual int32_t readFully(void* buffer, int32_t count) = 0;
  // Bytes waiting; 0 when the connection cannot be asked.
  virtual uint32_t getAvailableBytes() = 0;
  // The pipe streams while connected, else null.
  virtual P<IInStream> getInStream() = 0;
  virtual P<IOutStream> getOutStream() = 0;
  virtual P<IBase> getAttachedObject() = 0;
  virtual void setAttachedObject(IBase* object) = 0;
  // Limits every blocking read and write (-1: no limit, the default), so a
  // peer that stops answering or reading cannot hold the caller for ever;
  // a read or write that runs out of time fails with the system's text.
  // Used by tests; the program's remote calls bound their waits with call
  // time-outs and the peer process's life instead (CRemoteStreamClient).
  virtual void setIoTimeout(int32_t timeoutMs) = 0;
  // Blocks until bytes wait or the peer has closed (true), or the time-out
  // passes (false); -1 waits without limit. A cancelled wait throws
  // CAbortedError "Read was aborted".
  virtual bool waitForData(int32_t timeoutMs) = 0;
  // The process id of the peer as the system saw it connect; -1 unknown.
  virtual int64_t getPeerProcessId() = 0;
};

} // namespace veko
