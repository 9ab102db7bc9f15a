// The remote plug-in, source and writer calls on the wire: a client on one
// end of a socket pair, the test (raw bytes) or a serving thread on the
// other.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <vector>

#include "qmx2/chunks/CAudioChunk.h"
#include "qmx2/chunks/IAudioChunk.h"
#include "qmx2/common/CQMXError.h"
#include "qmx2/picture/CNV12Picture.h"
#include "qmx2/picture/CRGBPicture.h"
#include "qmx2/picture/CYUY2Picture.h"
#include "qmx2/picture/CYV12Picture.h"
#include "qmx2/picture/IQMXPicture.h"
#include "qmx2/sources/IVideoFormat.h"
#include "qmx2/plugin/CPluginExtensions.h"
#include "qmx2/remote/CFormatClient.h"
#include "qmx2/remote/CQMXPluginClient.h"
#include "qmx2/remote/CQMXPluginServer.h"
#include "qmx2/remote/CAudioRingSlots.h"
#include "qmx2/remote/CRemoteVarStruct.h"
#include "qmx2/remote/CRingMemoryManager.h"
#include "qmx2/remote/CSharedAudioRing.h"
#include "qmx2/remote/CSourceClient.h"
#include "qmx2/sources/CAudioStreamInfos.h"
#include "qmx2/sources/IAudioInfo.h"
#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/memory/CMemoryManager.h"
#include "veko/streams/CDataInStream.h"
#include "veko/streams/CDataOutStream.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/uri/CURI.h"
#include "veko/win32/CPipeClient.h"

namespace {

using namespace qmx2::common;
using veko::P;
using veko::String;

String lit(const char* t) { return String::fromLatin1(t); }

// The typed data-stream encoding, for expected bytes.
struct Wire {
  std::string bytes;
  Wire& u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return *this;
  }
  Wire& str(const std::string& s) {
    u32(static_cast<uint32_t>(s.size()));
    bytes += s;
    return *this;
  }
  Wire& dbl(double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return *this;
  }
  Wire& b(bool v) {
    bytes.push_back(v ? 1 : 0);
    return *this;
  }
  Wire& raw(const void* p, size_t n) {
    bytes.append(static_cast<const char*>(p), n);
    return *this;
  }
};

// A socket pair: the client end as pipe streams, the other end raw.
struct Pair {
  P<veko::win32::CPipeClient> near;
  int far = -1;
  Pair() {
    int fds[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    near = veko::makeP<veko::win32::CPipeClient>(veko::win32::CFileHandle(fds[0]), veko::win32::SPeerCredentials{});
    far = fds[1];
  }
  ~Pair() {
    if (far >= 0) ::close(far);
  }
  std::string take(size_t n) {
    std::string out(n, '\0');
    size_t got = 0;
    while (got < n) {
      ssize_t r = ::recv(far, out.data() + got, n - got, 0);
      if (r <= 0) break;
      got += static_cast<size_t>(r);
    }
    out.resize(got);
    return out;
  }
  void give(const std::string& bytes) { ASSERT_EQ(::send(far, bytes.data(), bytes.size(), 0), (ssize_t)bytes.size()); }
  // Nothing more was written.
  bool quiet() {
    char c;
    return ::recv(far, &c, 1, MSG_DONTWAIT) < 0;
  }
};

P<CSourceClient> sourceOn(Pair& p, int32_t timeoutMs = 30000) {
  return veko::makeP<CSourceClient>(p.near->getInStream().get(), p.near->getOutStream().get(),
                                    veko::createMemoryManager().get(), nullptr, timeoutMs);
}

TEST(RemoteWire, SkipToTimeIsOneWay) {
  Pair p;
  sourceOn(p)->skipToTime(12.5);
  std::string expected = Wire().str("void").str("skipToTime").str("fTimestamp").dbl(12.5).bytes;
  EXPECT_EQ(p.take(expected.size()), expected);
  EXPECT_TRUE(p.quiet());
}

TEST(RemoteWire, SetAudioBitRateIsOneWay) {
  Pair p;
  P<CFormatClient> f = veko::makeP<CFormatClient>(p.near->getInStream().get(), p.near->getOutStream().get(),
                                                  veko::createMemoryManager().get(), nullptr, 5000);
  f->setAudioBitRate(128, 64, 320);
  std::string expected =
      Wire().str("void").str("setAudioBitRate").str("nNominal").u32(128).str("nMin").u32(64).str("nMax").u32(320).bytes;
  EXPECT_EQ(p.take(expected.size()), expected);
  EXPECT_TRUE(p.quiet());
}

P<CQMXPluginClient> pluginOn(Pair& p) {
  return veko::makeP<CQMXPluginClient>(p.near->getInStream().get(), p.near->getOutStream().get(), nullptr, nullptr,
                                       5000);
}

std::string nullReply() { return Wire().str("return").str("Result").b(true).bytes; }

TEST(RemoteWire, TryCreateSourceWithoutRecordSendsZerosAndNullReplyIsNull) {
  Pair p;
  P<veko::IURI> uri = veko::CURI::create(lit("file:///a.tst"));
  p.give(nullReply());
  EXPECT_FALSE(pluginOn(p)->tryCreateSource(uri.get(), 2, false, nullptr));
  char zeros[32] = {};
  std::string expected = Wire()
                             .str("function")
                             .str("tryCreateSource")
                             .b(false)
                             .str("file:///a.tst")
                             .str("nTypes")
                             .u32(2)
                             .str("bDontCloseAfterTesting")
                             .b(false)
                             .u32(32)
                             .raw(zeros, 32)
                             .bytes;
  EXPECT_EQ(p.take(expected.size()), expected);
}

// Size 64: its first 64 bytes, then zeros, the size field set to 120;
// size 200: as without a record.
TEST(RemoteWire, TryCreateFormatSendsRecordsByTheCopyingRule) {
  for (uint32_t size : {64u, 200u}) {
    SCOPED_TRACE(size);
    Pair p;
    IQMXPlugin::SFormatParams given;
    std::memset(&given, 0xAB, sizeof given);
    given.size = size;
    p.give(nullReply());
    EXPECT_FALSE(pluginOn(p)->tryCreateFormat(nullptr, 2, true, &given));
    unsigned char record[120] = {};
    if (size <= 120) std::memcpy(record, &given, size);
    uint32_t own = 120;
    std::memcpy(record, &own, 4);
    std::string expected = Wire()
                               .str("function")
                               .str("tryCreateFormat")
                               .b(true)
                               .str("nTypes")
                               .u32(2)
                               .str("bDontCloseAfterTesting")
                               .b(true)
                               .u32(120)
                               .raw(record, 120)
                               .bytes;
    EXPECT_EQ(p.take(expected.size()), expected);
  }
}

TEST(RemoteWire, RepliesNotFoundErrorAndUnexpected) {
  struct Case {
    std::string reply;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           {Wire().str("notfound").bytes, "Remote Procedure not found on host: getPluginName"},
           {Wire().str("oops Error: broken").bytes, "oops Error: broken"},
           {Wire().str("what").bytes, "Unexpected return received: what"},
       }) {
    Pair p;
    p.give(c.reply);
    try {
      pluginOn(p)->getPluginName();
      ADD_FAILURE() << "no error";
    } catch (const veko::CRemoteException& e) {
      EXPECT_EQ(e.getMessage().toStdString(), c.message);
    }
  }
}

