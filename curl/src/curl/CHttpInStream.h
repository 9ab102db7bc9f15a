#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "curl/CHttpDownload.h"
#include "curl/IDownloadListener.h"
#include "veko/errors/CException.h"
#include "veko/streams/IInStream.h"
#include "veko/streams/IOutStream.h"
#include "veko/sync/ISignal.h"
#include "veko/threads/IThread.h"

namespace curl {

// A download on a thread of its own, read as an in-stream through a bounded
// buffer: more than 10485760 buffered bytes fail the download rather than
// grow without end, once the reader has had two seconds to catch up. The
// stream offers the buffered stream's operations. read and readSome take
// what is buffered now; waitForData waits for more. A failed download raises
// its error from every read and from isEOF once the buffered bytes are taken. close and destruction stop
// the transfer within about a second, also when the server stalls.
class CHttpInStream : public veko::CObject,
                      public virtual veko::IInStream,
                      public virtual veko::IOutStream,
                      public virtual IDownloadListener {
public:
  static constexpr int64_t BufferLimit = 10485760;
  static constexpr int32_t JoinTimeoutMs = 30000;
  // How long a full buffer waits for the reader before the download fails.
  static constexpr int32_t FullBufferWaitMs = 2000;
  // The buffer is a queue of blocks this large (as large as libcurl's
  // receive buffer), a few of them reused while the stream lives.
  static constexpr int32_t BlockSize = 1 << 18;
  // A waiting reader is woken once this much is buffered, or after
  // BatchWaitMs by any byte: a fast transfer hands over large pieces, a slow
  // one is not held back by more than that moment.
  static constexpr int64_t WakeBytes = 1 << 19;
  static constexpr int32_t BatchWaitMs = 2;

  explicit CHttpInStream(veko::IURI& uri, veko::ISignal* stopSignal = nullptr);
  ~CHttpInStream() override;

  int32_t readFully(void* buffer, int32_t count) override;
  int32_t read(void* buffer, int32_t count) override;
  int32_t readSome(void* buffer, int32_t count) override;
  int32_t skipFully(int32_t count) override;
  int32_t skip(int32_t count) override;
  int32_t skipSome(int32_t count) override;
  bool isEOF() override;
  void close() override;
  veko::P<veko::IURI> getURI() override;
  int64_t getPosition() override;
  int64_t getSize() override;
  bool isClosed() override;
  void write(const void* data, int32_t count) override;
  int32_t writeSome(const void* data, int32_t count) override;
  void flush() override;

  bool onDownloadData(const uint8_t* data, int32_t length, int64_t downloaded, int64_t total, double speed) override;

  // Waits at most timeoutMs until bytes are buffered or the download ended;
  // true when either holds.
  bool waitForData(int32_t timeoutMs);
  bool isFinished();
  // The kept error, or null.
  veko::P<veko::CException> getError();

private:
  void threadHandler();
  struct SBlock {
    std::unique_ptr<uint8_t[]> data = std::make_unique_for_overwrite<uint8_t[]>(BlockSize);
    // Bytes [begin, end) are buffered; only the writer moves end.
    int32_t begin = 0;
    int32_t end = 0;
  };

  [[noreturn]] void raiseError();
  // Raises the kept error once nothing is buffered. Called with state held.
  void raiseWhenDrained();
  // False when the buffer stays over its limit for FullBufferWaitMs;
  // otherwise keeps the first total seen.
  bool waitForRoom(int64_t downloadTotal);
  // Queues a copy of the bytes; the copy runs outside the state lock.
  void append(const uint8_t* data, int32_t count);
  // Takes count buffered bytes (into target unless null), copying outside
  // the state lock; returns how many were taken. Called with state held.
  int32_t take(std::unique_lock<std::mutex>& held, uint8_t* target, int32_t count);
  std::shared_ptr<SBlock> newBlock();

  // Stops the transfer from the progress callback.
  class CStoppableDownload : public CHttpDownload {
  public:
    CStoppableDownload(veko::IURI& uri, IDownloadListener* listener, veko::ISignal* stop)
        : CHttpDownload(uri, listener, false), stop(stop) {}

  protected:
    bool shouldStop() override { return stop->isSet(); }

  private:
    veko::ISignal* stop;
  };

  // The download's listener. The download's thread holds its listener while
  // it tells it; were that the stream, a release by the reader meanwhile
  // would leave the thread with the last reference, destroying the stream
  // and the download under it. The stream outlives its thread (it joins it).
  class CForwarder : public veko::CObject, public virtual IDownloadListener {
  public:
    explicit CForwarder(CHttpInStream* stream) : stream(stream) {}
    bool onDownloadData(const uint8_t* data, int32_t length, int64_t downloaded, int64_t total,
                        double speed) override {
      return stream->onDownloadData(data, length, downloaded, total, speed);
    }

  private:
    CHttpInStream* stream;
  };

  veko::P<veko::IThread> thread;
  veko::P<CForwarder> forwarder;
  veko::P<CStoppableDownload> download;
  int64_t bufferLimit = BufferLimit;
  veko::P<veko::ISignal> stopSignal;
  veko::P<veko::ISignal> finishedSignal;
  veko::P<veko::CException> error;
  std::exception_ptr thrown;
  veko::P<veko::IURI> uri;
  int64_t total = -1;
  int64_t readCount = 0;

  // Guards the error, total and count above and the queue below. No bytes
  // are copied while it is held: neither thread waits for the other's copy.
  std::mutex state;
  std::condition_variable dataArrived;
  std::condition_variable roomFreed;
  // The buffered bytes, first in first out; the writer fills the last block.
  std::deque<std::shared_ptr<SBlock>> blocks;
  std::vector<std::shared_ptr<SBlock>> spare;
  int64_t buffered = 0;
  // Counts clears, so that a copy made across a close is dropped.
  uint64_t clears = 0;
  bool closed = false;
  bool finished = false;
  int32_t readersWaiting = 0;
  // Readers past their batch wait, woken by any byte.
  int32_t eagerReaders = 0;
  bool writerWaiting = false;
  // One writer and one reader copy at a time.
  std::mutex writeLock;
  std::mutex readLock;
};

} // namespace curl
