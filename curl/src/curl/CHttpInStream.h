#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>

#include "curl/CHttpDownload.h"
#include "curl/IDownloadListener.h"
#include "veko/errors/CException.h"
#include "veko/streams/CBufferedIOStream.h"
#include "veko/sync/IMutex.h"
#include "veko/sync/ISignal.h"
#include "veko/threads/IThread.h"

namespace curl {

// A download on a thread of its own, read as an in-stream through a bounded
// buffer: more than 10485760 buffered bytes fail the download rather than
// grow without end. The stream offers the buffered stream's operations. read and readSome take what is buffered now; waitForData
// waits for more. A failed download raises its error from every read and
// from isEOF once the buffered bytes are taken. close and destruction stop
// the transfer within about a second, also when the server stalls.
class CHttpInStream : public veko::CObject,
                      public virtual veko::IInStream,
                      public virtual veko::IOutStream,
                      public virtual IDownloadListener {
public:
  static constexpr int64_t BufferLimit = 10485760;
  static constexpr int32_t JoinTimeoutMs = 30000;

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
  [[noreturn]] void raiseError();
  // Raises the kept error once nothing is buffered.
  void raiseWhenDrained();
  void notifyReaders();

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

  // The buffered bytes: a first-in first-out queue of blocks, held rather
  // than inherited so that its operations never call back into ours.
  veko::P<veko::CBufferedIOStream> buffer;
  veko::P<veko::IThread> thread;
  veko::P<CStoppableDownload> download;
  int64_t bufferLimit = BufferLimit;
  veko::P<veko::IMutex> lock;
  veko::P<veko::ISignal> stopSignal;
  veko::P<veko::ISignal> finishedSignal;
  veko::P<veko::CException> error;
  std::exception_ptr thrown;
  veko::P<veko::IURI> uri;
  int64_t total = -1;
  int64_t readCount = 0;
  std::mutex waitLock;
  std::condition_variable dataArrived;
  uint64_t generation = 0;
};

} // namespace curl
