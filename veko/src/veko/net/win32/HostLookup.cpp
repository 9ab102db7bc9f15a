/*
 * Resolves a host name to an IPv4 address on a worker thread and tells a window when it is done.
 * The worker stores the first address under the lock before it posts the message, so a getAddress
 * made on receipt of that message finds the result. Failure is posted too, with its error in
 * lParam.
 */
#include "veko/net/win32/HostLookup.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "veko/net/win32/CSocketError.h"
#include "veko/net/win32/TSeam.h"

namespace veko::net::win32 {

namespace {

TSeam<HostLookupFunction>& hostLookupSeam() {
  static TSeam<HostLookupFunction> s;
  return s;
}

int lookUp(const char* name, const addrinfo* hints, addrinfo** list) {
  HostLookupFunction function = hostLookupSeam().get();
  return function ? function(name, hints, list) : ::getaddrinfo(name, nullptr, hints, list);
}

} // namespace

HostLookupFunction setHostLookupFunction(HostLookupFunction function) {
  return hostLookupSeam().swap(std::move(function));
}

CHostLookup::CHostLookup(std::string n, veko::win32::WindowHandle w, uint32_t m)
    : name(std::move(n)), window(w), message(m) {}

void CHostLookup::start() {
  // getaddrinfo cannot be interrupted: a stop waits for it.
  worker.start(SThreadStart::of(this, &CHostLookup::run, true), [this] { stopping = true; });
}

bool CHostLookup::getAddress(uint32_t& out) {
  std::lock_guard<std::mutex> guard(lock);
  out = address;
  return found;
}

void CHostLookup::run() {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  int gai = lookUp(name.c_str(), &hints, &list);
  // errno is read directly after the look-up, as getaddrinfo may leave the cause there and a later
  // call could overwrite it.
  int32_t error = socketErrorFromLookup(gai, errno);
  if (gai == 0) {
    std::lock_guard<std::mutex> guard(lock);
    for (addrinfo* entry = list; entry; entry = entry->ai_next) {
      if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
        address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
        found = true;
        break;
      }
    }
  }
  // The list is released here whichever function made it, so a replacement must build one that
  // freeaddrinfo can free.
  if (list) freeaddrinfo(list);
  if (stopping) return;
  // An error of 11001 (0x2AF9) gives an lParam of 0x2AF90000, and 0 gives 0. The cast to unsigned
  // comes first so that the shift cannot run into a sign bit.
  veko::win32::messages::postMessage(window, message, 0,
                                     static_cast<veko::win32::LPARAM>(static_cast<uint32_t>(error) << 16));
}

} // namespace veko::net::win32
