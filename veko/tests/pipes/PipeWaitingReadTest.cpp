#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "pipes/PipeTestSupport.h"
#include "veko/errors/CException.h"
#include "veko/streams/IPipeInStream.h"
#include "veko/streams/IPipeOutStream.h"

namespace veko::test {

namespace {

IPipeInStream& pipeIn(IPipeClient& client) {
  P<IInStream> in = client.getInStream();
  auto* pipe = dynamic_cast<IPipeInStream*>(in.get());
  EXPECT_NE(pipe, nullptr);
  return *pipe;
}

} // namespace

// The reply read waits and reads in one: it takes what comes, tells a
// time-out from a closed peer, and a cancel ends it.
TEST(PipeWaitingReadTest, TakesWhatComesOrTellsWhyNothingCame) {
  SLocalPair pair("waitread");
  ASSERT_TRUE(pair.connected);
  IPipeInStream& in = pipeIn(*pair.serverSide);
  char buffer[100];
  EXPECT_EQ(in.readWhenReady(buffer, 100, 30), -1);
  EXPECT_EQ(in.readWhenReady(buffer, 100, 0), -1);

  std::thread writer([&] { pair.client->write("abc", 3); });
  EXPECT_EQ(in.readWhenReady(buffer, 100, 30000), 3);
  writer.join();
  EXPECT_EQ(std::string(buffer, 3), "abc");

  // Already there: no wait, even without time.
  pair.client->write("de", 2);
  ASSERT_TRUE(waitUntil([&] { return in.getAvailableBytes() == 2; }));
  EXPECT_EQ(in.readWhenReady(buffer, 1, 0), 1);
  EXPECT_EQ(in.readWhenReady(buffer + 1, 100, 0), 1);
  EXPECT_EQ(std::string(buffer, 2), "de");

  // A cancel of the reading thread, before or during its wait.
  in.cancelBlockingRead(nullptr);
  EXPECT_THROW(in.readWhenReady(buffer, 100, 10000), CAbortedError);
  std::future<void> cancelled = std::async(std::launch::async, [&] {
    EXPECT_THROW(in.readWhenReady(buffer, 100, -1), CAbortedError);
  });
  in.cancelBlockingRead(nullptr);
  EXPECT_EQ(cancelled.wait_for(std::chrono::seconds(30)), std::future_status::ready);

  std::future<int32_t> closed = std::async(std::launch::async, [&] { return in.readWhenReady(buffer, 100, -1); });
  pair.client->close();
  ASSERT_EQ(closed.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(closed.get(), 0);
  EXPECT_TRUE(in.isClosed());
}

} // namespace veko::test

namespace veko::test {

// Writes far larger than the socket holds wait for room and arrive whole
// and in order; one that finds no room before the I/O time-out fails.
TEST(PipeLargeWriteTest, ArrivesWholeOrFailsAtTheTimeOut) {
  SLocalPair pair("largewrite");
  ASSERT_TRUE(pair.connected);
  for (size_t size : {size_t{1}, size_t{300000}, size_t{4 << 20}}) {
    std::string sent(size, '\0');
    for (size_t i = 0; i < size; ++i) sent[i] = static_cast<char>(i * 31 + size);
    std::thread writer([&] { pair.client->write(sent.data(), static_cast<uint32_t>(size)); });
    std::string got(size, '\0');
    EXPECT_EQ(pair.serverSide->getInStream()->readFully(got.data(), static_cast<int32_t>(size)),
              static_cast<int32_t>(size));
    writer.join();
    EXPECT_TRUE(got == sent) << size;
  }
  pair.client->setIoTimeout(300);
  std::string flood(8 << 20, 'x');
  auto started = std::chrono::steady_clock::now();
  EXPECT_THROW(pair.client->write(flood.data(), static_cast<uint32_t>(flood.size())), CException);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));
}

// A peer that has gone reads as the end, also once a connection check of
// another thread has given the connection up before the read began.
TEST(PipeWaitingReadTest, AGonePeerReadsAsTheEndAfterTheConnectionIsGivenUp) {
  SLocalPair pair("gonepeer");
  ASSERT_TRUE(pair.connected);
  IPipeInStream& in = pipeIn(*pair.serverSide);
  pair.client->close();
  ASSERT_TRUE(waitUntil([&] { return !pair.serverSide->isConnected(); }));
  char buffer[10];
  EXPECT_EQ(in.readWhenReady(buffer, 10, 1000), 0);
  EXPECT_EQ(in.readWhenReady(buffer, 10, -1), 0);
  EXPECT_EQ(in.readSome(buffer, 10), 0);
  // Closed by its owner, the connection has no handle to read through.
  pair.serverSide->close();
  EXPECT_THROW(in.readWhenReady(buffer, 10, 0), CException);
}

} // namespace veko::test