// A reply claiming a gigabyte chunk is refused without the allocation; the
// call then fails (here when the missing rest does not come in time).
TEST(RemoteWire, ChunkClaimingGigabytesFailsTheCall) {
  Pair p;
  p.give(Wire().str("return").str("Result").b(false).b(true).dbl(0).u32(0x7FFFFFF0u).bytes);
  EXPECT_THROW(sourceOn(p, 300)->getNextAudioChunk(), veko::CException);
}

// Several chunks per round trip: the call, the batch reply (count, end
// flag, the chunks), and replies that must not be taken.
TEST(RemoteWire, ChunkBatchCallAndReply) {
  Pair p;
  uint8_t a[4] = {1, 2, 3, 4};
  uint8_t b[2] = {9, 8};
  p.give(Wire()
             .str("return")
             .str("Result")
             .b(false)
             .u32(2)
             .b(true)
             .b(true).dbl(0.25).u32(4).raw(a, 4)
             .b(true).dbl(0.5).u32(2).raw(b, 2)
             .u32(123456)  // the object's end marker
             .bytes);
  P<CAudioChunkBatch> batch = sourceOn(p)->getNextAudioChunks(4);
  std::string call = Wire().str("function").str("getNextAudioChunks").str("nMaxChunks").u32(4).bytes;
  EXPECT_EQ(p.take(call.size()), call);
  ASSERT_TRUE(batch);
  EXPECT_EQ(batch->getCount(), 2);
  EXPECT_TRUE(batch->isEnd());
  P<qmx2::audio::IAudioChunk> first = batch->take();
  ASSERT_TRUE(first);
  EXPECT_DOUBLE_EQ(first->getTimestamp(), 0.25);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(first->getData()), 4), std::string("\1\2\3\4"));
  P<qmx2::audio::IAudioChunk> second = batch->take();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->getSize(), 2);
  EXPECT_FALSE(batch->take());

  struct Case {
    const char* what;
    uint32_t count;
    int32_t asked;
  };
  for (const Case& c : {Case{"more than asked for", 2, 1}, Case{"more than a batch holds", 65, 100},
                        Case{"a negative count", 0xFFFFFFFFu, 4}}) {
    Pair q;
    Wire reply = Wire().str("return").str("Result").b(false).u32(c.count).b(false);
    for (uint32_t i = 0; i < std::min<uint32_t>(c.count, 2); ++i) reply.b(true).dbl(0).u32(2).raw(b, 2);
    q.give(reply.u32(123456).bytes);
    EXPECT_THROW(sourceOn(q, 300)->getNextAudioChunks(c.asked), veko::CException) << c.what;
  }
}

// The shared ring: the call names it; slot replies lend blocks over it
// (no copy) and the slots come back, oldest first, as the chunks go; the
// count is in the ring's header for the slave.
TEST(RemoteWire, RingSlotCallsAndReply) {
  P<CSharedAudioRing> ring = CSharedAudioRing::create(8192);
  {
    Pair p;
    p.give(Wire().str("return").str("Result").b(true).bytes);
    EXPECT_TRUE(sourceOn(p)->attachAudioRing(ring->getName(), 8192));
    std::string call = Wire()
                           .str("function")
                           .str("attachAudioRing")
                           .str("sRingName")
                           .str(ring->getName().toStdString())
                           .str("nRingBytes")
                           .u32(8192)
                           .bytes;
    EXPECT_EQ(p.take(call.size()), call);
  }
  P<CAudioRingSlots> slots = veko::makeP<CAudioRingSlots>(ring.get());
  std::memcpy(ring->getData() + 100, "\1\2\3\4", 4);
  std::memcpy(ring->getData() + 4096, "\7\6", 2);
  Pair p;
  uint8_t b[2] = {9, 8};
  p.give(Wire()
             .str("return")
             .str("Result")
             .b(false)
             .u32(3)
             .b(true)
             .dbl(0.25).u32(100).u32(4)
             .dbl(0.5).u32(0xFFFFFFFFu).u32(2).raw(b, 2)
             .dbl(0.75).u32(4096).u32(2)
             .u32(123456)
             .bytes);
  P<CSourceClient> client = sourceOn(p);
  client->setAudioRing(slots.get());
  P<CAudioChunkBatch> batch = client->getNextAudioSlots(8)->getChunks();
  std::string call = Wire().str("function").str("getNextAudioSlots").str("nMaxChunks").u32(8).bytes;
  EXPECT_EQ(p.take(call.size()), call);
  ASSERT_EQ(batch->getCount(), 3);
  EXPECT_TRUE(batch->isEnd());
  P<qmx2::audio::IAudioChunk> first = batch->take();
  P<qmx2::audio::IAudioChunk> second = batch->take();
  P<qmx2::audio::IAudioChunk> third = batch->take();
  EXPECT_DOUBLE_EQ(first->getTimestamp(), 0.25);
  EXPECT_EQ(first->getData(), ring->getData() + 100);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(first->getData()), 4), std::string("\1\2\3\4"));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(second->getData()), 2), std::string("\11\10"));
  EXPECT_EQ(third->getData(), ring->getData() + 4096);
  EXPECT_EQ(third->getSize(), 2);
  EXPECT_EQ(slots->getLentCount(), 2);
  // The count in the ring's header, for the slave.
  third = nullptr;
  EXPECT_EQ(ring->getReturnedTotal(), 0u);
  first = nullptr;
  EXPECT_EQ(ring->getReturnedTotal(), 2u);
  EXPECT_EQ(slots->getLentCount(), 0);
}

