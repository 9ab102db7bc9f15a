#pragma once

#include <cstdint>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/process/IProcess.h"
#include "veko/rpc/CRemoteProc.h"
#include "veko/streams/IPipeInStream.h"
#include "veko/text/String.h"

namespace veko {

// The end point's reader over its input stream. Over a pipe it takes what
// has arrived in one read instead of one system call per value, and waits
// in the pipe only when nothing has arrived; every wait
// for bytes takes the pipe's I/O time-out, so a peer that stops in the
// middle of a message cannot hold the end point. While a reply is awaited
// it also bounds every wait by the call's deadline and looks in between
// whether the peer process still runs. Over any other stream it passes
// reads through.
class CRemoteReader : public CObject, public virtual IInStream {
public:
  explicit CRemoteReader(IInStream* source);

  // Bytes buffered or waiting in the pipe.
  uint32_t getAvailableBytes();
  // Takes what has arrived into the buffer when it is empty, without
  // waiting; the bytes buffered then.
  uint32_t fetchAvailable();
  // As IPipeInStream::waitForData; true at once while bytes are buffered.
  bool waitForData(int32_t timeoutMs);
  IPipeInStream* getPipe() const { return pipe; }
  // When the next bytes are these, takes them and answers true; otherwise
  // leaves what it received for the reads that follow. Receives as
  // readFully does when nothing is buffered.
  bool takeIfNext(const void* bytes, size_t count);

  // Bounds the reads until endDeadline: timeoutMs (-1: none) from now,
  // with the peer's end checked on the way; `call`, alive until
  // endDeadline, names the call.
  void beginDeadline(int32_t timeoutMs, IProcess* peer, const CRemoteProc* call);
  void endDeadline();

  int64_t getPosition() override { return -1; }
  int64_t getSize() override { return -1; }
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

private:
  int32_t takeBuffered(void* buffer, int32_t count);
  String callName() const { return call ? call->getName() : String(); }
  // At least one byte from the pipe, at most count; waits for them in the
  // pipe and throws at the deadline, when the peer has ended or the pipe
  // was closed.
  // blockingWait: wait inside the receive itself, as a call's first read
  // does; the rest of a large value comes so without a poll per piece.
  // whole: each such wait goes on until count bytes have come.
  int32_t receive(void* target, int32_t count, bool blockingWait = false, bool whole = false);
  static constexpr int32_t NoWait = -2;
  // The pipe's read, or with waitMs its readWhenReady (readAllWhenReady
  // when whole); a pipe closed on this side is CFinishedError.
  int32_t readPipe(void* target, int32_t count, int32_t waitMs = NoWait, bool whole = false);

  P<IInStream> source;
  IPipeInStream* pipe;
  std::vector<uint8_t> buffer;
  size_t start = 0;
  size_t end = 0;
  int64_t deadline = -1;
  // The call's time-out: the first wait of a reply takes it without a clock read.
  int32_t deadlineSpan = -1;
  // Set for the first read of an awaited reply.
  bool waitFirst = false;
  P<IProcess> peer;
  const CRemoteProc* call = nullptr;
};

} // namespace veko