namespace veko::test {

namespace {

std::string patterned(size_t size, int seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 + static_cast<size_t>(seed));
  return bytes;
}

} // namespace

// A whole read takes a value many times the socket's size in one call,
// where a plain waiting read returns with the first piece; it still ends
// with what came when the peer closes, and tells a time-out as before.
TEST(PipeWaitingReadTest, AWholeReadTakesALargeValueInOneCall) {
  SLocalPair pair("wholeread");
  ASSERT_TRUE(pair.connected);
  IPipeInStream& in = pipeIn(*pair.serverSide);
  std::string sent = patterned(4 << 20, 7);
  std::thread writer([&] { pair.client->write(sent.data(), static_cast<uint32_t>(sent.size())); });
  std::string got(sent.size(), '\0');
  const int32_t n = in.readAllWhenReady(got.data(), static_cast<int32_t>(got.size()), 20000);
  EXPECT_EQ(n, static_cast<int32_t>(sent.size()));
  // A short read must not leave the writer blocked for ever.
  if (n != static_cast<int32_t>(sent.size())) pair.serverSide->close();
  writer.join();
  EXPECT_TRUE(got == sent);

  char buffer[100];
  EXPECT_EQ(in.readAllWhenReady(buffer, 100, 30), -1);
  pair.client->write("tail", 4);
  pair.client->close();
  EXPECT_EQ(in.readAllWhenReady(buffer, 100, 20000), 4);
  EXPECT_EQ(std::string(buffer, 4), "tail");
  EXPECT_EQ(in.readAllWhenReady(buffer, 100, 20000), 0);
}

// A value whose second half comes only after a receive's wait slice has
// passed is still read whole.
TEST(PipeWaitingReadTest, AWholeReadWaitsPastAPauseOfThePeer) {
  SLocalPair pair("wholepause");
  ASSERT_TRUE(pair.connected);
  IPipeInStream& in = pipeIn(*pair.serverSide);
  std::string sent = patterned(64 << 10, 3);
  std::thread writer([&] {
    pair.client->write(sent.data(), 1000);
    // Longer than a wait slice of the receive.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    pair.client->write(sent.data() + 1000, static_cast<uint32_t>(sent.size() - 1000));
  });
  std::string got(sent.size(), '\0');
  const int32_t n = in.readAllWhenReady(got.data(), static_cast<int32_t>(got.size()), 20000);
  EXPECT_EQ(n, static_cast<int32_t>(sent.size()));
  // A short read must not leave the writer blocked for ever.
  if (n != static_cast<int32_t>(sent.size())) pair.serverSide->close();
  writer.join();
  EXPECT_TRUE(got == sent);
}

// A joined write sends its head and body in order and whole, also when the
// body is far larger than the socket holds, and with an empty head or body.
TEST(PipeLargeWriteTest, AJoinedWriteArrivesAsItsTwoPartsInOrder) {
  SLocalPair pair("joinedwrite");
  ASSERT_TRUE(pair.connected);
  P<IOutStream> out = pair.client->getOutStream();
  auto* pipe = dynamic_cast<IPipeOutStream*>(out.get());
  ASSERT_NE(pipe, nullptr);
  struct SCase {
    size_t head;
    size_t body;
  };
  for (SCase c : {SCase{24, 4 << 20}, SCase{0, 300000}, SCase{70000, 0}, SCase{3, 5}}) {
    std::string head = patterned(c.head, 1);
    std::string body = patterned(c.body, 2);
    std::thread writer([&] {
      pipe->writeJoined(head.data(), static_cast<int32_t>(head.size()), body.data(), static_cast<int32_t>(body.size()));
    });
    std::string got(c.head + c.body, '\0');
    EXPECT_EQ(pair.serverSide->getInStream()->readFully(got.data(), static_cast<int32_t>(got.size())),
              static_cast<int32_t>(got.size()));
    writer.join();
    EXPECT_TRUE(got == head + body) << c.head << " + " << c.body;
  }
}

} // namespace veko::test
