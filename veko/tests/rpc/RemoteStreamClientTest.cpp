/*
 * Checks the calling and the serving side of a remote-call end point, down to the bytes and under
 * bad timing. Some tests script a peer's bytes into a memory stream, make or serve a call, and
 * compare the output with hand-built wire strings or a reference stream. Others use a local pipe
 * pair, with raw writes or a second end point on the far side, to stage late, split, stalled and
 * missing data. The last one calls a peer program in both of its serving modes. On the wire a call
 * is its kind, the procedure's name and its parameters; a function's answer is a status word, then
 * named results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <future>

#include "pipes/PipeTestSupport.h"
#include "streams/StreamTestSupport.h"
#include "veko/base/Cast.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/rpc/CRemoteStreamClient.h"
#include "veko/streams/CDataOutStream.h"

namespace veko::test {

namespace {

const char* const PeerPath = VEKO_RPC_PEER_PATH;

String text(const char* t) { return String::fromLatin1(t); }

// Builds the wire form by hand, as a four-byte length with the low byte first and then the
// characters, so that expectations do not depend on the writer under test. "ok" becomes 02 00 00
// 00 6F 6B. Just the low length byte is filled in, so the text must stay below 256 bytes.
Bytes wireString(const std::string& s) {
  Bytes b = {static_cast<uint8_t>(s.size()), 0, 0, 0};
  b.insert(b.end(), s.begin(), s.end());
  return b;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Plays both roles: a serving end point runs execute(), while a calling one uses the same object
// to carry the arguments out and the result back. The variables are created by their member
// initializers, which run before the constructor body registers them. They are public so that
// tests can set the arguments directly.
class CAdd : public CRemoteFunction {
public:
  CAdd() : CRemoteFunction(text("Add")) {
    addParameter(a.get());
    addParameter(b.get());
    addResult(sum.get());
  }
  void execute() override { sum->setValue(a->getValue() + b->getValue()); }
  P<CRemoteVarInteger> a = makeP<CRemoteVarInteger>(text("a"), 0);
  P<CRemoteVarInteger> b = makeP<CRemoteVarInteger>(text("b"), 0);
  P<CRemoteVarInteger> sum = makeP<CRemoteVarInteger>(text("sum"), 0);
};

// The calling side's form of a function: it is never executed here.
class CCall : public CRemoteFunction {
public:
  explicit CCall(const char* name) : CRemoteFunction(text(name)) {}
  void execute() override {}
};

// The default name matches the "Fail" call that the tests script on the wire.
class CFails : public CRemoteFunction {
public:
  explicit CFails(const char* name = "Fail") : CRemoteFunction(text(name)) {}
  void execute() override { throw CError(text("boom")); }
};

P<CAdd> addCall(int32_t a, int32_t b) {
  P<CAdd> f = makeP<CAdd>();
  f->a->setValue(a);
  f->b->setValue(b);
  return f;
}

// An end point over memory streams: `incoming` is what the peer sent.
struct SMemoryEnd {
  // The two streams must stay declared before `remote`: members are initialized in declaration
  // order, and the end point is built from both pointers.
  P<CMemoryIOStream> in;
  P<CMemoryIOStream> out = CMemoryIOStream::create();
  P<CRemoteStreamClient> remote;
  explicit SMemoryEnd(const Bytes& incoming)
      : in(memoryStreamOf(incoming)), remote(makeP<CRemoteStreamClient>(in.get(), out.get())) {}
  // Gives everything written since construction, not just the last message, so a test that makes
  // several calls sees them joined.
  std::string sent() { return hexOf(contentOf(*out)); }
};

} // namespace

TEST(RemoteStreamClientTest, QuitIsAVoidCallWithoutParameters) {
  SMemoryEnd end({});
  end.remote->sendQuit();
  EXPECT_EQ(end.sent(), "04 00 00 00 76 6F 69 64 04 00 00 00 51 75 69 74");
  // A void call has no answer, so sendQuit must not touch the incoming stream.
  EXPECT_EQ(end.in->getPosition(), 0);
}

TEST(RemoteStreamClientTest, RepliesReachTheCallerAsTheProtocolSays) {
  // The status word picks the outcome: "notfound" is reported with the name of the procedure
  // called, a text with "Error:" in it is passed on unchanged even when it does not begin with it,
  // and another unknown word is quoted as unexpected.
  struct Case {
    Bytes reply;
    std::string message;
  } cases[] = {
      {wireString("notfound"), "Remote Procedure not found on host: Add"},
      {wireString("bad Error: it broke"), "bad Error: it broke"},
      {wireString("ok"), "Unexpected return received: ok"},
  };
  for (const Case& c : cases) {
    SMemoryEnd end(c.reply);
    P<CAdd> f = addCall(1, 2);
    EXPECT_EQ(messageOf<CRemoteException>([&] { end.remote->callInteger(*f); }), c.message);
  }
  // One good reply is scripted, a result named "sum" with the value 7. The first call uses it up,
  // so the refusals further down happen with no reply left to read.
  SMemoryEnd end(concat({wireString("return"), {3, 0, 0, 0, 's', 'u', 'm', 7, 0, 0, 0}}));
  P<CAdd> f = addCall(3, 4);
  EXPECT_EQ(end.remote->callInteger(*f), 7);
  EXPECT_EQ(end.sent(), hexOf(concat({wireString("function"), wireString("Add"), {1, 0, 0, 0, 'a', 3, 0, 0, 0},
                                      {1, 0, 0, 0, 'b', 4, 0, 0, 0}})));
  // The declared result is an integer, so asking for a bool is a cast error and not a conversion.
  EXPECT_THROW(end.remote->callBool(*f), CCastError);
  // This call declares no result at all, which callString reports as a remote error rather than
  // returning an empty string.
  P<CCall> none = makeP<CCall>("None");
  EXPECT_THROW(end.remote->callString(*none), CRemoteException);
}

TEST(RemoteStreamClientTest, AProcedureThatIsNoFunctionButWantsAReplyIsRefusedBeforeSending) {
  // Derives straight from the base procedure and says it is not void, so it is neither of the two
  // kinds that the wire can name.
  class CNeither : public CRemoteProc {
  public:
    CNeither() : CRemoteProc(String::fromLatin1("Neither")) {}
    void execute() override {}
    bool isVoid() override { return false; }
  };
  SMemoryEnd end(wireString("return"));
  P<CNeither> neither = makeP<CNeither>();
  EXPECT_THROW(end.remote->call(*neither), CCastError);
  EXPECT_EQ(end.sent(), "");
  // The refusal must leave the end point usable: the scripted "return" is still unread and is a
  // complete reply for a function without results.
  P<CCall> fine = makeP<CCall>("Fine");
  EXPECT_NO_THROW(end.remote->call(*fine));
}

TEST(RemoteStreamClientTest, ServesOnlyWellFormedCallsOfKnownProcedures) {
  SMemoryEnd hello(concat({wireString("hello"), wireString("Add")}));
  EXPECT_FALSE(hello.remote->serveOneCall());
  // The unknown kind takes 4 + 5 = 9 bytes. The position shows that serving gave up there and did
  // not read the name after it.
  EXPECT_EQ(hello.in->getPosition(), 9);

  Bytes params = {1, 0, 0, 0, 'a', 1, 0, 0, 0};
  SMemoryEnd unknown(concat({wireString("function"), wireString("Missing"), params}));
  EXPECT_FALSE(unknown.remote->serveOneCall());
  EXPECT_EQ(unknown.sent(), hexOf(wireString("notfound")));
  // The kind takes 12 bytes and the name 11, so reading stops at 23. The nine parameter bytes stay
  // in the stream, since without the procedure their types are not known; this is why the caller
  // is told false.
  EXPECT_EQ(unknown.in->getPosition(), 23);

  // The caller of a void procedure expects no answer, so an unknown name is raised on the serving
  // side instead of being answered with "notfound".
  SMemoryEnd unknownVoid(concat({wireString("void"), wireString("Missing")}));
  EXPECT_EQ(messageOf<CRemoteException>([&] { unknownVoid.remote->serveOneCall(); }),
            "Remote Procedure not found on this computer");

  SMemoryEnd served(concat({wireString("function"), wireString("Add"), {1, 0, 0, 0, 'a', 2, 0, 0, 0},
                            {1, 0, 0, 0, 'b', 5, 0, 0, 0}}));
  // The handle made here ends with the statement, so the registered procedure lives on through the
  // end point alone.
  served.remote->addProcedure(makeP<CAdd>().get());
  EXPECT_TRUE(served.remote->processNextCall());
  EXPECT_EQ(served.sent(), hexOf(concat({wireString("return"), {3, 0, 0, 0, 's', 'u', 'm', 7, 0, 0, 0}})));

  // The parameter is called "x" where "a" is due. The failure has to show twice: as an exception
  // for the serving code and as an error reply for the waiting caller.
  SMemoryEnd wrongName(concat({wireString("function"), wireString("Add"), {1, 0, 0, 0, 'x', 2, 0, 0, 0}}));
  wrongName.remote->addProcedure(makeP<CAdd>().get());
  EXPECT_EQ(messageOf<CRemoteException>([&] { wrongName.remote->serveOneCall(); }), "Parameter not expected");
  EXPECT_EQ(wrongName.sent(), hexOf(wireString("Error: Parameter not expected")));
}

// A served call reads through the end point's reader, which knows no size:
// a memory block parameter grows as its bytes arrive, so a size that lies
// costs about the bytes sent, and one that tells the truth is read whole.
TEST(RemoteStreamClientTest, AServedBlockCostsAboutTheBytesSent) {
  // `block` must be declared before `data`, whose initializer takes the block as the target to
  // read into. `calls` tells whether the procedure ran, which it must not do with a parameter that
  // was cut short.
  class CStore : public CRemoteVoid {
  public:
    CStore() : CRemoteVoid(text("Store")) { addParameter(data.get()); }
    void execute() override { ++calls; }
    P<IMemoryBlock> block = CMemoryBlock::create();
    P<CRemoteVarObject> data = makeP<CRemoteVarObject>(text("data"), castTo<ISerializable>(block.get()));
    int calls = 0;
  };
  struct Case {
    const char* what;
    int32_t claimed;
    int32_t sent;
  } cases[] = {
      {"1 GiB claimed, 8 bytes sent", 1 << 30, 8},
      {"256 MiB claimed, 100 KB sent", 256 << 20, 100000},
      {"200 KB claimed and sent", 200000, 200000},
  };
  for (const Case& c : cases) {
    Bytes block(static_cast<size_t>(c.sent), 0x5A);
    Bytes size(4);
    // Copies the integer in the machine's own byte order, which matches the wire on a
    // little-endian machine.
    std::memcpy(size.data(), &c.claimed, 4);
    // These four bytes close a serialized object. They are sent just for the truthful case, as in
    // the others the stream ends inside the block.
    Bytes marker = {0x40, 0xE2, 0x01, 0x00};
    SMemoryEnd end(concat({wireString("void"), wireString("Store"), wireString("data"), {0}, size, block,
                           c.claimed == c.sent ? marker : Bytes{}}));
    P<CStore> store = makeP<CStore>();
    end.remote->addProcedure(store.get());
    // The cases with a false size end in an exception here. Its kind is left open, because the
    // checks that matter are the capacity and the call count after it.
    try {
      end.remote->serveOneCall();
    } catch (const CException&) {
    }
    // The bound follows the bytes sent, with a floor of 64 KiB: 8 bytes allow 131072, 100000 bytes
    // allow 200000. Reserving the claimed 1 GiB up front would break it.
    EXPECT_LE(store->block->getCapacity(), 2 * std::max(c.sent, 65536)) << c.what;
    EXPECT_EQ(store->calls, c.claimed == c.sent ? 1 : 0) << c.what;
    if (c.claimed == c.sent) {
      EXPECT_EQ(store->block->getSize(), c.sent) << c.what;
    }
  }
}

TEST(RemoteStreamClientTest, AProcedureThatThrowsStillAnswers) {
  SMemoryEnd end(concat({wireString("function"), wireString("Fail")}));
  end.remote->addProcedure(makeP<CFails>().get());
  // The exception still reaches the serving code after the caller has been answered, so a serving
  // loop has to expect it.
  EXPECT_EQ(messageOf<CError>([&] { end.remote->serveOneCall(); }), "boom");
  EXPECT_EQ(end.sent(), hexOf(wireString("Error: boom")));
}

// A function whose one result is a block of `size` bytes; its serialized
// form throws after the bytes when told to.
class CBlockReply : public CRemoteFunction {
public:
  class CBrokenBlock : public CObject, public virtual ISerializable {
  public:
    explicit CBrokenBlock(int32_t size) : bytes(static_cast<size_t>(size), 'b') {}
    void serialize(IDataOutStream* out) override {
      out->writeInt32(static_cast<int32_t>(bytes.size()));
      out->write(bytes.data(), static_cast<int32_t>(bytes.size()));
      throw CError(text("broken after the bytes"));
    }
    bool deserialize(IDataInStream*) override { return false; }
    std::string bytes;
  };

  CBlockReply(int32_t size, bool broken) : CRemoteFunction(text("Block")) {
    // Takes in the parameter that blockCall() sends. Its value is not used: the size of the result
    // is fixed by the constructor.
    addParameter(makeP<CRemoteVarInteger>(text("size"), 0).get());
    P<ISerializable> value;
    if (broken) {
      value = makeP<CBrokenBlock>(size);
    } else {
      P<IMemoryBlock> block = CMemoryBlock::create(size);
      // The low byte of i * 7 runs through all 256 values before it repeats, for example 3 at i =
      // 37, so lost or shifted bytes show up in the comparison.
      for (int32_t i = 0; i < size; ++i) block->getData()[i] = static_cast<uint8_t>(i * 7);
      value = block;
    }
    addResult(makeP<CRemoteVarObject>(text("block"), value.get()).get());
  }
  void execute() override {}
};

// Kind, name and parameter must match what CBlockReply declares, or the end point would refuse the
// call before the result is written.
Bytes blockCall() { return concat({wireString("function"), wireString("Block"), wireString("size"), {0, 0, 0, 0}}); }

// Small and large results, one after the other, leave the end point with
// exactly what the protocol puts on the wire for each, in order.
TEST(RemoteStreamClientTest, LargeResultsGoOutWholeAndInOrder) {
  // Mixes small and large results and includes both sides of 65536, so that a change between
  // holding a reply back and sending it directly cannot reorder or drop bytes.
  const int32_t sizes[] = {10, 200000, 16, 65536, 65535, 1048576};
  Bytes calls;
  for (size_t i = 0; i < std::size(sizes); ++i) calls = concat({calls, blockCall()});
  SMemoryEnd end(calls);
  P<CMemoryIOStream> expected = CMemoryIOStream::create();
  P<CDataOutStream> reference = CDataOutStream::create(expected.get());
  for (int32_t size : sizes) {
    P<CBlockReply> reply = makeP<CBlockReply>(size, false);
    // Each round registers another procedure under the name "Block". The expected bytes come from
    // the newest one, so it has to replace the one before.
    end.remote->addProcedure(reply.get());
    ASSERT_TRUE(end.remote->serveOneCall()) << size;
    reference->writeString(text("return"));
    reply->getFirstResult()->serialize(reference.get());
  }
  reference->flush();
  EXPECT_TRUE(contentOf(*end.out) == contentOf(*expected));
}

// Once part of a large result has gone out, a failure after it cannot be
// answered: an error reply would be read as the rest of the result.
TEST(RemoteStreamClientTest, AFailureAfterALargeResultHasGoneSendsNothingMore) {
  for (int32_t size : {100, 100000}) {
    SMemoryEnd end(concat({blockCall(), blockCall()}));
    end.remote->addProcedure(makeP<CBlockReply>(size, true).get());
    EXPECT_EQ(messageOf<CError>([&] { end.remote->serveOneCall(); }), "broken after the bytes") << size;
    Bytes sent = contentOf(*end.out);
    // A small result is still held back when the failure comes, so it can be dropped and the error
    // sent in its place. No byte of the "return" reply may be left in front of it.
    if (size < 65536) {
      EXPECT_EQ(hexOf(sent), hexOf(wireString("Error: broken after the bytes")));
    } else {
      // The large result is already on its way: the output must end with exactly its `size` bytes
      // of 'b', with no error text anywhere.
      std::string tail(sent.end() - size, sent.end());
      EXPECT_EQ(tail, std::string(static_cast<size_t>(size), 'b'));
      EXPECT_EQ(std::string(sent.begin(), sent.end()).find("Error"), std::string::npos);
    }
  }
}

// A call's large parameter goes out whole after the call's head.
TEST(RemoteStreamClientTest, LargeParametersGoOutWhole) {
  SMemoryEnd end({});
  P<IMemoryBlock> block = CMemoryBlock::create(300000);
  block->fill(0x33);
  class CStore : public CRemoteVoid {
  public:
    CStore() : CRemoteVoid(text("Store")) {}
    void execute() override {}
  };
  P<CStore> store = makeP<CStore>();
  store->addParameter(makeP<CRemoteVarObject>(text("block"), block.get()).get());
  // The incoming stream is empty, which is enough because a void call does not wait for a reply.
  end.remote->call(*store);
  P<CMemoryIOStream> expected = CMemoryIOStream::create();
  P<CDataOutStream> reference = CDataOutStream::create(expected.get());
  reference->writeString(text("void"));
  reference->writeString(text("Store"));
  P<IEnum> parameters = store->getParameters();
  while (parameters->hasMore()) toRemoteVar(*parameters)->serialize(reference.get());
  reference->flush();
  EXPECT_TRUE(contentOf(*end.out) == contentOf(*expected));
}

TEST(RemoteStreamClientTest, TheServerThreadNeedsAPipe) {
  SMemoryEnd end({});
  EXPECT_EQ(messageOf<CRemoteException>([&] { end.remote->startServerThread(50); }),
            "Work in Thread only possible with named Pipe Streams");
}

TEST(RemoteStreamClientTest, TheServerThreadServesUntilThePeerCloses) {
  SLocalPair pair("rpcthread");
  ASSERT_TRUE(pair.connected);
  P<CRemoteStreamClient> server =
      makeP<CRemoteStreamClient>(pair.serverSide->getInStream().get(), pair.serverSide->getOutStream().get());
  server->addProcedure(makeP<CAdd>().get());
  server->startServerThread(50);
  // While the server thread is running, a direct processNextCall gives false instead of competing
  // with it for the pipe.
  EXPECT_FALSE(server->processNextCall());
  P<CRemoteStreamClient> caller =
      makeP<CRemoteStreamClient>(pair.client->getInStream().get(), pair.client->getOutStream().get());
  P<CAdd> f = addCall(20, 22);
  EXPECT_EQ(caller->callInteger(*f), 42);
  EXPECT_TRUE(server->isServing());
  pair.client->close();
  EXPECT_TRUE(waitUntil([&] { return !server->isServing(); }));
  // Stopping is also asked of a thread that has already ended by itself, and has to return.
  server->stopServerThread();
}

TEST(RemoteStreamClientTest, AProtocolErrorEndsTheServerThread) {
  SLocalPair pair("rpcgarbage");
  ASSERT_TRUE(pair.connected);
  P<CRemoteStreamClient> server =
      makeP<CRemoteStreamClient>(pair.serverSide->getInStream().get(), pair.serverSide->getOutStream().get());
  server->startServerThread(50);
  // "hello" is no kind of call. What follows cannot be split into calls any more, so the thread
  // must give up rather than look for the next good word.
  Bytes garbage = concat({wireString("hello"), wireString("function")});
  pair.client->write(garbage.data(), static_cast<uint32_t>(garbage.size()));
  EXPECT_TRUE(waitUntil([&] { return !server->isServing(); }));
  // Ending the thread does not close the pipe; that stays with its owner.
  EXPECT_TRUE(pair.serverSide->isConnected());
}

TEST(RemoteStreamClientTest, StoppingTheServerThreadEndsAWaitingRead) {
  SLocalPair pair("rpcstop");
  ASSERT_TRUE(pair.connected);
  P<CRemoteStreamClient> server =
      makeP<CRemoteStreamClient>(pair.serverSide->getInStream().get(), pair.serverSide->getOutStream().get());
  server->startServerThread(60000);
  // Half a call: the thread waits inside it for the rest.
  Bytes half = wireString("function");
  pair.client->write(half.data(), static_cast<uint32_t>(half.size()));
  // Gives the thread time to take the word and start waiting for the procedure's name, so that the
  // stop meets a read in progress.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  server->stopServerThread();
  EXPECT_FALSE(server->isServing());
}

TEST(RemoteStreamClientTest, ACallDoesNotWaitForEverForItsReply) {
  SLocalPair pair("rpctimeout");
  ASSERT_TRUE(pair.connected);
  P<CRemoteStreamClient> caller =
      makeP<CRemoteStreamClient>(pair.client->getInStream().get(), pair.client->getOutStream().get());
  // Nobody serves the other side of this pipe, so the reply can never come and the time-out has to
  // end the call.
  caller->setCallTimeout(100);
  P<CAdd> f = addCall(1, 1);
  EXPECT_EQ(messageOf<CRemoteException>([&] { caller->call(*f); }), "Remote call timed out: Add");
  // A peer that goes away ends the wait at once, whatever the time-out (the
  // timed-out end point is out of step: a fresh one waits).
  caller = makeP<CRemoteStreamClient>(pair.client->getInStream().get(), pair.client->getOutStream().get());
  caller->setCallTimeout(-1);
  std::thread closer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pair.serverSide->close();
  });
  // A closed pipe is told apart from a time-out by its exception type, with the closer thread
  // ending a wait that has no limit.
  EXPECT_THROW(caller->call(*f), CFinishedError);
  closer.join();
}

// Runs f on a thread of its own; false when it has not ended within 30 s
// (the thread is then left to the end of the test's pipe).
bool endsInTime(std::future<void>& done) {
  // The callers start their task with std::launch::async. A deferred task would never become ready
  // here and would count as not ended.
  return done.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
}

TEST(RemoteStreamClientTest, APeerThatStopsInTheMiddleOfACallHoldsNothing) {
  SLocalPair pair("rpcstall");
  ASSERT_TRUE(pair.connected);
  pair.serverSide->setIoTimeout(100);
  P<CRemoteStreamClient> server =
      makeP<CRemoteStreamClient>(pair.serverSide->getInStream().get(), pair.serverSide->getOutStream().get());
  // The name claims 100 bytes and three arrive, so the server is left waiting inside the call
  // until the pipe's I/O time-out ends the read.
  Bytes stalled = concat({wireString("void"), {100, 0, 0, 0, 'a', 'b', 'c'}});
  pair.client->write(stalled.data(), static_cast<uint32_t>(stalled.size()));
  std::future<void> served = std::async(std::launch::async, [&] {
    EXPECT_THROW(server->processNextCall(), CRemoteException);
  });
  bool ended = endsInTime(served);
  EXPECT_TRUE(ended);
  // A future from std::async waits for its task when it is destroyed. Closing the pipe lets a
  // stuck read end, so a failed check does not hang the test.
  if (!ended) pair.serverSide->close();
}

TEST(RemoteStreamClientTest, TheHostsCallsWaitForAServedCallNoLongerThanTheirTimeOut) {
  SLocalPair pair("rpcheld");
  ASSERT_TRUE(pair.connected);
  P<CRemoteStreamClient> host =
      makeP<CRemoteStreamClient>(pair.serverSide->getInStream().get(), pair.serverSide->getOutStream().get());
  host->addProcedure(makeP<CAdd>().get());
  host->startServerThread(20);
  // The served call is cut short: the server thread holds the call lock
  // while it waits for the rest, which never comes (no I/O time-out).
  Bytes stalled = concat({wireString("void"), {100, 0, 0, 0, 'a', 'b', 'c'}});
  pair.client->write(stalled.data(), static_cast<uint32_t>(stalled.size()));
  // Waits until the server thread has taken all the bytes. Before that it might not be inside the
  // call yet, and the host's own call would not meet a held lock.
  ASSERT_TRUE(waitUntil([&] { return pair.serverSide->getAvailableBytes() == 0; }));
  host->setCallTimeout(200);
  P<CAdd> f = addCall(1, 2);
  std::future<void> called = std::async(std::launch::async, [&] {
    EXPECT_EQ(messageOf<CRemoteException>([&] { host->call(*f); }), "Remote call timed out: Add");
  });
  bool ended = endsInTime(called);
  EXPECT_TRUE(ended);
  // Ends the served call that is still waiting for its missing 97 bytes.
  host->stopServerThread();
}

TEST(RemoteStreamClientTest, AReplyAfterTheTimeOutIsNoOtherCallsResult) {
  SLocalPair pair("rpclate");
  ASSERT_TRUE(pair.connected);
  P<CRemoteStreamClient> caller =
      makeP<CRemoteStreamClient>(pair.client->getInStream().get(), pair.client->getOutStream().get());
  caller->setCallTimeout(100);
  P<CAdd> first = addCall(1, 1);
  EXPECT_EQ(messageOf<CRemoteException>([&] { caller->call(*first); }), "Remote call timed out: Add");
  // The peer answers the first call late; the next call must not take it.
  Bytes late = concat({wireString("return"), {3, 0, 0, 0, 's', 'u', 'm', 2, 0, 0, 0}});
  pair.serverSide->write(late.data(), static_cast<uint32_t>(late.size()));
  // The whole late reply must be waiting in the pipe before the next call. Its sum of 2 would
  // otherwise not be there to be mistaken for the result of 5 + 5.
  ASSERT_TRUE(waitUntil([&] { return pair.client->getAvailableBytes() == late.size(); }));
  // The longer limit makes sure that the next failure comes from the lost step and not from
  // another time-out.
  caller->setCallTimeout(5000);
  P<CAdd> second = addCall(5, 5);
  EXPECT_EQ(messageOf<CRemoteException>([&] { caller->callInteger(*second); }),
            "Remote end point is out of step after a failed call");
  EXPECT_EQ(messageOf<CRemoteException>([&] { caller->sendQuit(); }),
            "Remote end point is out of step after a failed call");
  // A clean error reply leaves the end point in step.
  SMemoryEnd clean(concat({wireString("Error: no"), wireString("return"), {3, 0, 0, 0, 's', 'u', 'm', 9, 0, 0, 0}}));
  EXPECT_EQ(messageOf<CRemoteException>([&] { clean.remote->call(*first); }), "Error: no");
  // The result is 9, as the reply says, and not 5 + 5: the calling side takes the value from the
  // wire and does not compute it.
  EXPECT_EQ(clean.remote->callInteger(*second), 9);
}

TEST(RemoteStreamClientTest, AReplyOverAPipeReadsAlikeWholeOrSplit) {
  SLocalPair pair("rpcsplit");
  ASSERT_TRUE(pair.connected);
  P<CRemoteStreamClient> caller =
      makeP<CRemoteStreamClient>(pair.client->getInStream().get(), pair.client->getOutStream().get());
  caller->setCallTimeout(30000);
  P<CAdd> f = addCall(3, 4);
  // The reply has 21 bytes: ten for the status word with its length, eleven for the result. A
  // split at 2 cuts the length, at 7 the word after "ret", and at 10 falls between the two parts.
  Bytes reply = concat({wireString("return"), {3, 0, 0, 0, 's', 'u', 'm', 7, 0, 0, 0}});
  // Split inside the length, inside the status word, and after it.
  for (size_t split : {reply.size(), size_t{2}, size_t{7}, size_t{10}}) {
    pair.serverSide->write(reply.data(), static_cast<uint32_t>(split));
    std::thread rest([&] {
      if (split == reply.size()) return;
      // The caller has taken the first bytes: the rest comes after them.
      EXPECT_TRUE(waitUntil([&] { return pair.client->getAvailableBytes() == 0; }));
      pair.serverSide->write(reply.data() + split, static_cast<uint32_t>(reply.size() - split));
    });
    EXPECT_EQ(caller->callInteger(*f), 7) << split;
    // The thread uses this round's `split` by reference, so it has to end before the loop moves
    // on.
    rest.join();
  }
  struct Case {
    Bytes reply;
    std::string message;
  } cases[] = {
      {wireString("Error: no"), "Error: no"},
      {wireString("notfound"), "Remote Procedure not found on host: Add"},
      {wireString("retur"), "Unexpected return received: retur"},
  };
  // All replies go through the same end point, so bytes left over from one would spoil the message
  // of the next.
  for (const Case& c : cases) {
    pair.serverSide->write(c.reply.data(), static_cast<uint32_t>(c.reply.size()));
    EXPECT_EQ(messageOf<CRemoteException>([&] { caller->callInteger(*f); }), c.message);
  }
}

class RemotePeerTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RemotePeerTest, CallsProceduresServedInAnotherProcess) {
  String name = uniquePipeName("rpcpeer");
  P<IPipeServer> pipes = getPipeManager()->createServer(name);
  // The listener starts the peer with the mode and the pipe name as its arguments; the same mode
  // later decides which calls can still follow.
  P<CStartProgramListener> listener =
      makeP<CStartProgramListener>(PeerPath, std::vector<std::string>{GetParam(), name.toStdString()});
  P<IPipeClient> client = pipes->acceptOne(listener.get(), 10000);
  ASSERT_TRUE(client);
  P<CRemoteStreamClient> remote = makeP<CRemoteStreamClient>(client->getInStream().get(), client->getOutStream().get());
  remote->setPeerProcess(listener->process.get());

  P<CAdd> add = addCall(40, 2);
  EXPECT_EQ(remote->callInteger(*add), 42);

  P<CCall> echo = makeP<CCall>("Echo");
  // The text has a character outside Latin-1 and one that needs a surrogate pair in UTF-16, so a
  // narrowing conversion on either side would show.
  echo->addParameter(makeP<CRemoteVarString>(text("text"), String(u"h\u00e9llo \U0001F600")).get());
  echo->addResult(makeP<CRemoteVarString>(text("text"), String()).get());
  EXPECT_EQ(remote->callString(*echo), String(u"h\u00e9llo \U0001F600"));

  P<CCall> fail = makeP<CCall>("Fail");
  EXPECT_EQ(messageOf<CRemoteException>([&] { remote->call(*fail); }), "Error: boom");

  // The call has no parameters, so nothing stays unread in the pipe, and a peer serving on its
  // main thread can go on with the next call.
  P<CCall> missing = makeP<CCall>("Missing");
  EXPECT_EQ(messageOf<CRemoteException>([&] { remote->call(*missing); }), "Remote Procedure not found on host: Missing");

  if (std::string(GetParam()) == "serve") {
    P<CCall> blob = makeP<CCall>("Blob");
    blob->addParameter(makeP<CRemoteVarInteger>(text("size"), 100000).get());
    // The result has no target of its own; callObject supplies one and must return that same
    // object, filled.
    blob->addResult(makeP<CRemoteVarObject>(text("block"), nullptr).get());
    P<IMemoryBlock> target = CMemoryBlock::create(0);
    P<ISerializable> got = remote->callObject(*blob, target.get());
    EXPECT_EQ(got.get(), static_cast<ISerializable*>(target.get()));
    ASSERT_EQ(target->getSize(), 100000);
    EXPECT_EQ(target->getData()[99999], 0x5A);
    remote->sendQuit();
  }
  // On its server thread the peer stops serving after a call it does not
  // know (what follows could not be told from garbage), and then ends by
  // itself: a "Quit" sent now may find the pipe closed.
  ASSERT_TRUE(waitUntil([&] { return listener->process->hasExited(); }));
  // The peer returns 20 for missing arguments and 10 when it cannot connect, so 0 means that it
  // got as far as serving.
  EXPECT_EQ(listener->process->getExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(ServingModes, RemotePeerTest, ::testing::Values("serve", "thread"));

} // namespace veko::test
