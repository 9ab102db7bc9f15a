#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "veko/base/CObject.h"
#include "veko/win32/messages/MessageQueue.h"

namespace veko::net::win32 {

// Linux stand-in for WSAAsyncGetHostByName: getaddrinfo (IPv4 only) runs on
// a worker thread, and the answer is posted to a message window as the
// given message with the Winsock error in the high 16 bits of lParam. The
// worker holds a reference to the look-up, so the asker may go first; a
// window that is gone by then simply gets no message.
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
};

} // namespace veko::net::win32
