#pragma once

#include <atomic>
#include <mutex>

#include "veko/base/CObject.h"
#include "veko/streams/IPipeInStream.h"
#include "veko/streams/IPipeOutStream.h"
#include "veko/text/String.h"
#include "veko/win32/IPipeClient.h"
#include "veko/win32/LocalSocket.h"

namespace veko::win32 {

// A local pipe connection over a Unix-domain stream socket. Made by name
// (connected by connect) or over a socket that a server accepted. Reads
// and writes never block in the system: they wait in poll, where a time-out
// and cancelBlockingRead can end them. Any thread may close it while
// others use it (a server closes a connection whose peer has gone).
class CPipeClient : public CObject, public virtual IPipeClient {
public:
  explicit CPipeClient(const String& name);
  // Takes over an accepted connection.
  CPipeClient(CFileHandle connected, const SPeerCredentials& peer);
  ~CPipeClient() override;

  bool connect() override;
  bool close() override;
  // Closes a connection whose peer has gone: its readers see the end, not an error.
  void closeAfterPeerLeft();
  bool isConnected() override;
  void write(const void* buffer, uint32_t count) override;
  // As IPipeOutStream::writeJoined.
  void writeJoined(const void* head, uint32_t headCount, const void* body, uint32_t bodyCount);
  bool writeByte(uint8_t value) override;
  int32_t readFully(void* buffer, int32_t count) override;
  uint32_t getAvailableBytes() override;
  P<IInStream> getInStream() override;
  P<IOutStream> getOutStream() override;
  P<IBase> getAttachedObject() override;
  void setAttachedObject(IBase* object) override;
  void setIoTimeout(int32_t timeoutMs) override;
  bool waitForData(int32_t timeoutMs) override;
  int64_t getPeerProcessId() override;

  // What has arrived, up to count bytes, without waiting; 0 when nothing has.
  int32_t readAvailable(void* buffer, int32_t count);
  // As IPipeInStream::readWhenReady.
  int32_t readWhenReady(void* buffer, int32_t count, int32_t timeoutMs);
  // As IPipeInStream::readAllWhenReady.
  int32_t readAllWhenReady(void* buffer, int32_t count, int32_t timeoutMs);
  void cancelBlockingRead(IThread* thread);
  // Whether the peer has closed its end, even while sent bytes wait unread.
  bool hasPeerClosed();

  // The stream pair of the client. They point back without a reference:
  // the client outlives every use of its streams.
  class CInStream : public CObject, public virtual IPipeInStream {
  public:
    explicit CInStream(CPipeClient* client) : client(client) {}
    int64_t getPosition() override { return -1; }
    int64_t getSize() override { return -1; }
    bool isClosed() override;
    void close() override;
    P<IURI> getURI() override { return nullptr; }
    int32_t readFully(void* buffer, int32_t count) override;
    int32_t read(void* buffer, int32_t count) override;
    int32_t readSome(void* buffer, int32_t count) override;
    // Skipping is not offered: nothing is consumed.
    int32_t skipFully(int32_t) override { return 0; }
    int32_t skip(int32_t) override { return 0; }
    int32_t skipSome(int32_t) override { return 0; }
    bool isEOF() override { return false; }
    void cancelBlockingRead(IThread* thread) override;
    uint32_t getAvailableBytes() override;
    bool waitForData(int32_t timeoutMs) override;
    int32_t getIoTimeout() override;
    int32_t readWhenReady(void* buffer, int32_t count, int32_t timeoutMs) override;
    int32_t readAllWhenReady(void* buffer, int32_t count, int32_t timeoutMs) override;

  private:
    CPipeClient* client;
  };

  class COutStream : public CObject, public virtual IPipeOutStream {
  public:
    explicit COutStream(CPipeClient* client) : client(client) {}
    int64_t getPosition() override { return -1; }
    int64_t getSize() override { return -1; }
    bool isClosed() override;
    void close() override;
    P<IURI> getURI() override { return nullptr; }
    void write(const void* buffer, int32_t count) override;
    int32_t writeSome(const void* buffer, int32_t count) override;
    void writeJoined(const void* head, int32_t headCount, const void* body, int32_t bodyCount) override;
    void flush() override {}

  private:
    CPipeClient* client;
  };

private:
  // The connected socket, shared by the operations under way: a close or a
  // disconnect drops only the client's share, so the descriptor is closed
  // once the last of them has left, never under another thread's system
  // call (whose number could meanwhile name another file).
  class CSocket : public CObject {
  public:
    explicit CSocket(CFileHandle handle) : handle(std::move(handle)) {}
    int get() const { return handle.get(); }
    CFileHandle handle;
    // The receive time-out set on the socket.
    std::atomic<int32_t> receiveSlice{0};
    // Set once: large writes wait for room inside send, a slice at a time.
    std::atomic<bool> sendSliceSet{false};
  };

  P<CSocket> currentSocket();
  // Waits for the socket; Woken when the wait was cancelled for this thread.
  WaitResult waitForSocket(const CSocket& s, bool forWriting, int32_t timeoutMs);
  // Writes more of a write that found the socket full; false when it failed.
  static bool sendWaiting(CSocket& s, const char* bytes, size_t count, int64_t deadline, size_t& done);
  void markDisconnected(const P<CSocket>& s);
  void closeConnection(bool peerLeft);
  // Bounds the socket's blocking receives (set only when it changes).
  static void setReceiveSlice(CSocket& s, int32_t ms);
  // Throws CAbortedError when a cancel names this thread.
  void takeCancel();
  P<CSocket> requireHandle();
  // The socket for a read that takes what has come; null when the peer has
  // gone, which such a read tells as the end rather than as an error.
  P<CSocket> socketForEndingRead();
  // readWhenReady with these flags added to each waiting receive.
  int32_t receiveWhenReady(void* buffer, int32_t count, int32_t timeoutMs, int waitFlags);

  // Guards socket and attachedObject.
  std::mutex stateLock;
  P<CSocket> socket;
  // The connection was given up because the peer closed (not by close()).
  bool peerGone = false;
  // Written by cancelBlockingRead to wake a waiting reader.
  CFileHandle wakeEvent;
  std::atomic<uint64_t> abortThreadId{0};
  String name;
  P<CInStream> inStream;
  P<COutStream> outStream;
  P<IBase> attachedObject;
  std::atomic<int32_t> ioTimeout{-1};
  std::atomic<int64_t> peerPid{-1};
};

} // namespace veko::win32