// A slave that lies about its slots costs the call, never the program.
TEST(RemoteWire, SlotRepliesThatLieAreRefused) {
  P<CSharedAudioRing> ring = CSharedAudioRing::create(8192);
  P<CAudioRingSlots> slots = veko::makeP<CAudioRingSlots>(ring.get());
  struct Entry {
    uint32_t offset;
    uint32_t size;
  };
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    int32_t asked;
    bool withRing;
  };
  const std::vector<Case> cases = {
      {"more than asked for", {{0, 4}, {8, 4}}, 1, true},
      {"past the ring's end", {{8000, 400}}, 4, true},
      {"far outside the ring", {{0x7FFFFF00u, 16}}, 4, true},
      {"a negative size", {{0, 0xFFFFFFFBu}}, 4, true},
      {"a negative offset", {{0xFFFFFFFEu, 4}}, 4, true},
      {"slots adding up to more than the ring", {{0, 4096}, {0, 4096}, {0, 4096}}, 4, true},
      {"inline bytes claiming gigabytes", {{0xFFFFFFFFu, 0x7FFFFFF0u}}, 4, true},
      {"a slot without a ring", {{0, 4}}, 4, false},
  };
  for (const Case& c : cases) {
    Pair p;
    Wire reply = Wire().str("return").str("Result").b(false).u32(static_cast<uint32_t>(c.entries.size())).b(false);
    for (const Entry& e : c.entries) reply.dbl(0).u32(e.offset).u32(e.size);
    p.give(reply.u32(123456).bytes);
    P<CSourceClient> client = sourceOn(p, 300);
    if (c.withRing) client->setAudioRing(slots.get());
    EXPECT_THROW(client->getNextAudioSlots(c.asked), veko::CException) << c.what;
  }
  // Whatever was lent while reading a refused reply came back.
  EXPECT_EQ(slots->getLentCount(), 0);
}

// The ring's queue as the slave sees it: its own mapping of the program's
// ring, and a reply that sends the program there.
struct QueueEnds {
  P<CSharedAudioRing> ring = CSharedAudioRing::create(8192);
  P<CSharedAudioRing> slave = CSharedAudioRing::attach(ring->getName(), 8192);
  P<CAudioRingSlots> slots = veko::makeP<CAudioRingSlots>(ring.get());
  Pair p;
  P<CSourceClient> client = sourceOn(p, 300);
  QueueEnds() { client->setAudioRing(slots.get()); }
  static std::string emptyReply() {
    return Wire().str("return").str("Result").b(false).u32(0).b(false).u32(123456).bytes;
  }
  static std::string call(uint32_t asked) {
    return Wire().str("function").str("getNextAudioSlots").str("nMaxChunks").u32(asked).bytes;
  }
};

// Slots the slave puts into the queue reach the program with no call once
// a reply has shown the queue current; each is a block over the ring.
TEST(RemoteWire, QueuedSlotsArriveWithoutACall) {
  QueueEnds q;
  ASSERT_TRUE(q.slave);
  std::memcpy(q.ring->getData() + 64, "\5\6\7", 3);
  q.slave->publish({0.5, 64, 3});
  q.slave->publish({1.0, 4096, 8});
  q.slave->setQueueOpen(true);
  // The first ask goes over the pipe: until the slave answers, the queue may
  // hold slots from before a command that went one way.
  q.p.give(QueueEnds::emptyReply());
  P<CAudioChunkBatch> first = q.client->getNextAudioSlots(8)->getChunks();
  EXPECT_EQ(q.p.take(QueueEnds::call(8).size()), QueueEnds::call(8));
  ASSERT_EQ(first->getCount(), 2);
  P<qmx2::audio::IAudioChunk> a = first->take();
  EXPECT_DOUBLE_EQ(a->getTimestamp(), 0.5);
  EXPECT_EQ(a->getData(), q.ring->getData() + 64);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(a->getData()), 3), "\5\6\7");
  EXPECT_EQ(first->take()->getSize(), 8);
  EXPECT_EQ(q.slave->getTaken(), 2u);
  // Now straight from the queue, at most as many as asked for.
  for (int i = 0; i < 3; ++i) q.slave->publish({2.0 + i, 128 * i, 16});
  P<CAudioChunkBatch> next = q.client->getNextAudioSlots(2)->getChunks();
  EXPECT_EQ(next->getCount(), 2);
  EXPECT_DOUBLE_EQ(next->take()->getTimestamp(), 2.0);
  EXPECT_EQ(q.client->getNextAudioSlots(8)->getChunks()->getCount(), 1);
  EXPECT_TRUE(q.p.quiet());
  // A seek goes one way: the next ask is a call again.
  q.client->skipToTime(1.0);
  q.slave->publish({9.0, 0, 4});
  q.p.give(QueueEnds::emptyReply());
  EXPECT_EQ(q.client->getNextAudioSlots(8)->getChunks()->getCount(), 1);
  a = nullptr;
  first = next = nullptr;
}

// The end right after the queue's slots needs no call either, and any
// answer shows the queue current; after a seek the program asks again.
TEST(RemoteWire, EndAfterQueuedSlotsNeedsNoCall) {
  QueueEnds q;
  q.p.give(Wire().str("return").str("Result").b(true).bytes);
  EXPECT_TRUE(q.client->isOpened());
  const std::string isOpened = Wire().str("function").str("isOpened").bytes;
  EXPECT_EQ(q.p.take(isOpened.size()), isOpened);
  q.slave->publish({0.5, 0, 4});
  q.slave->setQueueOpen(true);
  EXPECT_EQ(q.client->getNextAudioSlots(8)->getChunks()->getCount(), 1);
  q.slave->publish({1.0, 16, 4});
  q.slave->setQueueOpen(false);
  q.slave->setEnded(true);
  P<CAudioChunkBatch> last = q.client->getNextAudioSlots(8)->getChunks();
  EXPECT_EQ(last->getCount(), 1);
  EXPECT_FALSE(last->isEnd());
  P<CAudioChunkBatch> end = q.client->getNextAudioSlots(8)->getChunks();
  EXPECT_EQ(end->getCount(), 0);
  EXPECT_TRUE(end->isEnd());
  EXPECT_TRUE(q.p.quiet());
  // A seek goes one way: the end it drops may still show until the slave
  // answers, so the program asks.
  q.client->skipToTime(0);
  const std::string seek = Wire().str("void").str("skipToTime").str("fTimestamp").dbl(0).bytes;
  q.p.give(QueueEnds::emptyReply());
  q.slave->setEnded(false);
  EXPECT_FALSE(q.client->getNextAudioSlots(8)->getChunks()->isEnd());
  EXPECT_EQ(q.p.take(seek.size() + QueueEnds::call(8).size()).substr(seek.size()), QueueEnds::call(8));
}

