#pragma once

#include <cstdint>

#include "veko/base/CObject.h"

namespace veko::net::win32 {

// Owns one non-blocking stream socket. Linux stand-in: a BSD socket with
// O_NONBLOCK, waited on with poll() where Winsock used select and events.
// Every wait has a deadline: the socket's time-out of inactivity.
class CSocket : public CObject {
public:
  static constexpr int InvalidHandle = -1;
  static constexpr int32_t Readable = 1;
  static constexpr int32_t Writable = 2;
  static constexpr int32_t Exceptional = 4;
  static constexpr int32_t DefaultTimeoutMs = 30000;

  explicit CSocket(int handle);
  ~CSocket() override;
  CSocket(const CSocket&) = delete;
  CSocket& operator=(const CSocket&) = delete;

  // The state bits now, waiting at most timeoutMs (0: no wait); 0 on failure.
  int32_t poll(int32_t timeoutMs);
  bool isReady();
  // Waits for the connect to end, at most the time-out.
  void waitUntilReady();
  // > 0 bytes received; -1 when the peer has closed; 0 when nothing is there.
  int32_t receive(void* buffer, int32_t size);
  // The count sent; 0 when the socket takes nothing now.
  int32_t send(const void* buffer, int32_t size);
  void shutdownReceive();
  // Half-close: our side sends no more (shutdown SHUT_WR).
  void sendDisconnect();
  void close();
  int getHandle() const { return handle; }

  // Waits until one of `events` (Readable, Writable) is seen, the socket
  // fails or the time-out passes since `since` (monotonic ms); throws
  // CSocketError 10060 on the time-out.
  void waitFor(int32_t events, int64_t since);
  void setTimeout(int32_t ms) { timeoutMs = ms; }
  int32_t getTimeout() const { return timeoutMs; }
  static int64_t nowMs();

private:
  // A connect that ended in failure reports it with the first I/O.
  void checkConnect();

  int handle;
  bool ready = false;
  bool connectChecked = false;
  int32_t timeoutMs = DefaultTimeoutMs;
};

} // namespace veko::net::win32
