/*
 * Exercises pipe servers and clients, both inside this process and against a separate peer program
 * whose first argument selects its behaviour. The acceptOne tests pass a listener that starts the
 * peer once the pipe exists and then names it as the expected process. Many of the others use
 * SLocalPair, a started server with one connected client, whose two ends the test drives itself.
 * The server and the peer run alongside the test thread, so their effects are awaited with
 * waitUntil before they are checked. The last tests compare access rules with tables and open no
 * pipe.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <unistd.h>

#include "pipes/PipeTestSupport.h"
#include "veko/errors/CException.h"
#include "veko/streams/IOutStream.h"
#include "veko/streams/IPipeInStream.h"
#include "veko/sync/ISignal.h"
#include "veko/win32/IPipeManager.h"
#include "veko/win32/LocalSocket.h"
#include "veko/win32/PipeSecurity.h"

namespace veko::test {

namespace {

const char* const PeerPath = VEKO_PIPE_PEER_PATH;

// Turns the outcome into text, so that a call that fails to throw shows up as "(no error)" in the
// comparison. Exceptions not derived from CException pass through and fail the test.
std::string messageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const CException& e) {
    return e.getMessage().toStdString();
  }
  return "(no error)";
}

// Waits for the full count; when the read throws, the exception leaves through here and the
// partial text is lost.
std::string readText(IPipeClient& client, int32_t count) {
  std::string text(static_cast<size_t>(count), '\0');
  client.readFully(text.data(), count);
  return text;
}

} // namespace

TEST(PipeAcceptOneTest, ExchangesBytesWithTheProcessThatTheListenerStarts) {
  String name = uniquePipeName("split");
  P<IPipeServer> server = getPipeManager()->createServer(name);
  // Nothing runs yet: the peer starts when acceptOne calls onPipeCreated, so listener->process is
  // empty until then.
  P<CStartProgramListener> listener = makeP<CStartProgramListener>(PeerPath, std::vector<std::string>{"split", name.toStdString()});
  P<IPipeClient> client = server->acceptOne(listener.get(), 10000);
  ASSERT_TRUE(client);
  EXPECT_EQ(client->getPeerProcessId(), listener->process->getProcessId());
  // The peer wrote "0123" and "456789" apart: one read takes both.
  EXPECT_EQ(readText(*client, 10), "0123456789");
  client->write("abcdefghij", 10);
  EXPECT_EQ(readText(*client, 4), "abcd");
  // The peer sends the 10 bytes back; 4 have been read, so 6 must remain once all have arrived.
  EXPECT_TRUE(waitUntil([&] { return client->getAvailableBytes() == 6; }));
  EXPECT_EQ(readText(*client, 6), "efghij");
  // The pipe was one instance: nobody can connect to the name any more.
  EXPECT_FALSE(getPipeManager()->createClient(name)->connect());

  EXPECT_TRUE(client->close());
  // After close, reads and writes throw this text, while isConnected and getInStream answer with
  // false and null.
  EXPECT_EQ(messageOf([&] { readText(*client, 1); }), "Invalid pipe handle");
  EXPECT_EQ(messageOf([&] { client->write("x", 1); }), "Invalid pipe handle");
  EXPECT_FALSE(client->isConnected());
  EXPECT_EQ(client->getInStream(), nullptr);
  EXPECT_TRUE(waitUntil([&] { return listener->process->hasExited(); }));
  EXPECT_EQ(listener->process->getExitCode(), 0);
}

TEST(PipeAcceptOneTest, TakesOnlyTheExpectedProcess) {
  String name = uniquePipeName("expected");
  P<IPipeClient> intruder = getPipeManager()->createClient(name);
  P<IPipeServer> server = getPipeManager()->createServer(name);
  // Another process of the same user reaches the pipe first.
  P<CStartProgramListener> listener = makeP<CStartProgramListener>(
      PeerPath, std::vector<std::string>{"hold", name.toStdString()}, [&] { EXPECT_TRUE(intruder->connect()); });
  // The order inside this call is the point: the listener first connects the intruder, then starts
  // the peer, and getExpectedPeer names that process. acceptOne therefore meets a wrong connection
  // first and must go on to the right one.
  P<IPipeClient> client = server->acceptOne(listener.get(), 10000);
  ASSERT_TRUE(client);
  EXPECT_EQ(client->getPeerProcessId(), listener->process->getProcessId());
  // The intruder's connect succeeded, so it learns of its rejection only when the server side
  // drops it, which may take a moment.
  EXPECT_TRUE(waitUntil([&] { return !intruder->isConnected(); }));
  client->close();
  EXPECT_TRUE(waitUntil([&] { return listener->process->hasExited(); }));
}

TEST(PipeAcceptOneTest, GivesUpWhenTheStartedProcessEndsWithoutConnecting) {
  P<IPipeServer> server = getPipeManager()->createServer(uniquePipeName("dies"));
  P<CStartProgramListener> listener = makeP<CStartProgramListener>(PeerPath, std::vector<std::string>{"none", "50", "3"});
  // Without a time limit only the end of the peer can finish this call; if that went unnoticed,
  // the test would hang.
  EXPECT_EQ(server->acceptOne(listener.get(), IPipeServer::NoTimeout), nullptr);
  EXPECT_TRUE(listener->process->hasExited());
  // The 3 is the last argument given to the peer, which shows that it ended by itself.
  EXPECT_EQ(listener->process->getExitCode(), 3);
}

TEST(PipeAcceptOneTest, GivesUpAfterItsTimeOut) {
  P<IPipeServer> server = getPipeManager()->createServer(uniquePipeName("timeout"));
  P<CStartProgramListener> listener =
      makeP<CStartProgramListener>(PeerPath, std::vector<std::string>{"none", "30000", "0"});
  EXPECT_EQ(server->acceptOne(listener.get(), 200), nullptr);
  // The peer is still alive, so the null above came from the 200 ms limit and not from the process
  // ending.
  EXPECT_FALSE(listener->process->hasExited());
  // The peer would otherwise outlive the test.
  listener->process->terminate(5000);
  EXPECT_TRUE(listener->process->hasExited());
}

TEST(PipeAcceptOneTest, AListenerThatSaysNoAbandonsTheAccept) {
  struct CRefuse : public CObject, public virtual IPipeServer::IPipeCreatedListener {
    bool onPipeCreated() override { return false; }
  };
  P<IPipeServer> server = getPipeManager()->createServer(uniquePipeName("refuse"));
  // The temporary P lives until the end of the whole expression, so the raw pointer stays valid
  // throughout acceptOne.
  EXPECT_EQ(server->acceptOne(makeP<CRefuse>().get(), 1000), nullptr);
}

TEST(PipeClientTest, ANameNobodyServesFailsAtOnce) {
  P<IPipeClient> client = getPipeManager()->createClient(uniquePipeName("nobody"));
  // A missing server is reported by the result, without an exception and without waiting for one
  // to appear.
  EXPECT_FALSE(client->connect());
  EXPECT_FALSE(client->isConnected());
  EXPECT_EQ(messageOf([&] { client->getAvailableBytes(); }), "Invalid pipe handle");
}

TEST(PipeClientTest, AProcessOfAnotherUserCannotConnect) {
  // Only root may start a process under another user id, so other accounts skip the test.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to start a process of another user";
  SLocalPair pair("otheruser");
  P<IProcess> other = startProgram(PeerPath, {"asuser", "65534", pair.name().toStdString()});
  ASSERT_TRUE(waitUntil([&] { return other->hasExited(); }));
  EXPECT_EQ(other->getExitCode(), 0);
  // The one connection is the pair's own client; the process of the other user must not have been
  // added.
  EXPECT_EQ(pair.server->getConnectionCount(), 1);
}

TEST(PipeClientTest, ClosingEitherEndGivesThePipeTexts) {
  SLocalPair pair("closing");
  ASSERT_TRUE(pair.connected);
  // Closed while the read waits for the rest: the pipe was closed.
  pair.client->write("1234", 4);
  pair.client->close();
  std::string during = "(no error)";
  try {
    // Asks for 10 bytes when only 4 were written before the close, so the read takes what is there
    // and then meets the end. Catching CFinishedError also checks the type, since another
    // exception would escape.
    readText(*pair.serverSide, 10);
  } catch (const CFinishedError& e) {
    during = e.getMessage().toStdString();
  }
  EXPECT_EQ(during, "Pipe was closed");
  // Seen before the read: the handle is no good.
  EXPECT_EQ(messageOf([&] { readText(*pair.serverSide, 1); }), "Invalid pipe handle");
  EXPECT_FALSE(pair.serverSide->isConnected());
  EXPECT_EQ(messageOf([&] { pair.serverSide->write("x", 1); }), "Invalid pipe handle");
}

TEST(PipeClientTest, BlockingReadsEndByTimeOutOrCancel) {
  SLocalPair pair("blocking");
  pair.serverSide->setIoTimeout(50);
  // Only the fixed start is compared, because the rest of the message carries the cause.
  EXPECT_EQ(messageOf([&] { readText(*pair.serverSide, 1); }).rfind("Error read data from pipe: ", 0), 0u);
  // Lifts the limit, so that the cancel ends the next read. The 50 ms from before would race with
  // the canceller's sleep of the same length.
  pair.serverSide->setIoTimeout(-1);
  P<IPipeInStream> in(dynamic_cast<IPipeInStream*>(pair.serverSide->getInStream().get()));
  ASSERT_TRUE(in);
  // Sleeps first so that the main thread is most likely already waiting in its read when the
  // cancel comes.
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    in->cancelBlockingRead(nullptr);
  });
  EXPECT_THROW(readText(*pair.serverSide, 1), CAbortedError);
  // The thread uses in by reference, so it has to finish before that variable goes away.
  canceller.join();
  // The cancel ends one read and does not spoil the stream: with no data the wait runs out, and
  // after the write below it succeeds.
  EXPECT_FALSE(in->waitForData(10));
  pair.client->write("z", 1);
  EXPECT_TRUE(in->waitForData(30000));
}

// The server looks at a connection's attached object on its own thread
// (to leave the connection to its owner) while the owner changes it.
TEST(PipeClientTest, TheAttachedObjectChangesWhileAnotherThreadLooksAtIt) {
  SLocalPair pair("attached");
  ASSERT_TRUE(pair.connected);
  constexpr int Rounds = 100000;
  std::atomic<bool> looking{false};
  std::atomic<bool> done{false};
  // Fetches into a P each time, so the looker holds its own reference while the owner replaces the
  // object.
  std::thread looker([&] {
    while (!done) {
      P<IBase> attached = pair.serverSide->getAttachedObject();
      looking = true;
    }
  });
  // Makes sure that the looker is already running; otherwise all the rounds could be over before
  // its first look.
  ASSERT_TRUE(waitUntil([&] { return looking.load(); }));
  P<CObject> last;
  for (int i = 0; i < Rounds; ++i) {
    // Gives up the test's reference to the previous object before the new one is attached, so the
    // old one lives on only by references held elsewhere. A count handled without care for threads
    // would fail here.
    last = makeP<CObject>();
    pair.serverSide->setAttachedObject(last.get());
  }
  done = true;
  looker.join();
  // Both sides have to be IBase pointers, since the address of a base part can differ from that of
  // the whole object.
  EXPECT_EQ(pair.serverSide->getAttachedObject().get(), static_cast<IBase*>(last.get()));
  pair.serverSide->setAttachedObject(nullptr);
  EXPECT_FALSE(pair.serverSide->getAttachedObject());
}

TEST(PipeStreamTest, ReadTakesWhatWaitsAndNeverWaits) {
  SLocalPair pair("streams");
  P<IInStream> in = pair.serverSide->getInStream();
  P<IOutStream> out = pair.client->getOutStream();
  ASSERT_TRUE(in && out);
  char buffer[100];
  // With nothing waiting, read returns 0 at once, unlike readFully, which waits for its count.
  EXPECT_EQ(in->read(buffer, 100), 0);
  std::string forty(40, 'q');
  out->write(forty.data(), 40);
  auto* pipeIn = dynamic_cast<IPipeInStream*>(in.get());
  EXPECT_TRUE(waitUntil([&] { return pipeIn->getAvailableBytes() == 40; }));
  EXPECT_EQ(pipeIn->getAvailableBytes(), pair.serverSide->getAvailableBytes());
  // A request for 100 gives the 40 bytes that are there and does not wait for the other 60.
  EXPECT_EQ(in->read(buffer, 100), 40);
  EXPECT_EQ(std::string(buffer, 40), forty);
  // A pipe stream keeps no position and answers -1.
  EXPECT_EQ(in->getPosition(), -1);
  EXPECT_EQ(in->skip(5), 0);
  // An empty pipe is not at its end as long as the peer is connected, so the 0 from read or skip
  // must not be taken for EOF.
  EXPECT_FALSE(in->isEOF());
  EXPECT_FALSE(in->isClosed());
  pair.client->close();
  EXPECT_TRUE(waitUntil([&] { return in->isClosed(); }));
  EXPECT_EQ(pair.serverSide->getOutStream(), nullptr);
}

TEST(PipeServerTest, BroadcastsToLiveClientsAndDropsADeadOne) {
  SLocalPair pair("broadcast");
  P<IProcess> peer = startProgram(PeerPath, {"quit", pair.name().toStdString()});
  // The peer has to be gone before the broadcast, so that the server meets a dead connection
  // beside the live one.
  ASSERT_TRUE(waitUntil([&] { return peer->hasExited(); }));
  EXPECT_EQ(peer->getExitCode(), 0);
  // The accept thread's housekeeping may already have dropped the dead one.
  P<IOutStream> broadcast = pair.server->getOutStream();
  ASSERT_TRUE(broadcast);
  // Must not throw because of the dead client; the live one still gets its bytes.
  broadcast->write("hi", 2);
  EXPECT_EQ(readText(*pair.client, 2), "hi");
  EXPECT_TRUE(waitUntil([&] { return pair.server->getConnectionCount() == 1; }));
  EXPECT_TRUE(pair.server->getDisconnectedSignal()->isSet());
}

TEST(PipeServerTest, WritingWithoutClientsFails) {
  P<IPipeServer> server = getPipeManager()->createServer(uniquePipeName("noclients"));
  EXPECT_EQ(messageOf([&] { server->write("x", 1); }), "Error write to server clients. No clients connected.");
  EXPECT_EQ(server->getOutStream(), nullptr);
  // An index beyond the last connection gives null, not an error.
  EXPECT_EQ(server->getConnection(0), nullptr);
}

TEST(PipeServerTest, TellsListenersAboutConnectionsAndData) {
  // The counters are atomic because the server reports from its own thread while the test polls
  // them.
  struct CRecorder : public CObject, public virtual IPipeServerListener {
    std::atomic<int> connected{0}, disconnected{0}, data{0};
    void onConnected(IBase*, IPipeClient*) override { ++connected; }
    void onDisconnected(IBase*, IPipeClient*) override { ++disconnected; }
    void onDataAvailable(IBase*, IPipeClient* client) override {
      ++data;
      char byte;
      // Takes the byte out of the pipe. Left there it could be reported again, and the test waits
      // for a count of exactly 1.
      client->readFully(&byte, 1);
    }
  };
  P<CRecorder> recorder = makeP<CRecorder>();
  String name = uniquePipeName("listeners");
  P<IPipeServer> server = getPipeManager()->createServer(name);
  // Added before start, so that no connection can come before the listener.
  server->addOwnedListener(recorder.get());
  server->setWaitTimeout(10);
  server->start();
  EXPECT_TRUE(server->isStarted());
  EXPECT_TRUE(server->getListeningSignal()->isSet());
  P<IPipeClient> client = getPipeManager()->createClient(name);
  ASSERT_TRUE(client->connect());
  EXPECT_TRUE(server->getConnectedSignal()->wait(30000));
  client->write("d", 1);
  EXPECT_TRUE(waitUntil([&] { return recorder->data == 1; }));
  client->close();
  EXPECT_TRUE(waitUntil([&] { return recorder->disconnected == 1; }));
  EXPECT_EQ(recorder->connected, 1);
  server->removeListener(recorder.get());
  server->stop();
  EXPECT_FALSE(server->isStarted());
  EXPECT_FALSE(server->getListeningSignal()->isSet());
}

TEST(PipeServerTest, APeerThatClosedWithUnreadBytesIsDropped) {
  // Leaves the bytes in the pipe on purpose, so the server has to notice the closed peer while
  // data still waits.
  struct CIgnorer : public CObject, public virtual IPipeServerListener {
    std::atomic<int> disconnected{0}, data{0};
    void onConnected(IBase*, IPipeClient*) override {}
    void onDisconnected(IBase*, IPipeClient*) override { ++disconnected; }
    void onDataAvailable(IBase*, IPipeClient*) override { ++data; }
  };
  P<CIgnorer> ignorer = makeP<CIgnorer>();
  SLocalPair pair("unread");
  ASSERT_TRUE(pair.connected);
  // The pair is already connected at this point, so this listener sees only the data and the
  // disconnect.
  pair.server->addOwnedListener(ignorer.get());
  pair.client->write("abc", 3);
  // More than 0 instead of exactly 1, because unread bytes may be reported repeatedly.
  ASSERT_TRUE(waitUntil([&] { return ignorer->data > 0; }));
  pair.client->close();
  EXPECT_TRUE(waitUntil([&] { return pair.server->getConnectionCount() == 0; }));
  // However often the data was reported, the loss of the connection is told once.
  EXPECT_EQ(ignorer->disconnected, 1);
  EXPECT_FALSE(pair.serverSide->isConnected());
  pair.server->removeListener(ignorer.get());
}

TEST(PipeServerTest, StopsByItselfOnlyAfterTheEndTickHasPassed) {
  P<IPipeServer> server = getPipeManager()->createServer(uniquePipeName("endtick"));
  server->setWaitTimeout(10);
  int64_t tick = win32::getMonotonicMillis() + 300;
  // Set before start, so the server knows its end from the first round; the tick is a point on the
  // monotonic clock, 300 ms ahead, not a duration.
  server->setEndTick(tick);
  server->start();
  // Asked before the clock is read: a server that had stopped saw the tick pass.
  for (;;) {
    bool started = server->isStarted();
    // With the clock read first, it could show tick - 1, the server could then stop rightly at
    // tick, and the late question would look like an early stop.
    if (win32::getMonotonicMillis() >= tick) break;
    EXPECT_TRUE(started);
    if (!started) break;
    std::this_thread::yield();
  }
  // The server sees the tick only when its current wait ends, so it may stop a little later.
  EXPECT_TRUE(waitUntil([&] { return !server->isStarted(); }));
  EXPECT_FALSE(server->getListeningSignal()->isSet());
}

TEST(PipeServerTest, AStartedNameCannotBeServedTwice) {
  SLocalPair pair("twice");
  P<IPipeServer> second = getPipeManager()->createServer(pair.name());
  EXPECT_THROW(second->start(), CException);
  // On a name already in use start throws, but acceptOne returns null.
  EXPECT_EQ(second->acceptOne(nullptr, 10), nullptr);
}

TEST(PipeSecurityTest, ComposesTheDescriptorText) {
  using win32::SPipeAccessEntry;
  // An entry holds who, allow or deny, and a set of rights. Who 0 to 3 become BA, AU, AN and BG,
  // and an unknown 9 leaves the place empty. Among the rights 1 is GR, 2 is GW, 4 is GX and 8 is
  // GA, so 1 | 4 gives GRGX and 7 gives GRGWGX, while 8 | 1 gives just GA, as 8 covers the rest.
  struct Case {
    std::vector<SPipeAccessEntry> entries;
    const char* text;
  } cases[] = {
      {{{0, true, 8}}, "D:(A;OICI;GA;;;BA)"},
      {{{1, true, 1 | 4}}, "D:(A;OICI;GRGX;;;AU)"},
      {{{2, false, 2}}, "D:(D;OICI;GW;;;AN)"},
      {{{3, true, 8 | 1}, {9, true, 7}}, "D:(A;OICI;GA;;;BG)(A;OICI;GRGWGX;;;)"},
      {{}, "D:"},
  };
  for (const Case& c : cases) EXPECT_EQ(win32::composePipeSecurityDescriptor(c.entries).toStdString(), c.text);
  // The default text names the current user first, by number, so uid 1000 gives S-1-22-1-1000, and
  // then BA.
  EXPECT_EQ(win32::getPipeSecurityDescriptor().toStdString(),
            "D:(A;OICI;GA;;;S-1-22-1-" + std::to_string(::getuid()) + ")(A;OICI;GA;;;BA)");
}

TEST(PipeSecurityTest, AdmitsOnlyTheUserAndTheExpectedProcess) {
  // Two conditions must hold: the peer's uid equals our own, and its pid equals the expected one
  // unless that is -1. Uid 0 gets no exception, and the matching pid 100 does not help uid 1001.
  struct Case {
    int64_t pid, uid, ownUid, expectedPid;
    bool allowed;
  } cases[] = {
      {100, 1000, 1000, -1, true}, {100, 1001, 1000, -1, false}, {100, 0, 1000, -1, false},
      {100, 1000, 1000, 100, true}, {101, 1000, 1000, 100, false}, {100, 1001, 1000, 100, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(win32::isAllowedPeer({c.pid, c.uid}, c.ownUid, c.expectedPid), c.allowed) << c.pid << " " << c.uid;
}

} // namespace veko::test