// What the program reads from the queue is checked like a reply: a lie
// costs the call, and nothing lent stays out.
TEST(RemoteWire, QueueThatLiesIsRefused) {
  struct Case {
    const char* what;
    std::vector<CSharedAudioRing::SSlot> slots;
    uint32_t claimed;
  };
  const std::vector<Case> cases = {
      {"more slots than the queue holds", {}, CSharedAudioRing::QueueSlots + 1},
      {"a slot past the ring's end", {{0, 8000, 400}}, 0},
      {"a negative offset", {{0, -2, 4}}, 0},
      {"a negative size", {{0, 0, -5}}, 0},
      {"slots adding up to more than the ring", {{0, 0, 4096}, {0, 0, 4096}, {0, 0, 4096}}, 0},
  };
  for (const Case& c : cases) {
    QueueEnds q;
    for (const CSharedAudioRing::SSlot& slot : c.slots) q.slave->publish(slot);
    if (c.claimed > 0) q.slave->setPublished(c.claimed);
    q.p.give(QueueEnds::emptyReply());
    EXPECT_THROW(q.client->getNextAudioSlots(8), veko::CRemoteException) << c.what;
    EXPECT_EQ(q.slots->getLentCount(), 0) << c.what;
  }
}

// Bytes the slave writes between calls fail the call that takes queued
// slots, instead of garbling the next reply.
TEST(RemoteWire, BytesOutOfTurnFailTheQueuedTake) {
  QueueEnds q;
  q.p.give(QueueEnds::emptyReply());
  q.slave->publish({0, 0, 4});
  EXPECT_EQ(q.client->getNextAudioSlots(8)->getChunks()->getCount(), 1);
  q.slave->publish({0, 16, 4});
  q.p.give("junk");
  EXPECT_THROW(q.client->getNextAudioSlots(8), veko::CRemoteException);
}

TEST(RemoteWire, RecordVariablesAreSizeThenBytes) {
  IQMXPlugin::SSourceParams sp{};
  sp.size = 32;
  IQMXPlugin::SFormatParams fp{};
  fp.size = 120;
  P<veko::CMemoryIOStream> memory = veko::CMemoryIOStream::create();
  P<veko::CDataOutStream> out = veko::CDataOutStream::create(memory.get());
  veko::makeP<veko::CRemoteVarStruct<IQMXPlugin::SSourceParams>>(lit("pParams"), &sp)->serialize(out.get());
  EXPECT_EQ(memory->getSize(), 36);
  veko::makeP<veko::CRemoteVarStruct<IQMXPlugin::SFormatParams>>(lit("pParams"), &fp)->serialize(out.get());
  EXPECT_EQ(memory->getSize(), 36 + 124);

  for (uint32_t wrong : {31u, 33u, 0u}) {
    P<veko::CMemoryIOStream> bad = veko::CMemoryIOStream::create();
    P<veko::CDataOutStream> w = veko::CDataOutStream::create(bad.get());
    w->writeUInt32(wrong);
    w->writeUInt32(0xDEADBEEF);
    bad->seek(0);
    P<veko::CDataInStream> in = veko::CDataInStream::create(bad.get());
    auto var = veko::makeP<veko::CRemoteVarStruct<IQMXPlugin::SSourceParams>>(lit("pParams"), nullptr);
    try {
      var->deserialize(in.get());
      ADD_FAILURE() << wrong;
    } catch (const veko::CRemoteException& e) {
      EXPECT_EQ(e.getMessage().toStdString(), "CRemoveVarStruct: size of struct is different");
    }
    EXPECT_EQ(bad->getPosition(), 4);
  }
}

// A ramp source with one stream description; "throw" in the file name
// makes getDuration throw.
class RampSource : public veko::CObject, public virtual IAudioSource {
public:
  explicit RampSource(veko::IURI* u) : uri(u->clone()) {}
  bool isOpened() override { return opened; }
  void open() override { opened = true; }
  void close() override { opened = false; }
  void skipToTime(double) override {}
  double getDuration() override {
    if (uri->getFileName().toStdString().find("throw") != std::string::npos) throw CQMXError(lit("no duration"));
    return 2.5;
  }
  int32_t getBufferStatus() override { return 100; }
  bool isEOF() override { return index >= 3; }
  void setStartTime(double) override {}
  double getStartTime() override { return 0; }
  P<veko::IURI> getURI() override { return uri; }
  bool isLicenceFree() override { return true; }
  String getPluginName() override { return lit("ramp"); }
  P<IAudioStreamInfos> getAudioStreamInfos() override {
    P<CAudioStreamInfos> infos = createAudioStreamInfos();
    infos->addAudioInfo(veko::makeP<CAudioInfo>(0, lit("und"), String()).get());
    return infos;
  }
  void setAudioStream(int32_t) override {}
  P<qmx2::audio::IAudioChunk> getNextAudioChunk() override {
    if (isEOF()) return nullptr;
    P<veko::IMemoryBlock> block = veko::CMemoryBlock::create(1000);
    for (int i = 0; i < 1000; ++i) block->getData()[i] = static_cast<uint8_t>(i * 7 + index);
    return qmx2::audio::createAudioChunk(0.5 * index++, block.get());
  }
  int32_t getSampleRate() override { return 8000; }
  int32_t getChannelCount() override { return 1; }
  int32_t getBytesPerSample() override { return 2; }
  int32_t getChannelConfiguration() override { return ChannelConfigurationMono; }

private:
  P<veko::IURI> uri;
  bool opened = false;
  int index = 0;
};

