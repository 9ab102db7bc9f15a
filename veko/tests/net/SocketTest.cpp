/*
 * Runs the TCP connection classes over real loopback sockets, and checks the error codes and texts
 * beside them. A listener serves one lambda as the peer, connectTo opens our side through the
 * connection manager, and the test then works on the streams that the connection hands out. Both
 * streams belong to one socket, so closing one changes what the connection returns for it later,
 * and closing both ends the connection. The peer lambdas and the tests wait for each other's data
 * or close, so the order of writes, closes and reads matters.
 */
#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "veko/net/CConnectionManager.h"
#include "veko/net/CIPAddress.h"
#include "veko/net/CTCPAddress.h"
#include "veko/net/win32/CSocketConnection.h"
#include "veko/net/win32/CSocketError.h"
#include "veko/net/win32/CTCPConnectionFactory.h"

namespace veko::test {

using namespace veko::net;

namespace {

constexpr uint32_t Loopback = 0x7f000001u;

P<IConnection> connectTo(int port) {
  P<CTCPAddress> address = makeP<CTCPAddress>(Loopback, port);
  return getConnectionManager()->createConnection(address.get(), 0, true);
}

// A port on which nothing listens: bound, then closed again.
int closedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so sin_port is 0 and bind lets the system pick a free port.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  // Goes in as the buffer size; getsockname then replaces the port 0 in the address with the one
  // that was picked.
  socklen_t length = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  ::close(fd);
  return ntohs(a.sin_port);
}

// Takes a read shorter than the buffer as the end, so it needs a read that waits until the buffer
// is full or the peer has closed. The 11 bytes of "reply:hello" end it after one read, as 11 < 64;
// exactly 64 bytes would take a second read that returns 0.
std::string readToEnd(IInStream& in) {
  std::string out;
  char buffer[64];
  for (;;) {
    int32_t n = in.read(buffer, sizeof buffer);
    out.append(buffer, static_cast<size_t>(n));
    if (n < static_cast<int32_t>(sizeof buffer)) return out;
  }
}

} // namespace

TEST(TCPConnection, SendsAndReceivesWithTheHalfCloseSequence) {
  CTestListener listener;
  // The peer answers only after it has seen the end of our data, so a reply proves that closing
  // the out stream reached it while our receiving side still worked.
  listener.serve([](int fd) {
    std::string got = receiveUntilClosed(fd);  // ends with our half-close
    sendAll(fd, "reply:" + got);
  });
  P<IConnection> connection = connectTo(listener.getPort());
  connection->waitUntilReady();
  EXPECT_TRUE(connection->isReady());
  P<INetAddress> remote = connection->getRemoteAddress();
  ASSERT_TRUE(remote);
  EXPECT_EQ(str(remote->toString()), "127.0.0.1:" + std::to_string(listener.getPort()));
  ASSERT_TRUE(connection->getLocalAddress());
  // The system chooses the local port, so only the start is compared: rfind from position 0 can
  // match nowhere else.
  EXPECT_EQ(str(connection->getLocalAddress()->toString()).rfind("127.0.0.1:", 0), 0u);

  P<IOutStream> out = connection->getOutStream();
  P<IInStream> in = connection->getInStream();
  EXPECT_FALSE(out->isClosed());
  out->write("hello", 5);
  EXPECT_EQ(out->getPosition(), 5);
  // Has to come before the reads: the peer collects until our side ends, so without this close
  // both ends would wait for each other.
  out->close();
  EXPECT_TRUE(out->isClosed());
  EXPECT_FALSE(connection->getOutStream());
  EXPECT_TRUE(connection->getInStream()) << "the other side stays open";

  EXPECT_EQ(readToEnd(*in), "reply:hello");
  EXPECT_TRUE(in->isEOF());
  // The 6 bytes of "reply:" plus the 5 of "hello".
  EXPECT_EQ(in->getPosition(), 11);
  char byte;
  // At the end readSome reports 0, while readFully throws because it cannot deliver the count it
  // was asked for.
  EXPECT_EQ(in->readSome(&byte, 1), 0);
  EXPECT_THROW(in->readFully(&byte, 1), CEndOfStreamError);
  in->close();
  EXPECT_FALSE(connection->getInStream());
  EXPECT_FALSE(connection->isReady()) << "both sides closed: the socket is gone";
  connection->close();
}

