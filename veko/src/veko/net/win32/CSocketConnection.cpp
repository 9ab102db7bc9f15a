/*
 * Ties the two streams of a socket to one connection and closes the socket when both are done. The
 * connection owns its streams, while they point back to it with plain pointers, which are cleared
 * when a stream closes or the connection dies. Closing a stream shuts down its direction and then
 * reports through onStreamClosed, where the connection drops it. The TCP variant asks the socket
 * for its addresses and asks again for the peer's while that is still unknown.
 */
#include "veko/net/win32/CSocketConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "veko/net/CTCPAddress.h"

namespace veko::net::win32 {

CSocketConnection::CSocketConnection(CSocket* s, INetAddress* local, INetAddress* remote) : socket(s) {
  if (local) localAddress = local->clone();
  if (remote) remoteAddress = remote->clone();
  inStream = P<CInStream>(new CInStream(s, this), adoptRef);
  outStream = P<COutStream>(new COutStream(s, this), adoptRef);
}

// A caller may still hold a stream after the connection is gone; detaching keeps its later close
// from calling a dead object.
CSocketConnection::~CSocketConnection() {
  if (inStream) inStream->detach();
  if (outStream) outStream->detach();
}

bool CSocketConnection::isReady() { return socket && socket->isReady(); }

void CSocketConnection::waitUntilReady() {
  if (socket) socket->waitUntilReady();
}

void CSocketConnection::setTimeout(int32_t ms) {
  if (socket) socket->setTimeout(ms);
}

P<IInStream> CSocketConnection::getInStream() { return inStream; }
P<IOutStream> CSocketConnection::getOutStream() { return outStream; }
P<INetAddress> CSocketConnection::getLocalAddress() { return localAddress; }
P<INetAddress> CSocketConnection::getRemoteAddress() { return remoteAddress; }

// Each local reference keeps the stream alive while onStreamClosed clears the member in the middle
// of its close().
void CSocketConnection::close() {
  // The streams call back into onStreamClosed, which drops them.
  if (P<CInStream> in = inStream) in->close();
  if (P<COutStream> out = outStream) out->close();
}

void CSocketConnection::onStreamClosed(IStreamBase* stream) {
  // Dropping streams and socket may release what keeps this connection alive, so it holds itself
  // until the method returns.
  P<CObject> keep(this);
  // Both sides are compared as IStreamBase pointers, since one object can have different addresses
  // as different base types.
  if (inStream && static_cast<IStreamBase*>(inStream.get()) == stream) inStream = nullptr;
  if (outStream && static_cast<IStreamBase*>(outStream.get()) == stream) outStream = nullptr;
  if (!inStream && !outStream && socket) {
    socket->close();
    socket = nullptr;
  }
}

CSocketConnection::CInStream::CInStream(CSocket* s, CSocketConnection* c) : CSocketInStream(s, true, false), connection(c) {}

void CSocketConnection::CInStream::onClosed() {
  // The pointer is cleared before the call, so the connection hears of this stream once at most.
  CSocketConnection* owner = connection;
  connection = nullptr;
  if (owner) owner->onStreamClosed(this);
}

CSocketConnection::COutStream::COutStream(CSocket* s, CSocketConnection* c)
    : CSocketOutStream(s, true, false), connection(c) {}

void CSocketConnection::COutStream::onClosed() {
  CSocketConnection* owner = connection;
  connection = nullptr;
  if (owner) owner->onStreamClosed(this);
}

namespace {

P<INetAddress> addressOf(const sockaddr_in& a) {
  return P<INetAddress>(new CTCPAddress(ntohl(a.sin_addr.s_addr), ntohs(a.sin_port)), adoptRef);
}

} // namespace

CTCPConnection::CTCPConnection(CSocket* s) : CSocketConnection(s, nullptr, nullptr) { readAddresses(); }

void CTCPConnection::readAddresses() {
  if (!socket) return;
  sockaddr_in a{};
  socklen_t length = sizeof a;
  if (!localAddress && getsockname(socket->getHandle(), reinterpret_cast<sockaddr*>(&a), &length) == 0 &&
      a.sin_family == AF_INET) {
    localAddress = addressOf(a);
  }
  // getsockname has overwritten length with the size it filled, so it is set again for
  // getpeername.
  length = sizeof a;
  if (!remoteAddress && getpeername(socket->getHandle(), reinterpret_cast<sockaddr*>(&a), &length) == 0 &&
      a.sin_family == AF_INET) {
    remoteAddress = addressOf(a);
  }
}

// While the connect is under way getpeername fails and the address stays null, so each call tries
// again until it is known.
P<INetAddress> CTCPConnection::getRemoteAddress() {
  if (!remoteAddress) readAddresses();
  return remoteAddress;
}

} // namespace veko::net::win32