// One picture of the kind with bytes 0, 3, 6, ... (plus the kind), stamped
// 0.04 x kind.
P<IQMXPicture> rampPicture(int32_t kind, int32_t w, int32_t h) {
  int32_t bytes = kind == PictureRGB ? w * h * 4 : kind == PictureYUY2 ? w * h * 2 : w * h + (w * h) / 2;
  P<veko::IMemoryBlock> block = veko::CMemoryBlock::create(bytes);
  for (int32_t i = 0; i < bytes; ++i) block->getData()[i] = static_cast<uint8_t>(i * 3 + kind);
  P<veko::IMemoryManager> mm = veko::createMemoryManager();
  double t = 0.04 * kind;
  switch (kind) {
  case PictureRGB: return veko::makeP<CRGBPicture>(mm.get(), t, block.get(), w, h, true);
  case PictureYUY2: return veko::makeP<CYUY2Picture>(mm.get(), t, block.get(), w, h, false);
  case PictureNV12: return veko::makeP<CNV12Picture>(mm.get(), t, block.get(), w, h, false);
  default: return veko::makeP<CYV12Picture>(mm.get(), t, block.get(), w, h, false);
  }
}

void expectSamePicture(IQMXPicture* got, IQMXPicture* sent) {
  ASSERT_TRUE(got);
  EXPECT_EQ(got->getType(), sent->getType());
  EXPECT_DOUBLE_EQ(got->getTimestamp(), sent->getTimestamp());
  EXPECT_EQ(got->getWidth(), sent->getWidth());
  EXPECT_EQ(got->getHeight(), sent->getHeight());
  EXPECT_EQ(got->isBottomUp(), sent->isBottomUp());
  P<veko::IMemoryBlock> a = got->getImagePlane(0, 0, 0, got->getWidth(), got->getHeight());
  P<veko::IMemoryBlock> b = sent->getImagePlane(0, 0, 0, sent->getWidth(), sent->getHeight());
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->getSize(), b->getSize());
  EXPECT_EQ(std::memcmp(a->getData(), b->getData(), static_cast<size_t>(a->getSize())), 0);
}

// The ramp with pictures: one of each kind, then the end.
class RampVideoSource : public RampSource, public virtual IVideoSource {
public:
  using RampSource::RampSource;
  void setMaxSize(int32_t, int32_t) override {}
  int32_t getWidth() override { return 6; }
  int32_t getHeight() override { return 4; }
  double peekNextPictureTimestamp() override { return kind <= PictureYV12 ? 0.04 * kind : -1.0; }
  P<IQMXPicture> getNextPicture() override { return kind <= PictureYV12 ? rampPicture(kind++, 6, 4) : nullptr; }
  int32_t getPixelAspectNum() override { return 1; }
  int32_t getPixelAspectDen() override { return 1; }
  double getFrameDuration() override { return 0.04; }
  int32_t getFrameRateNum() override { return 25; }
  int32_t getFrameRateDen() override { return 1; }

private:
  int32_t kind = PictureRGB;
};

// A video writer that keeps what it was given.
class KeepingVideoFormat : public veko::CObject, public virtual IVideoFormat {
public:
  static std::vector<P<IQMXPicture>>& kept() {
    static std::vector<P<IQMXPicture>> pictures;
    return pictures;
  }
  bool isOpened() override { return opened; }
  void open() override { opened = true; }
  void close() override { opened = false; }
  P<veko::IURI> getURI() override { return nullptr; }
  bool isLicenceFree() override { return true; }
  String getPluginName() override { return lit("ramp"); }
  int64_t getEstimatedSizeBytes(double) override { return 0; }
  IQMXPlugin::SFormatParams getVideoParameter() override { return IQMXPlugin::SFormatParams{}; }
  void writeFrame(IQMXPicture* picture) override { kept().push_back(picture); }
  int32_t getWantedImageType() override { return PictureNV12; }

private:
  bool opened = false;
};

// What the carving ramp source shares with its test: its memory manager,
// whether it keeps the blocks it made, and those blocks.
struct Carving {
  std::mutex lock;
  P<veko::IMemoryManager> memory;
  bool keep = false;
  // Each ask also takes a scratch block first and keeps it.
  bool scratch = false;
  // Each chunk's block grows once it is filled, which moves its bytes.
  bool grow = false;
  int chunks = 0;
  std::vector<P<veko::IMemoryBlock>> kept;
  std::vector<bool> fromRing;
  static Carving& get() {
    static Carving c;
    return c;
  }
  void reset(bool keepBlocks, int count, bool keepScratch = false) {
    std::lock_guard<std::mutex> guard(lock);
    scratch = keepScratch;
    memory = veko::makeP<CRingMemoryManager>(veko::createMemoryManager().get());
    keep = keepBlocks;
    chunks = count;
    kept.clear();
    fromRing.clear();
    grow = false;
  }
  void letGo() {
    std::lock_guard<std::mutex> guard(lock);
    keep = false;
    scratch = false;
    kept.clear();
  }
};

bool borrowed(veko::IMemoryBlock* block) {
  auto* b = veko::castTo<veko::CMemoryBlock>(block);
  return b && b->isBorrowed();
}

// A ramp of 1000-byte chunks whose blocks come from the context's manager,
// as a plug-in in the slave takes them; it seeks by chunk (0.5 s each).
class CarvingRampSource : public RampSource {
public:
  using RampSource::RampSource;
  void skipToTime(double t) override { next = static_cast<int>(t / 0.5 + 0.25); }
  bool isEOF() override { return next >= Carving::get().chunks; }
  P<qmx2::audio::IAudioChunk> getNextAudioChunk() override {
    Carving& c = Carving::get();
    std::lock_guard<std::mutex> guard(c.lock);
    if (next >= c.chunks) return nullptr;
    if (c.scratch) c.kept.push_back(c.memory->getBlock(1000));
    P<veko::IMemoryBlock> block = c.memory->getBlock(1000);
    for (int i = 0; i < 1000; ++i) block->getData()[i] = static_cast<uint8_t>(i * 7 + next);
    c.fromRing.push_back(borrowed(block.get()));
    if (c.grow) {
      block->setSize(1001);
      block->setSize(1000);
    }
    if (c.keep) c.kept.push_back(block);
    return qmx2::audio::createAudioChunk(0.5 * next++, block.get());
  }

private:
  int next = 0;
};

