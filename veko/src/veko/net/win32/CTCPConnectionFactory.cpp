/*
 * Opens IPv4 TCP connections without waiting for them to be established. Both entry points cast
 * the address and share connect, which starts a non-blocking connect and wraps the handle in a
 * socket and a connection. The caller gets the connection while it may still be under way; a later
 * failure shows with its first read or write.
 */
#include "veko/net/win32/CTCPConnectionFactory.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "veko/base/Cast.h"
#include "veko/net/win32/CSocketConnection.h"
#include "veko/net/win32/CSocketError.h"
#include "veko/text/Localize.h"
#include "veko/win32/singletons/Creators.h"

namespace veko::net::win32 {

// Null means only that the address is not a TCP one; a bad port or a failed connect still throws.
P<IConnection> CTCPConnectionFactory::tryCreateConnection(INetAddress* address, int32_t, bool) {
  ITCPAddress* tcp = castTo<ITCPAddress>(address);
  if (!tcp) return nullptr;
  return connect(*tcp);
}

P<IConnection> CTCPConnectionFactory::createConnection(INetAddress* address, int32_t, bool) {
  ITCPAddress* tcp = castTo<ITCPAddress>(address);
  if (!tcp) throw CCastError(address, typeid(ITCPAddress));
  return connect(*tcp);
}

P<IConnection> CTCPConnectionFactory::connect(ITCPAddress& address) {
  int32_t port = address.getPort();
  if (port < 1 || port > 65535) {
    // Taking the low 16 bits of -1 would connect to port 65535.
    throw CError(localize("veko.net.win32.CTCPConnectionFactory.NoPort",
                          "Cannot create network connection to '%ADDRESS%': the address has no valid port.")
                     .replace(String::fromLiteral("%ADDRESS%"), address.toString()));
  }
  // Close-on-exec keeps the descriptor out of programs that this process starts.
  int handle = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (handle < 0) throw CSocketError(socketErrorFromErrno(errno));
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(static_cast<uint16_t>(port));
  target.sin_addr.s_addr = htonl(address.getAddress());
  int result = ::connect(handle, reinterpret_cast<const sockaddr*>(&target), sizeof target);
  // A non-blocking connect interrupted by a signal goes on like one under way.
  if (result < 0 && errno != EINPROGRESS && errno != EINTR) {
    // Saved first, because close may overwrite errno.
    int error = errno;
    ::close(handle);
    throw CSocketError(socketErrorFromErrno(error));
  }
  // From here the CSocket owns the handle and closes it. The connection and its streams hold their
  // own references, so this local one may end.
  P<CSocket> socket(new CSocket(handle), adoptRef);
  return P<IConnection>(new CTCPConnection(socket.get()), adoptRef);
}

P<CTCPConnectionFactory>& createCTCPConnectionFactory(P<CTCPConnectionFactory>& out) { return createObject(out); }

} // namespace veko::net::win32
