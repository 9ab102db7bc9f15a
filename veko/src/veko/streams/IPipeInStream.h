#pragma once

#include <cstdint>

#include "veko/streams/IInStream.h"

namespace veko {

class IThread;

// The input stream of a pipe connection. Its read never waits: it takes
// what is there. Blocking reads (readFully) end with CAbortedError "Read
// was aborted" when cancelBlockingRead names their thread.
class IPipeInStream : public virtual IInStream {
public:
  // Aborts a blocking readFully or waitForData of that thread (null: of
  // any thread); a thread that is not waiting is aborted at its next wait.
  virtual void cancelBlockingRead(IThread* thread) = 0;
  // Bytes waiting in the pipe; 0 when the connection cannot be asked.
  virtual uint32_t getAvailableBytes() = 0;
  // Blocks until bytes wait or the peer has closed (true) or the time-out
  // passes (false); -1 waits without limit. A cancelled wait throws
  // CAbortedError. Lets a server wake on the first byte instead of polling.
  virtual bool waitForData(int32_t timeoutMs) = 0;
  // The bound of each wait inside a blocking read; -1: none.
  virtual int32_t getIoTimeout() = 0;
  // Waits up to timeoutMs (-1: without limit) for bytes and reads what has
  // come, up to count, in one: the bytes read, 0 when the peer has closed
  // (or another reader took them), -1 when nothing came in time. A cancel
  // for the thread throws CAbortedError; while it waits, within 100 ms.
  virtual int32_t readWhenReady(void* buffer, int32_t count, int32_t timeoutMs) = 0;
  // As readWhenReady, but each wait goes on taking bytes until count have
  // come (or its 100 ms slice ends, or the peer closes): a large value is
  // read in one call instead of one per piece the sender's socket passes.
  virtual int32_t readAllWhenReady(void* buffer, int32_t count, int32_t timeoutMs) = 0;
};

} // namespace veko
