#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <netdb.h>
#include <string>

#include "veko/base/CObject.h"
#include "veko/threads/CListedThread.h"
#include "veko/win32/messages/MessageQueue.h"

namespace veko::net::win32 {

// Linux stand-in for WSAAsyncGetHostByName: getaddrinfo (IPv4 only) runs on
// a worker thread, and the answer is posted to a message window as the
// given message with the Winsock error in the high 16 bits of lParam. The
// worker holds a reference to the look-up, so the asker may go first; a
// window that is gone by then simply gets no message. At exit the worker
// is stopped: it finishes the look-up it is in and posts nothing.
class CHostLookup : public CObject {
public:
  CHostLookup(std::string name, veko::win32::WindowHandle window, uint32_t message);
  // Starts the worker; throws when no thread can be made.
  void start();
  // Valid once the answer message has arrived: the first IPv4 address in
  // host order, and whether there was one.
  bool getAddress(uint32_t& address);

private:
  void run();

  std::string name;
  veko::win32::WindowHandle window;
  uint32_t message;
  std::mutex lock;
  bool found = false;
  uint32_t address = 0;
  std::atomic<bool> stopping{false};
  // Last, so it leaves the stop list before anything else goes.
  CListedThread worker;
};

// getaddrinfo by default; tests put a function of their own in its place.
using HostLookupFunction = std::function<int(const char* name, const addrinfo* hints, addrinfo** list)>;
// Replaces the look-up function; an empty one restores getaddrinfo. Returns
// the one it replaced.
HostLookupFunction setHostLookupFunction(HostLookupFunction function);

} // namespace veko::net::win32