TEST(TCPConnection, PeerCloseGivesShortReadsAndEndOfStream) {
  CTestListener listener;
  listener.serve([](int fd) { sendAll(fd, "abc"); });
  P<IConnection> connection = connectTo(listener.getPort());
  P<IInStream> in = connection->getInStream();
  char buffer[16];
  // The peer sends 3 bytes and closes, so a request for 16 comes back short instead of failing.
  EXPECT_EQ(in->read(buffer, 16), 3);
  EXPECT_TRUE(in->isEOF());
  EXPECT_EQ(in->readSome(buffer, 16), 0);
  listener.join();
  P<IConnection> second;
  CTestListener other;
  other.serve([](int fd) { sendAll(fd, "xy"); });
  second = connectTo(other.getPort());
  // Only 2 of the 5 bytes ever arrive, and readFully must not pass a partial result off as
  // success.
  EXPECT_THROW(second->getInStream()->readFully(buffer, 5), CEndOfStreamError);
  connection->close();
  // A repeated close must pass without an error.
  connection->close();
}

TEST(TCPConnection, SkipsInPieces) {
  // Outlives the listener, whose peer thread reads it until joined.
  std::string data(3000, 'x');
  data += "END";
  CTestListener listener;
  listener.serve([&data](int fd) { sendAll(fd, data); });
  P<IConnection> connection = connectTo(listener.getPort());
  P<IInStream> in = connection->getInStream();
  // The skips add up to the 3000 filler bytes, so the next 3 bytes are "END" only if neither skip
  // took too many or too few.
  EXPECT_EQ(in->skipFully(2500), 2500);
  EXPECT_EQ(in->skip(500), 500);
  char end[3];
  in->readFully(end, 3);
  EXPECT_EQ(std::string(end, 3), "END");
}

TEST(TCPConnection, RefusedPortIsReadyAndTheFirstIORaises10061) {
  int port = closedPort();
  const std::string refused = "Connection refused by the remote side (code=10061).";
  // Each direction gets a new connection, because the refusal has to show up in the first
  // transfer, whether that is a receive or a send.
  for (bool reading : {true, false}) {
    SCOPED_TRACE(reading ? "receive" : "send");
    P<IConnection> connection = connectTo(port);
    ASSERT_TRUE(connection);
    // A refused connect still counts as ready: creating the connection does not throw, and the
    // error waits for the first read or write.
    EXPECT_TRUE(waitFor([&] { return connection->isReady(); }));
    char byte = 0;
    try {
      if (reading) {
        connection->getInStream()->readSome(&byte, 1);
      } else {
        connection->getOutStream()->writeSome(&byte, 1);
      }
      // Reached only when the transfer did not throw; without it a missing error would go
      // unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const win32::CSocketError& e) {
      EXPECT_EQ(e.getCode(), 10061);
      EXPECT_EQ(str(e.getMessage()), refused);
    }
  }
}

TEST(TCPConnection, WaitsEndWithATimeOut) {
  CTestListener listener;
  // Sends nothing and keeps its end open until we close, so the read below can end only by its
  // time-out.
  listener.serve([](int fd) { receiveUntilClosed(fd); });
  P<IConnection> connection = connectTo(listener.getPort());
  // The time-out is set through the concrete class, hence the cast from the interface.
  auto* socketConnection = dynamic_cast<win32::CSocketConnection*>(connection.get());
  ASSERT_TRUE(socketConnection);
  socketConnection->setTimeout(200);
  char byte;
  EXPECT_EQ(messageOf<win32::CSocketError>([&] { connection->getInStream()->readFully(&byte, 1); }),
            "The connection timed out (code=10060).");
  connection->close();
}