class RampPlugin : public veko::CObject, public virtual IQMXPlugin {
public:
  String getPluginName() override { return lit("ramp"); }
  int32_t getValidTypes() override { return 2; }
  P<IPluginExtensions> getValidExtensions(int32_t types) override {
    if (types == 0) return nullptr;
    P<CPluginExtensions> e = createPluginExtensions();
    e->add(lit("ramp"));
    return e;
  }
  P<ISource> tryCreateSource(veko::IURI* uri, int32_t, bool, SSourceParams*) override {
    std::string name = uri->getFileName().toStdString();
    if (name.find("refuse") != std::string::npos) return nullptr;
    if (name.find("video") != std::string::npos) return veko::makeP<RampVideoSource>(uri);
    if (name.find("carve") != std::string::npos) return veko::makeP<CarvingRampSource>(uri);
    return veko::makeP<RampSource>(uri);
  }
  P<IFormat> tryCreateFormat(veko::IURI*, int32_t types, bool, SFormatParams*) override {
    return types & 8 ? veko::makeP<KeepingVideoFormat>() : nullptr;
  }
  P<veko::IBase> tryCreateObject(veko::IURI*, SObjectParams*) override { return nullptr; }
};

// The serving end on its own thread.
struct Served {
  int fds[2];
  P<veko::win32::CPipeClient> near;
  P<veko::win32::CPipeClient> far;
  P<veko::CRemoteStreamClient> endPoint;
  P<CQMXPluginServer> server;
  P<CQMXPluginClient> client;
  Served() {
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    near = veko::makeP<veko::win32::CPipeClient>(veko::win32::CFileHandle(fds[0]), veko::win32::SPeerCredentials{});
    far = veko::makeP<veko::win32::CPipeClient>(veko::win32::CFileHandle(fds[1]), veko::win32::SPeerCredentials{});
    endPoint = veko::makeP<veko::CRemoteStreamClient>(far->getInStream().get(), far->getOutStream().get());
    P<RampPlugin> plugin = veko::makeP<RampPlugin>();
    server = veko::makeP<CQMXPluginServer>(static_cast<IQMXPlugin*>(plugin.get()), endPoint.get(), nullptr,
                                           endPoint->getMemoryManager().get());
    IQMXPluginRemote::serveOn(*endPoint, server.get());
    endPoint->startServerThread(20);
    client = veko::makeP<CQMXPluginClient>(near->getInStream().get(), near->getOutStream().get(), nullptr, nullptr,
                                           5000);
  }
  ~Served() {
    endPoint->stopServerThread();
    server = nullptr;
  }
};

TEST(RemoteServed, ChunksDescriptionsAndExtensionsCrossIntact) {
  Served s;
  EXPECT_EQ(s.client->getPluginName().toStdString(), "ramp");
  EXPECT_FALSE(s.client->getValidExtensions(0));
  P<IPluginExtensions> ext = s.client->getValidExtensions(2);
  ASSERT_TRUE(ext);
  EXPECT_EQ(ext->getExtension(0).toStdString(), "ramp");
  EXPECT_FALSE(s.client->tryCreateSource(veko::CURI::create(lit("file:///refuse.ramp")).get(), 2, false, nullptr));

  P<ISource> source = s.client->tryCreateSource(veko::CURI::create(lit("file:///a.ramp")).get(), 2, false, nullptr);
  ASSERT_TRUE(source);
  auto* audio = veko::castTo<IAudioSource>(source.get());
  source->open();
  EXPECT_TRUE(source->isOpened());
  EXPECT_EQ(audio->getChannelConfiguration(), ChannelConfigurationMono);
  EXPECT_EQ(source->getURI()->toString().toStdString(), "file:///a.ramp");
  P<IAudioStreamInfos> infos = audio->getAudioStreamInfos();
  ASSERT_TRUE(infos);
  ASSERT_EQ(infos->getCount(), 1);
  EXPECT_EQ(infos->getAudioInfo(0)->getIndex(), 0);
  EXPECT_EQ(infos->getAudioInfo(0)->getLanguage().toStdString(), "und");
  EXPECT_TRUE(infos->getAudioInfo(0)->getName().isEmpty());
  for (int n = 0; n < 3; ++n) {
    P<qmx2::audio::IAudioChunk> chunk = audio->getNextAudioChunk();
    ASSERT_TRUE(chunk);
    EXPECT_DOUBLE_EQ(chunk->getTimestamp(), 0.5 * n);
    ASSERT_EQ(chunk->getSize(), 1000);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(chunk->getData()[i], static_cast<uint8_t>(i * 7 + n));
  }
  EXPECT_FALSE(audio->getNextAudioChunk());
  EXPECT_FALSE(veko::castTo<IVideoSource>(source.get())->getNextPicture());

  // The same chunks several per call, with the end after the last.
  source->close();
  P<ISource> again = s.client->tryCreateSource(veko::CURI::create(lit("file:///b.ramp")).get(), 2, false, nullptr);
  auto* server = veko::castTo<ISourceServer>(again.get());
  ASSERT_TRUE(server);
  P<CAudioChunkBatch> two = server->getNextAudioChunks(2);
  ASSERT_EQ(two->getCount(), 2);
  EXPECT_FALSE(two->isEnd());
  P<CAudioChunkBatch> last = server->getNextAudioChunks(32);
  ASSERT_EQ(last->getCount(), 1);
  EXPECT_TRUE(last->isEnd());
  P<qmx2::audio::IAudioChunk> chunk = last->take();
  EXPECT_DOUBLE_EQ(chunk->getTimestamp(), 1.0);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(chunk->getData()[i], static_cast<uint8_t>(i * 7 + 2));
  P<CAudioChunkBatch> none = server->getNextAudioChunks(32);
  EXPECT_EQ(none->getCount(), 0);
  EXPECT_TRUE(none->isEnd());
}