TEST(TCPConnection, RefusesAddressesItCannotUse) {
  P<CTCPAddress> noPort = makeP<CTCPAddress>(Loopback, -1);
  EXPECT_EQ(messageOf<CError>([&] { getConnectionManager()->createConnection(noPort.get(), 0, true); }),
            "Cannot create network connection to '127.0.0.1': the address has no valid port.");
  P<CIPAddress> ip = makeP<CIPAddress>(Loopback);
  // For an unsupported address the try variant returns null where createConnection throws.
  EXPECT_FALSE(getConnectionManager()->tryCreateConnection(ip.get(), 0, true));
  EXPECT_EQ(messageOf<CError>([&] { getConnectionManager()->createConnection(ip.get(), 0, true); }),
            "Cannot create network connection. The address type is not supported.");
  P<win32::CTCPConnectionFactory> factory = makeP<win32::CTCPConnectionFactory>();
  EXPECT_FALSE(factory->tryCreateConnection(ip.get(), 0, true));
  // Called directly, the factory fails on the cast to its own address type; the manager's text
  // appears only when the call goes through the manager.
  EXPECT_THROW(factory->createConnection(ip.get(), 0, true), CCastError);
  // A new manager with nothing registered reports the address type even for a TCP address with a
  // bad port, so the port check is not reached.
  P<CConnectionManager> empty = makeP<CConnectionManager>();
  EXPECT_EQ(messageOf<CError>([&] { empty->createConnection(noPort.get(), 0, true); }),
            "Cannot create network connection. The address type is not supported.");
}

TEST(SocketError, TextsFollowTheCode) {
  // Codes without a text of their own, here 0 and 11001, share the general sentence, still with
  // the code appended.
  struct Case {
    int32_t code;
    const char* text;
  } cases[] = {
      {10052, "The connection was closed due to a network failure (code=10052)."},
      {10053, "The connection was closed due to a timeout or protocol failure (code=10053)."},
      {10054, "The connection was closed by the remote host (code=10054)."},
      {10060, "The connection timed out (code=10060)."},
      {10061, "Connection refused by the remote side (code=10061)."},
      {10064, "The remote host is not available (code=10064)."},
      {10065, "No route to remote host (code=10065)."},
      {0, "Network socket error (code=0)."},
      {11001, "Network socket error (code=11001)."},
  };
  for (const Case& c : cases) {
    win32::CSocketError error(c.code);
    EXPECT_EQ(str(error.getMessage()), c.text);
    P<CException> copy = error.clone();
    // The cast succeeds only if clone keeps the concrete type and does not cut the copy down to
    // CException.
    EXPECT_EQ(dynamic_cast<win32::CSocketError*>(copy.get())->getCode(), c.code);
  }
  // POSIX errno values become the numbers used in the table above, so the texts do not depend on
  // the platform's own errno numbering.
  EXPECT_EQ(win32::socketErrorFromErrno(ECONNREFUSED), 10061);
  EXPECT_EQ(win32::socketErrorFromErrno(ETIMEDOUT), 10060);
  EXPECT_EQ(win32::socketErrorFromErrno(ECONNRESET), 10054);
  EXPECT_EQ(win32::socketErrorFromErrno(EAGAIN), 10035);
}

TEST(SocketStreams, FlushIsNotSupported) {
  CTestListener listener;
  listener.serve([](int fd) { receiveUntilClosed(fd); });
  P<IConnection> connection = connectTo(listener.getPort());
  EXPECT_THROW(connection->getOutStream()->flush(), CMethodNotImplementedError);
  EXPECT_EQ(connection->getOutStream()->getSize(), -1);
  EXPECT_FALSE(connection->getInStream()->getURI());
  // Closing the connection takes both streams away at once, with no need to close them one by one.
  connection->close();
  EXPECT_FALSE(connection->getInStream());
  EXPECT_FALSE(connection->getOutStream());
}

} // namespace veko::test