// A served source with a ring: a wrong size or name is refused; then the
// chunks come as slots, read ahead by the serving side, and end.
TEST(RemoteServed, RingCarriesTheChunksOfAServedSource) {
  Served s;
  P<ISource> source = s.client->tryCreateSource(veko::CURI::create(lit("file:///a.ramp")).get(), 2, false, nullptr);
  auto* client = veko::castTo<CSourceClient>(source.get());
  ASSERT_TRUE(client);
  P<CSharedAudioRing> ring = CSharedAudioRing::create(65536);
  EXPECT_FALSE(client->attachAudioRing(ring->getName(), 32768));
  EXPECT_FALSE(client->attachAudioRing(lit("/qmx2_ring-none"), 65536));
  EXPECT_FALSE(client->attachAudioRing(lit("../etc/passwd"), 65536));
  ASSERT_TRUE(client->attachAudioRing(ring->getName(), 65536));
  ring->unlinkName();
  P<CAudioRingSlots> slots = veko::makeP<CAudioRingSlots>(ring.get());
  client->setAudioRing(slots.get());
  source->open();
  std::vector<P<qmx2::audio::IAudioChunk>> got;
  for (int calls = 0; calls < 10; ++calls) {
    P<CAudioChunkBatch> batch = client->getNextAudioSlots(8)->getChunks();
    while (P<qmx2::audio::IAudioChunk> c = batch->take()) got.push_back(c);
    if (batch->isEnd()) break;
  }
  ASSERT_EQ(got.size(), 3u);
  for (int n = 0; n < 3; ++n) {
    EXPECT_DOUBLE_EQ(got[n]->getTimestamp(), 0.5 * n);
    ASSERT_EQ(got[n]->getSize(), 1000);
    EXPECT_GE(got[n]->getData(), ring->getData());
    EXPECT_LE(got[n]->getData() + 1000, ring->getData() + 65536);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(got[n]->getData()[i], static_cast<uint8_t>(i * 7 + n));
  }
  EXPECT_TRUE(client->isEOF());
  EXPECT_FALSE(client->getNextAudioChunk());
  source->close();
}

TEST(RemoteServed, PicturesOfEveryKindCrossIntactAndTheEndIsNull) {
  Served s;
  P<ISource> source = s.client->tryCreateSource(veko::CURI::create(lit("file:///a.video")).get(), 3, false, nullptr);
  ASSERT_TRUE(source);
  auto* video = veko::castTo<IVideoSource>(source.get());
  ASSERT_TRUE(video);
  for (int32_t kind = PictureRGB; kind <= PictureYV12; ++kind) {
    EXPECT_DOUBLE_EQ(video->peekNextPictureTimestamp(), 0.04 * kind);
    P<IQMXPicture> got = video->getNextPicture();
    P<IQMXPicture> sent = rampPicture(kind, 6, 4);
    expectSamePicture(got.get(), sent.get());
  }
  EXPECT_DOUBLE_EQ(video->peekNextPictureTimestamp(), -1.0);
  EXPECT_FALSE(video->getNextPicture());
  // The pipe stays in step after the pictures.
  EXPECT_EQ(video->getFrameRateNum(), 25);
}

TEST(RemoteServed, PicturesReachAServedVideoWriter) {
  Served s;
  KeepingVideoFormat::kept().clear();
  P<IFormat> format = s.client->tryCreateFormat(veko::CURI::create(lit("file:///out.video")).get(), 8, true, nullptr);
  ASSERT_TRUE(format);
  auto* video = veko::castTo<IVideoFormat>(format.get());
  ASSERT_TRUE(video);
  EXPECT_EQ(video->getWantedImageType(), PictureNV12);
  for (int32_t kind = PictureRGB; kind <= PictureYV12; ++kind) video->writeFrame(rampPicture(kind, 6, 4).get());
  video->writeFrame(nullptr);
  // A function call after the one-way frames: all of them were served.
  EXPECT_EQ(video->getWantedImageType(), PictureNV12);
  ASSERT_EQ(KeepingVideoFormat::kept().size(), 4u);
  for (int32_t kind = PictureRGB; kind <= PictureYV12; ++kind) {
    P<IQMXPicture> sent = rampPicture(kind, 6, 4);
    expectSamePicture(KeepingVideoFormat::kept()[static_cast<size_t>(kind - 1)].get(), sent.get());
  }
  KeepingVideoFormat::kept().clear();
}

TEST(RemoteServed, FailureInTheServedSourceIsAnErrorReply) {
  Served s;
  P<ISource> source = s.client->tryCreateSource(veko::CURI::create(lit("file:///throw.ramp")).get(), 2, false, nullptr);
  ASSERT_TRUE(source);
  try {
    source->getDuration();
    FAIL() << "no error";
  } catch (const veko::CRemoteException& e) {
    EXPECT_NE(e.getMessage().toStdString().find("Error: no duration"), std::string::npos);
  }
  // The pipe stays in step.
  EXPECT_TRUE(source->isLicenceFree());
}

// The program's chunks from a served carving source, one at a time.
struct SlotReader {
  explicit SlotReader(CSourceClient* c) : client(c) {}
  CSourceClient* client;
  P<CAudioChunkBatch> batch;
  bool end = false;
  P<qmx2::audio::IAudioChunk> next() {
    for (int calls = 0; calls < 1000; ++calls) {
      if (batch)
        if (P<qmx2::audio::IAudioChunk> c = batch->take()) return c;
      if (end) return nullptr;
      batch = client->getNextAudioSlots(4)->getChunks();
      end = batch->isEnd();
    }
    ADD_FAILURE() << "no chunk in 1000 calls";
    return nullptr;
  }
  void seek(double t) {
    client->skipToTime(t);
    batch = nullptr;
    end = false;
  }
};

void expectRampChunk(qmx2::audio::IAudioChunk* c, int n) {
  ASSERT_TRUE(c);
  ASSERT_DOUBLE_EQ(c->getTimestamp(), 0.5 * n);
  ASSERT_EQ(c->getSize(), 1000);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(c->getData()[i], static_cast<uint8_t>(i * 7 + n)) << n;
}

// A served source over a ring whose plug-in source takes its blocks from the
// context's manager.
struct CarvedServed {
  Served s;
  P<ISource> source;
  CSourceClient* client = nullptr;
  P<CSharedAudioRing> ring;
  CarvedServed(int32_t ringBytes, bool keep, int chunks, bool scratch = false) {
    Carving::get().reset(keep, chunks, scratch);
    source = s.client->tryCreateSource(veko::CURI::create(lit("file:///carve.ramp")).get(), 2, false, nullptr);
    client = veko::castTo<CSourceClient>(source.get());
    ring = CSharedAudioRing::create(ringBytes);
    EXPECT_TRUE(client && client->attachAudioRing(ring->getName(), ringBytes));
    ring->unlinkName();
    client->setAudioRing(veko::makeP<CAudioRingSlots>(ring.get()).get());
    source->open();
  }
  ~CarvedServed() {
    source->close();
    Carving::get().letGo();
  }
  std::vector<bool> fromRing() {
    std::lock_guard<std::mutex> guard(Carving::get().lock);
    return Carving::get().fromRing;
  }
};

// While the slave reads ahead, the plug-in's chunk blocks are carved from
// the ring and cross with no copy: a byte it writes into a block it kept
// shows in the program's chunk. Whichever side lets go first, the chunks
// stay intact, and after a seek the chunks are the source's own again.
TEST(RemoteCarving, ChunkBlocksComeFromTheRingWithNoCopy) {
  for (bool slaveKeeps : {false, true}) {
    SCOPED_TRACE(slaveKeeps ? "the slave lets go after the program" : "the slave lets go first");
    CarvedServed c(65536, slaveKeeps, 40);
    // Outside the read-ahead the normal manager answers.
    EXPECT_FALSE(borrowed(Carving::get().memory->getBlock(1000).get()));
    SlotReader reader(c.client);
    std::vector<P<qmx2::audio::IAudioChunk>> got;
    for (int n = 0; n < 20; ++n) {
      got.push_back(reader.next());
      expectRampChunk(got.back().get(), n);
      EXPECT_TRUE(borrowed(got.back()->getMemoryBlock().get()));
    }
    std::vector<bool> fromRing = c.fromRing();
    ASSERT_GE(fromRing.size(), 20u);
    for (size_t n = 0; n < 20; ++n) EXPECT_TRUE(fromRing[n]) << n;
    if (slaveKeeps) {
      P<veko::IMemoryBlock> first = Carving::get().kept.at(0);
      first->getData()[0] = 0xAB;
      EXPECT_EQ(got[0]->getData()[0], 0xAB);
      first->getData()[0] = 0;
      Carving::get().letGo();
    }
    // Seeking back drops what was read ahead; the room comes back as
    // both owners let go.
    reader.seek(5 * 0.5);
    for (int n = 5; n < 40; ++n) {
      P<qmx2::audio::IAudioChunk> chunk = reader.next();
      expectRampChunk(chunk.get(), n);
      if (n < 20) expectRampChunk(got[n].get(), n);
    }
    EXPECT_FALSE(reader.next());
    got.clear();
  }
}

// The slave's plug-in keeps every block: once they fill the ring, blocks
// come from the normal manager and chunks cross inline, nothing waits for
// ever; when it lets go, blocks come from the ring again.
TEST(RemoteCarving, RingFullOfSlaveBlocksFallsBackAndRecovers) {
  CarvedServed c(8192, true, 60);
  SlotReader reader(c.client);
  int inlineChunks = 0;
  for (int n = 0; n < 30; ++n) {
    P<qmx2::audio::IAudioChunk> chunk = reader.next();
    expectRampChunk(chunk.get(), n);
    inlineChunks += borrowed(chunk->getMemoryBlock().get()) ? 0 : 1;
  }
  EXPECT_GT(inlineChunks, 0);
  std::vector<bool> before = c.fromRing();
  ASSERT_GE(before.size(), 30u);
  EXPECT_TRUE(before[0]);
  EXPECT_FALSE(before[20]);
  Carving::get().letGo();
  int borrowedAfter = 0;
  for (int n = 30; n < 60; ++n) {
    P<qmx2::audio::IAudioChunk> chunk = reader.next();
    expectRampChunk(chunk.get(), n);
    borrowedAfter += borrowed(chunk->getMemoryBlock().get()) ? 1 : 0;
  }
  EXPECT_FALSE(reader.next());
  EXPECT_GT(borrowedAfter, 20);
  std::vector<bool> after = c.fromRing();
  EXPECT_TRUE(after.back());
}

// A source that keeps a block beyond its ask (a scratch buffer, say) gets
// no more ring blocks: the kept one may hold the ring's oldest room for
// ever. Its chunks still cross intact, inline once the ring wraps to it.
TEST(RemoteCarving, SourceKeepingOtherBlocksStopsCarving) {
  CarvedServed c(16384, false, 60, true);
  SlotReader reader(c.client);
  for (int n = 0; n < 60; ++n) {
    P<qmx2::audio::IAudioChunk> chunk = reader.next();
    expectRampChunk(chunk.get(), n);
  }
  EXPECT_FALSE(reader.next());
  std::vector<bool> fromRing = c.fromRing();
  ASSERT_EQ(fromRing.size(), 60u);
  EXPECT_TRUE(fromRing[0]);
  for (size_t n = 1; n < fromRing.size(); ++n) EXPECT_FALSE(fromRing[n]) << n;
}

// Chunks asked for one at a time between slot asks come in order: the
// serving side takes the queue's slots back first.
TEST(RemoteCarving, SingleChunkAsksKeepTheQueuesOrder) {
  CarvedServed c(65536, false, 40);
  std::vector<P<qmx2::audio::IAudioChunk>> held;
  for (int n = 0; n < 40; ++n) {
    P<qmx2::audio::IAudioChunk> chunk;
    if (n % 3 == 2) {
      chunk = c.client->getNextAudioChunk();
    } else {
      for (int calls = 0; calls < 100 && !chunk; ++calls) chunk = c.client->getNextAudioSlots(1)->getChunks()->take();
    }
    expectRampChunk(chunk.get(), n);
    held.push_back(chunk);
  }
  EXPECT_TRUE(c.client->getNextAudioSlots(1)->getChunks()->isEnd());
  for (int n = 0; n < 40; ++n) expectRampChunk(held[n].get(), n);
}

// A block that grows moves its bytes to the heap and gives its ring room
// back at once, even while the plug-in keeps it: carving goes on for every
// ask and every chunk still crosses through the ring (copied now), the
// ring wrapping many times.
TEST(RemoteCarving, GrownBlocksGiveTheirRoomBack) {
  CarvedServed c(8192, true, 60);
  Carving::get().grow = true;
  SlotReader reader(c.client);
  for (int n = 0; n < 60; ++n) {
    P<qmx2::audio::IAudioChunk> chunk = reader.next();
    expectRampChunk(chunk.get(), n);
    EXPECT_GE(chunk->getData(), c.ring->getData()) << n;
    EXPECT_LE(chunk->getData() + 1000, c.ring->getData() + 8192) << n;
  }
  EXPECT_FALSE(reader.next());
  std::vector<bool> fromRing = c.fromRing();
  ASSERT_EQ(fromRing.size(), 60u);
  for (size_t n = 0; n < fromRing.size(); ++n) EXPECT_TRUE(fromRing[n]) << n;
}

} // namespace
