// End to end: boxed plug-ins served by the real slave program, with the
// test plug-in of this folder; the folder stands for the program folder.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "qmx2/chunks/CAudioChunk.h"
#include "qmx2/chunks/IAudioChunk.h"
#include "qmx2/common/CQMXError.h"
#include "qmx2/context/CQMXContextAudio.h"
#include "qmx2/log/ILogManager.h"
#include "qmx2/plugin/CPluginModule.h"
#include "qmx2/plugin/IPluginExtensions.h"
#include "qmx2/plugin/ParamRecords.h"
#include "qmx2/remote/CEncapsulatedFormat.h"
#include "qmx2/remote/CEncapsulatedSource.h"
#include "qmx2/remote/CPluginModuleBoxed.h"
#include "qmx2/remote/CQMXPluginBoxed.h"
#include "qmx2/remote/CSlaveHandler.h"
#include "qmx2/remote/CSlavePool.h"
#include "qmx2/encoding/CSampleReader.h"
#include "qmx2/sources/IAudioFormat.h"
#include "qmx2/sources/IAudioStreamInfos.h"
#include "qmx2/sources/IAudioInfo.h"
#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/system/ISystem.h"
#include "veko/threads/IThread.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"

namespace {

using namespace qmx2::common;
using veko::P;
using veko::String;

String lit(const char* t) { return String::fromLatin1(t); }

class SlaveFolderEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    ::setenv("TRACKWRIGHT_HOME", QMX2_SLAVE_TEST_DIR, 1);
    // Bounds a loaded machine keeps; the calls that a stopped slave is to
    // let time out are made under a shorter one (CStoppedSlaveTimeout).
    CSlaveHandler::setCallTimeout(30000);
  }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new SlaveFolderEnvironment);

P<veko::IURI> fileURI(const std::string& name) {
  std::string path = std::string(QMX2_SLAVE_TEST_DIR) + "/" + name;
  return veko::getPathes()->nativePathToURI(String::fromUTF8(path));
}

struct Chunk {
  double time;
  std::vector<uint8_t> bytes;
  bool operator==(const Chunk&) const = default;
};

std::vector<Chunk> readAll(IAudioSource& source) {
  std::vector<Chunk> out;
  while (P<qmx2::audio::IAudioChunk> c = source.getNextAudioChunk())
    out.push_back({c->getTimestamp(), std::vector<uint8_t>(c->getData(), c->getData() + c->getSize())});
  return out;
}

// The call bound of the slaves started while it lives, for a slave that is
// to be stopped and let a call time out: long enough for its calls while it
// runs on a loaded machine, short enough that the test does not wait out the
// usual bound. A slave keeps the bound it was started with, so the warm
// slaves of the other bound are let go on either side.
class CStoppedSlaveTimeout {
public:
  CStoppedSlaveTimeout() : saved(CSlaveHandler::getCallTimeout()) {
    CSlavePool::clear();
    CSlaveHandler::setCallTimeout(10000);
  }
  ~CStoppedSlaveTimeout() {
    CSlavePool::clear();
    CSlaveHandler::setCallTimeout(saved);
  }
  CStoppedSlaveTimeout(const CStoppedSlaveTimeout&) = delete;
  CStoppedSlaveTimeout& operator=(const CStoppedSlaveTimeout&) = delete;

private:
  int32_t saved;
};

// Waits with a deadline for the process to have gone.
bool endsWithin(veko::IProcess* process, int ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!process->hasExited()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    veko::getThreadManager()->yield(false);
  }
  return true;
}

class Boxed : public ::testing::Test {
protected:
  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  P<CThreadSafeList<veko::IURI>> crashes = veko::makeP<CThreadSafeList<veko::IURI>>();
  P<CPluginModuleBoxed> module =
      veko::makeP<CPluginModuleBoxed>(context.get(), lit("qmx2_slavetest"), crashes.get());
  IQMXPlugin::SSourceParams params = makeSourceParams(44100, 2, 2, true);

  P<CEncapsulatedSource> source(const std::string& name) {
    P<ISource> s = module->tryCreateSource(fileURI(name).get(), 2, false, &params);
    EXPECT_TRUE(s);
    return P<CEncapsulatedSource>(veko::castTo<CEncapsulatedSource>(s.get()));
  }

  // After any fault the next source works.
  void expectNextOpenWorks() {
    P<CEncapsulatedSource> next = source("after.tst");
    next->open();
    EXPECT_EQ(readAll(*next).size(), 20u);
    next->close();
  }
};

TEST_F(Boxed, SourceDeliversTheSameChunksAsInProcess) {
  P<IQMXPlugin> local = createPluginModule(context.get(), *fileURI("qmx2_slavetest.so"));
  P<ISource> inProcess = local->tryCreateSource(fileURI("a.tst").get(), 2, false, &params);
  inProcess->open();
  std::vector<Chunk> expected = readAll(*veko::castTo<IAudioSource>(inProcess.get()));

  P<CEncapsulatedSource> boxed = source("a.tst");
  EXPECT_EQ(boxed->getSampleRate(), 44100);  // answered before the open
  boxed->open();
  EXPECT_TRUE(boxed->isOpened());
  EXPECT_NEAR(boxed->getDuration(), 20.0 * 4096 / 44100, 1e-9);
  P<IAudioStreamInfos> infos = boxed->getAudioStreamInfos();
  ASSERT_TRUE(infos);
  ASSERT_EQ(infos->getCount(), 1);
  EXPECT_EQ(infos->getAudioInfo(0)->getLanguage().toStdString(), "und");
  std::vector<Chunk> got = readAll(*boxed);
  ASSERT_EQ(got.size(), 20u);
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(boxed->isEOF());
  boxed->close();
}

// Whether the chunk's bytes lie in the ring shared with the slave.
bool borrowsRing(qmx2::audio::IAudioChunk* chunk) {
  auto* block = veko::castTo<veko::CMemoryBlock>(chunk->getMemoryBlock().get());
  return block && block->isBorrowed();
}

// Sets the ring size of the boxed sources made meanwhile.
struct RingSize {
  int32_t before = CEncapsulatedSource::getRingBytes();
  explicit RingSize(int32_t bytes) { CEncapsulatedSource::setRingBytes(bytes); }
  ~RingSize() { CEncapsulatedSource::setRingBytes(before); }
};

// Chunks come several per round trip, read ahead by the slave into the
// ring; a seek in between drops what was read ahead, so every chunk after
// it is the source's own; commands that change no chunk keep it. For each
// ring: the default, one that wraps with a gap (two 16 KiB slots and a
// rest), one too small for any chunk (all inline), none (the pipe).
TEST_F(Boxed, ReadAheadStaysExactAcrossSeeksAndCommands) {
  struct Case {
    int32_t ringBytes;
    bool slots;
  };
  for (const Case& c : {Case{CEncapsulatedSource::getRingBytes(), true}, Case{40000, true}, Case{20000, false},
                        Case{0, false}}) {
    SCOPED_TRACE(c.ringBytes);
    RingSize ring(c.ringBytes);
    P<IQMXPlugin> local = createPluginModule(context.get(), *fileURI("qmx2_slavetest.so"));
    P<ISource> inProcess = local->tryCreateSource(fileURI("long.tst").get(), 2, false, &params);
    inProcess->open();
    auto* near = veko::castTo<IAudioSource>(inProcess.get());
    P<CEncapsulatedSource> far = source("long.tst");
    far->open();
    auto expectSameNext = [&](int count) {
      for (int i = 0; i < count; ++i) {
        P<qmx2::audio::IAudioChunk> a = near->getNextAudioChunk();
        P<qmx2::audio::IAudioChunk> b = far->getNextAudioChunk();
        ASSERT_TRUE(a && b);
        ASSERT_DOUBLE_EQ(b->getTimestamp(), a->getTimestamp());
        ASSERT_EQ(b->getSize(), a->getSize());
        ASSERT_EQ(std::memcmp(a->getData(), b->getData(), static_cast<size_t>(a->getSize())), 0);
        ASSERT_EQ(borrowsRing(b.get()), c.slots);
      }
    };
    expectSameNext(3);
    for (double t : {100.0 * 4096 / 44100, 10.0 * 4096 / 44100, 1990.0 * 4096 / 44100, 500.0 * 4096 / 44100}) {
      near->skipToTime(t);
      far->skipToTime(t);
      expectSameNext(5);
      EXPECT_FALSE(far->isEOF());
    }
    // The start time and the stream already chosen change no chunk.
    far->setAudioStream(0);
    expectSameNext(2);
    far->setStartTime(1.0);
    far->setAudioStream(0);
    expectSameNext(2);
    EXPECT_FALSE(far->isEOF());
    EXPECT_NEAR(far->getDuration(), 2000.0 * 4096 / 44100, 1e-9);
    expectSameNext(300);
    // To the end: the end is known without asking, and stays the end.
    std::vector<Chunk> restNear = readAll(*near);
    std::vector<Chunk> restFar = readAll(*far);
    EXPECT_EQ(restFar.size(), 2000u - 809u);
    EXPECT_EQ(restFar, restNear);
    EXPECT_TRUE(far->isEOF());
    EXPECT_FALSE(far->getNextAudioChunk());
    // A seek after the end reads again.
    near->skipToTime(0);
    far->skipToTime(0);
    expectSameNext(40);
    far->close();
  }
}

// The program holds chunks (all of them, or only the first, so that no
// slot after it comes back): the slave sends the rest inline, nothing
// waits for ever, and every held chunk keeps its bytes, also after the
// source and its slave are gone.
TEST_F(Boxed, ChunksHeldByTheProgramNeitherStallNorChange) {
  RingSize ring(65536);
  P<IQMXPlugin> local = createPluginModule(context.get(), *fileURI("qmx2_slavetest.so"));
  for (bool holdAll : {true, false}) {
    SCOPED_TRACE(holdAll ? "all held" : "first held");
    P<ISource> inProcess = local->tryCreateSource(fileURI("long.tst").get(), 2, false, &params);
    inProcess->open();
    std::vector<Chunk> expected = readAll(*veko::castTo<IAudioSource>(inProcess.get()));
    P<CEncapsulatedSource> far = source("long.tst");
    far->open();
    std::vector<P<qmx2::audio::IAudioChunk>> held;
    std::vector<Chunk> got;
    int borrowed = 0;
    while (P<qmx2::audio::IAudioChunk> c = far->getNextAudioChunk()) {
      borrowed += borrowsRing(c.get()) ? 1 : 0;
      got.push_back({c->getTimestamp(), std::vector<uint8_t>(c->getData(), c->getData() + c->getSize())});
      if (holdAll || held.empty()) held.push_back(c);
    }
    EXPECT_EQ(got, expected);
    EXPECT_GT(borrowed, 0);
    far->close();
    far = nullptr;
    for (size_t i = 0; i < held.size(); ++i) {
      ASSERT_EQ(held[i]->getSize(), static_cast<int32_t>(expected[i].bytes.size()));
      ASSERT_EQ(std::memcmp(held[i]->getData(), expected[i].bytes.data(), expected[i].bytes.size()), 0) << i;
    }
  }
}

// Sets the pool of warm slaves for one test and empties it afterwards.
struct PoolLimits {
  explicit PoolLimits(int32_t count, int32_t idleMs = 60000) { CSlavePool::setLimits(count, idleMs); }
  ~PoolLimits() {
    CSlavePool::clear();
    CSlavePool::setLimits(2, 10000);
  }
};

// Sources served one after another by a warm slave share its ring, each
// from a clean start, so every one delivers its file's chunks; a ring whose
// chunks the program still holds is left to them, and the next source gets
// a ring of its own.
TEST_F(Boxed, WarmSlaveSharesItsRingOnlyOnceItsChunksAreBack) {
  // Room for five chunks: the ramp repeats every four, so a slot filled
  // again holds other bytes.
  RingSize ring(5 * 4096 * 4);
  PoolLimits limits(2);
  P<IQMXPlugin> local = createPluginModule(context.get(), *fileURI("qmx2_slavetest.so"));
  std::vector<Chunk> expected[2];
  for (int i = 0; i < 2; ++i) {
    P<ISource> inProcess = local->tryCreateSource(fileURI(i == 0 ? "long.tst" : "b.tst").get(), 2, false, &params);
    inProcess->open();
    expected[i] = readAll(*veko::castTo<IAudioSource>(inProcess.get()));
  }
  P<CEncapsulatedSource> first = source("long.tst");
  first->open();
  P<veko::IProcess> process = first->getSlave()->getProcess();
  // Raw: a reference held here would keep a ring from being shared too.
  // The held chunk keeps the first one alive, the slave its later one.
  CSharedAudioRing* firstRing = first->getSlave()->getRing().get();
  ASSERT_TRUE(firstRing);
  P<qmx2::audio::IAudioChunk> held = first->getNextAudioChunk();
  ASSERT_TRUE(held && borrowsRing(held.get()));
  first->close();
  first = nullptr;

  CSharedAudioRing* laterRing = nullptr;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const int file = round % 2;
    P<CEncapsulatedSource> next = source(file == 0 ? "long.tst" : "b.tst");
    next->open();
    ASSERT_EQ(next->getSlave()->getProcess().get(), process.get());
    CSharedAudioRing* used = next->getSlave()->getRing().get();
    // The held chunk keeps the first ring; the later sources share theirs.
    EXPECT_NE(used, firstRing);
    if (laterRing) {
      EXPECT_EQ(used, laterRing);
    }
    laterRing = used;
    std::vector<P<qmx2::audio::IAudioChunk>> chunks;
    std::vector<Chunk> got;
    while (P<qmx2::audio::IAudioChunk> c = next->getNextAudioChunk()) {
      got.push_back({c->getTimestamp(), std::vector<uint8_t>(c->getData(), c->getData() + c->getSize())});
      chunks.push_back(c);
      // Most go back as they come; a few stay till the end of the source.
      if (chunks.size() > 3) chunks.erase(chunks.begin());
    }
    EXPECT_EQ(got, expected[file]);
    next->close();
    ASSERT_EQ(held->getSize(), static_cast<int32_t>(expected[0][0].bytes.size()));
    EXPECT_EQ(std::memcmp(held->getData(), expected[0][0].bytes.data(), expected[0][0].bytes.size()), 0);
  }
}

// Nested opens only count. The last close lets the slave go: kept warm, the
// next open is served by the same process; with no room kept, it ends and
// the next open starts another.
TEST_F(Boxed, NestedOpensKeepOneSlaveAndTheLastCloseLetsItGo) {
  for (int32_t kept : {2, 0}) {
    SCOPED_TRACE(kept);
    PoolLimits limits(kept);
    P<CEncapsulatedSource> s = source("nested.tst");
    EXPECT_FALSE(s->isOpened());
    EXPECT_TRUE(s->isEOF());
    EXPECT_EQ(s->getBufferStatus(), 100);
    EXPECT_FALSE(s->getNextAudioChunk());
    s->open();
    P<veko::IProcess> first = s->getSlave()->getProcess();
    s->open();
    EXPECT_EQ(s->getSlave()->getProcess().get(), first.get());
    s->close();
    EXPECT_EQ(s->getOpenCount(), 1);
    EXPECT_TRUE(s->isOpened());
    s->close();
    EXPECT_FALSE(s->getSlave());
    EXPECT_FALSE(s->isOpened());
    EXPECT_EQ(CSlavePool::getCount(), kept > 0 ? 1 : 0);
    if (kept == 0) {
      EXPECT_TRUE(endsWithin(first.get(), 30000));
    }
    s->open();
    EXPECT_EQ(s->getSlave()->getProcess().get() == first.get(), kept > 0);
    EXPECT_EQ(readAll(*s).size(), 20u);
    s->close();
  }
}

// isOpened is known to the host: a slave that is stopped meanwhile is not
// asked (a call would time out and end it). Once the slave has died the
// source answers closed.
TEST_F(Boxed, IsOpenedIsAnsweredWithoutACall) {
  P<CEncapsulatedSource> s = source("opened.tst");
  s->open();
  P<veko::IProcess> process = s->getSlave()->getProcess();
  ASSERT_EQ(::kill(process->getProcessId(), SIGSTOP), 0);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(s->isOpened());
  EXPECT_FALSE(process->hasExited());
  ASSERT_EQ(::kill(process->getProcessId(), SIGCONT), 0);
  EXPECT_EQ(readAll(*s).size(), 20u);
  EXPECT_TRUE(s->isOpened());
  ASSERT_EQ(::kill(process->getProcessId(), SIGKILL), 0);
  EXPECT_TRUE(endsWithin(process.get(), 30000));
  EXPECT_FALSE(s->isOpened());
  s->close();
  expectNextOpenWorks();
}

// Exact reads over a boxed source (its end told by the chunks read ahead)
// give the bytes and the reads an in-process source gives.
TEST_F(Boxed, SampleReaderReadsTheSameAsInProcess) {
  P<IQMXPlugin> local = createPluginModule(context.get(), *fileURI("qmx2_slavetest.so"));
  auto readFrames = [&](ISource* s, int32_t frames) {
    P<CSampleReader> reader = createSampleReader(context.get(), veko::castTo<IAudioSource>(s));
    reader->open();
    std::vector<uint8_t> bytes;
    int32_t reads = 0;
    while (reader->hasMoreData()) {
      P<qmx2::audio::IAudioChunk> c = reader->read(frames);
      if (!c) break;
      ++reads;
      bytes.insert(bytes.end(), c->getData(), c->getData() + c->getSize());
    }
    EXPECT_FALSE(reader->hasMoreData());
    reader->close();
    return std::make_pair(reads, bytes);
  };
  for (int32_t frames : {1, 441, 4096, 5000}) {
    SCOPED_TRACE(frames);
    P<ISource> inProcess = local->tryCreateSource(fileURI("r.tst").get(), 2, false, &params);
    P<CEncapsulatedSource> boxed = source("r.tst");
    auto expected = readFrames(inProcess.get(), frames);
    auto got = readFrames(boxed.get(), frames);
    EXPECT_EQ(got.first, expected.first);
    EXPECT_EQ(got.second.size(), 20u * 4096 * 4);
    EXPECT_TRUE(got.second == expected.second);
  }
}

// A warm slave serves a fresh source: the next file from its start, in
// full, whatever the last source read or where it stopped.
TEST_F(Boxed, WarmSlaveServesTheNextSourceFromItsStart) {
  PoolLimits limits(2);
  P<IQMXPlugin> local = createPluginModule(context.get(), *fileURI("qmx2_slavetest.so"));
  P<ISource> inProcess = local->tryCreateSource(fileURI("b.tst").get(), 2, false, &params);
  inProcess->open();
  std::vector<Chunk> expected = readAll(*veko::castTo<IAudioSource>(inProcess.get()));
  P<CEncapsulatedSource> first = source("a.tst");
  first->open();
  P<veko::IProcess> process = first->getSlave()->getProcess();
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(first->getNextAudioChunk());
  first->skipToTime(0.5);
  first->close();
  P<CEncapsulatedSource> second = source("b.tst");
  second->open();
  EXPECT_EQ(second->getSlave()->getProcess().get(), process.get());
  EXPECT_EQ(readAll(*second), expected);
  second->close();
  // The first source opens again from its start, in the same slave.
  first->open();
  EXPECT_EQ(first->getSlave()->getProcess().get(), process.get());
  EXPECT_EQ(readAll(*first).size(), 20u);
  first->close();
}

// A closed audio source that opens again while its slave still waits is
// served by the same source in the slave when nothing was read from it
// (as after a plug-in handler's trial open); once it was read, or after a
// seek, it gets a new one that starts at the beginning. A slave that
// stopped while it waited is not used again: the open starts its own.
TEST_F(Boxed, ReopenWhileTheSlaveWaitsReopensOnlyAnUnreadSource) {
  CStoppedSlaveTimeout stopped;
  PoolLimits limits(2);
  P<CEncapsulatedSource> boxed = source("a.tst");
  boxed->open();
  P<veko::IProcess> process = boxed->getSlave()->getProcess();
  P<ISource> remote = boxed->getRemoteSource();
  EXPECT_GT(boxed->getDuration(), 0.0);
  boxed->close();
  boxed->open();
  EXPECT_EQ(boxed->getSlave()->getProcess().get(), process.get());
  EXPECT_EQ(boxed->getRemoteSource().get(), remote.get());
  EXPECT_EQ(readAll(*boxed).size(), 20u);
  boxed->close();
  for (bool seek : {false, true}) {
    SCOPED_TRACE(seek);
    boxed->open();
    remote = boxed->getRemoteSource();
    if (seek) boxed->skipToTime(0.5);
    else ASSERT_TRUE(boxed->getNextAudioChunk());
    boxed->close();
    boxed->open();
    EXPECT_EQ(boxed->getSlave()->getProcess().get(), process.get());
    EXPECT_NE(boxed->getRemoteSource().get(), remote.get());
    EXPECT_EQ(readAll(*boxed).size(), 20u);
    boxed->close();
  }
  boxed->open();
  remote = boxed->getRemoteSource();
  boxed->close();
  ASSERT_EQ(::kill(process->getProcessId(), SIGSTOP), 0);
  boxed->open();
  EXPECT_NE(boxed->getSlave()->getProcess().get(), process.get());
  EXPECT_NE(boxed->getRemoteSource().get(), remote.get());
  EXPECT_EQ(readAll(*boxed).size(), 20u);
  boxed->close();
  ::kill(process->getProcessId(), SIGKILL);
  EXPECT_TRUE(endsWithin(process.get(), 30000));
}

// An unread source stays open in its waiting slave, over the file as it
// was: a file changed or replaced meanwhile is opened anew at the reopen,
// so what the source delivers is the file's content now (the test plug-in
// counts a "sized" file's bytes at each open).
TEST_F(Boxed, ReopenOfAnUnreadSourceSeesTheFileAsItIsNow) {
  enum Change { None, Grown, Replaced };
  const std::string name = "sized-" + std::to_string(::getpid()) + ".tst";
  const std::string path = std::string(QMX2_SLAVE_TEST_DIR) + "/" + name;
  auto write = [](const std::string& file, size_t bytes) {
    std::ofstream(file, std::ios::binary) << std::string(bytes, 'x');
  };
  for (Change change : {None, Grown, Replaced}) {
    SCOPED_TRACE(change);
    PoolLimits limits(2);
    write(path, 3);
    P<CEncapsulatedSource> boxed = source(name);
    boxed->open();
    P<veko::IProcess> process = boxed->getSlave()->getProcess();
    boxed->close();
    size_t expected = 3;
    if (change == Grown) {
      write(path, 5);
      expected = 5;
    } else if (change == Replaced) {
      write(path + ".new", 4);
      ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
      expected = 4;
    }
    boxed->open();
    EXPECT_EQ(boxed->getSlave()->getProcess().get(), process.get());
    EXPECT_EQ(readAll(*boxed).size(), expected);
    boxed->close();
  }
  std::remove(path.c_str());
}

// A source let go while open (as a host drops one it fetched from) closes
// first: its slave stays warm and serves the next source.
TEST_F(Boxed, SourceReleasedOpenLeavesItsSlaveWarm) {
  PoolLimits limits(2);
  P<CEncapsulatedSource> first = source("a.tst");
  first->open();
  P<veko::IProcess> process = first->getSlave()->getProcess();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(first->getNextAudioChunk());
  first = nullptr;
  EXPECT_EQ(CSlavePool::getCount(), 1);
  EXPECT_FALSE(process->hasExited());
  P<CEncapsulatedSource> next = source("after.tst");
  next->open();
  EXPECT_EQ(next->getSlave()->getProcess().get(), process.get());
  EXPECT_EQ(readAll(*next).size(), 20u);
  next->close();
}

// A kept slave that died, or that hangs, while it waited, or that died in
// its last source's close: the next open gets a slave of its own and works;
// a slave started for other context values is not taken.
TEST_F(Boxed, KeptSlaveThatDiedHangsOrDiffersIsNotUsed) {
  enum Fault { Killed, Stopped, OtherOptions, DiedInClose };
  struct Case {
    const char* name;
    const char* first;
    Fault fault;
  };
  for (const Case& c : {Case{"killed", "a.tst", Killed}, Case{"stopped", "a.tst", Stopped},
                        Case{"other options", "a.tst", OtherOptions}, Case{"died in close", "killclose.tst", DiedInClose}}) {
    SCOPED_TRACE(c.name);
    std::optional<CStoppedSlaveTimeout> stopped;
    if (c.fault == Stopped) stopped.emplace();
    PoolLimits limits(2);
    P<CEncapsulatedSource> first = source(c.first);
    first->open();
    P<veko::IProcess> process = first->getSlave()->getProcess();
    first->close();
    // A slave that dies in the one-way close may still be kept for a moment.
    if (c.fault != DiedInClose) {
      ASSERT_EQ(CSlavePool::getCount(), 1);
    }
    if (c.fault == Killed || c.fault == Stopped) {
      ASSERT_EQ(::kill(process->getProcessId(), c.fault == Killed ? SIGKILL : SIGSTOP), 0);
    }
    if (c.fault == OtherOptions) context->setOptionMask(context->getOptionMask() + 1);
    if (c.fault == Killed) {
      EXPECT_TRUE(endsWithin(process.get(), 30000));
    }
    P<CEncapsulatedSource> next = source("after.tst");
    next->open();
    EXPECT_NE(next->getSlave()->getProcess().get(), process.get());
    EXPECT_EQ(readAll(*next).size(), 20u);
    next->close();
    if (c.fault != OtherOptions) {
      EXPECT_TRUE(endsWithin(process.get(), 30000));
    }
  }
}

// The pool keeps no more than its bound; what it lets go ends, and so does
// what it holds when it is emptied (at exit, or when the module goes):
// the slaves end and their files are deleted.
TEST_F(Boxed, PoolKeepsItsBoundAndEndsWhatItLetsGo) {
  PoolLimits limits(2);
  std::vector<P<CEncapsulatedSource>> sources;
  std::vector<P<veko::IProcess>> processes;
  std::vector<P<veko::IURI>> logs;
  for (const char* name : {"p1.tst", "p2.tst", "p3.tst"}) {
    sources.push_back(source(name));
    sources.back()->open();
    processes.push_back(sources.back()->getSlave()->getProcess());
    logs.push_back(sources.back()->getSlave()->getLogFile());
  }
  for (auto& s : sources) s->close();
  EXPECT_EQ(CSlavePool::getCount(), 2);
  // The oldest went first.
  EXPECT_TRUE(endsWithin(processes[0].get(), 30000));
  EXPECT_FALSE(veko::getSystem()->fileExists(*logs[0]));
  EXPECT_TRUE(veko::getSystem()->fileExists(*logs[2]));
  module = nullptr;
  EXPECT_EQ(CSlavePool::getCount(), 0);
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_TRUE(endsWithin(processes[i].get(), 30000));
    EXPECT_FALSE(veko::getSystem()->fileExists(*logs[i]));
  }
}

TEST_F(Boxed, EachQueryStartsItsOwnSlave) {
  std::string pids = std::string(QMX2_SLAVE_TEST_DIR) + "/pids-" + std::to_string(::getpid());
  std::remove(pids.c_str());
  ::setenv("QMX2_SLAVETEST_PIDS", pids.c_str(), 1);
  P<IPluginExtensions> a = module->getValidExtensions(2);
  P<IPluginExtensions> b = module->getValidExtensions(2);
  ::unsetenv("QMX2_SLAVETEST_PIDS");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->getCount(), 2);
  EXPECT_EQ(b->getExtension(1).toStdString(), "raw");
  std::ifstream in(pids);
  std::set<std::string> seen{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
  EXPECT_EQ(seen.size(), 2u);
  std::remove(pids.c_str());
  EXPECT_EQ(module->getPluginName().toStdString(), "qmx2_slavetest");
  EXPECT_EQ(module->getValidTypes(), 2 | 16);
}

TEST_F(Boxed, PluginNameWithBlankAndQuoteArrivesAsOneArgument) {
  P<CQMXPluginBoxed> odd = veko::makeP<CQMXPluginBoxed>(context.get(), lit("qmx2 odd'name"), nullptr);
  EXPECT_EQ(odd->getPluginName().toStdString(), "qmx2_slavetest");
}

TEST_F(Boxed, RefusalGivesItsText) {
  P<CEncapsulatedSource> s = source("refuse.tst");
  try {
    s->open();
    FAIL() << "opened";
  } catch (const CQMXError& e) {
    EXPECT_NE(e.getMessage().toStdString().find("could not create source \""), std::string::npos);
    EXPECT_NE(e.getMessage().toStdString().find("refuse.tst\" in slave"), std::string::npos);
  }
  EXPECT_FALSE(s->getSlave());
  expectNextOpenWorks();
}

TEST_F(Boxed, HandlerArgumentsPipeNameAndFiles) {
  context->setOptionMask(0x100000000LL + 5);
  context->setContextFlag2(true);
  P<CSlaveHandler> h = veko::makeP<CSlaveHandler>(context.get(), lit("qmx2_slavetest"), -10, nullptr);
  std::vector<String> args = h->getArguments();
  ASSERT_EQ(args.size(), 9u);
  std::string pid = std::to_string(::getpid());
  EXPECT_EQ(args[0].toStdString(), pid);
  char prefix[64];
  std::snprintf(prefix, sizeof prefix, "qmx2_slave-%08x-%08x-", static_cast<unsigned>(::getpid()),
                static_cast<unsigned>(veko::getThreadManager()->getCurrentThreadId()));
  EXPECT_TRUE(std::regex_match(args[1].toStdString(), std::regex(std::string(prefix) + "[0-9a-f]{8}")))
      << args[1].toStdString();
  EXPECT_EQ(args[2].toStdString(), "qmx2_slavetest");
  EXPECT_TRUE(std::regex_search(args[3].toStdString(), std::regex("qmx2_slave_[0-9A-F]{8}_log$")));
  EXPECT_TRUE(std::regex_search(args[4].toStdString(), std::regex("qmx2_slave_[0-9A-F]{8}_crashlog$")));
  EXPECT_EQ(args[5].toStdString(), std::to_string(context->getLogManager()->getLogLevel()));
  EXPECT_EQ(args[6].toStdString(), "4294967301");
  EXPECT_EQ(args[7].toStdString(), "1");
  EXPECT_EQ(args[8].toStdString(), "0");
  P<veko::IURI> log = h->getLogFile();
  P<veko::IURI> crash = h->getCrashLogFile();
  EXPECT_TRUE(veko::getSystem()->fileExists(*log));
  EXPECT_TRUE(veko::getSystem()->fileExists(*crash));
  h->getClient();
  EXPECT_TRUE(h->isConnected());
  h = nullptr;
  EXPECT_FALSE(veko::getSystem()->fileExists(*log));
  EXPECT_FALSE(veko::getSystem()->fileExists(*crash));
}

// Without a slave ever started: the crash log's lines become crash URIs in
// file order, the log's lines reach the framework log, both files go.
TEST_F(Boxed, ReleaseReadsCrashLogAndLogIntoTheirPlaces) {
  P<CSlaveHandler> h = veko::makeP<CSlaveHandler>(context.get(), lit("qmx2_slavetest"), -10, crashes.get());
  std::string crashPath = veko::getPathes()->uriToNativePath(*h->getCrashLogFile(), false).toStdString();
  std::string logPath = veko::getPathes()->uriToNativePath(*h->getLogFile(), false).toStdString();
  std::ofstream(crashPath) << "file:///one.tst\nfile:///two.tst\nfile:///three.tst\n";
  std::ofstream(logPath) << "\xEF\xBB\xBFslave line\n";
  h = nullptr;
  ASSERT_EQ(crashes->getCount(), 3);
  EXPECT_EQ(crashes->getAt(0)->toString().toStdString(), "file:///one.tst");
  EXPECT_EQ(crashes->getAt(2)->toString().toStdString(), "file:///three.tst");
  EXPECT_NE(context->getLogManager()->getXml().toStdString().find("slave line"), std::string::npos);
  EXPECT_FALSE(std::ifstream(crashPath).good());
  EXPECT_FALSE(std::ifstream(logPath).good());
}

TEST_F(Boxed, SlaveThatExitsBeforeConnectingFailsTheOpen) {
  P<CPluginModuleBoxed> missing = veko::makeP<CPluginModuleBoxed>(context.get(), lit("qmx2_nosuchplugin"), nullptr);
  P<ISource> s = missing->tryCreateSource(fileURI("x.tst").get(), 2, false, &params);
  try {
    s->open();
    FAIL() << "opened";
  } catch (const CQMXError& e) {
    EXPECT_EQ(e.getMessage().toStdString(),
              "CQMXPluginBoxed::createSlave: Client connection disappeared after connecting.");
  }
  // The slave's own log line reached the framework log.
  EXPECT_NE(context->getLogManager()->getXml().toStdString().find("could not load plugin qmx2_nosuchplugin"),
            std::string::npos);
  expectNextOpenWorks();
}

TEST_F(Boxed, SlaveDyingInOpenFailsOnlyTheOpen) {
  for (const char* name : {"killopen.tst", "segvopen.tst"}) {
    SCOPED_TRACE(name);
    P<CEncapsulatedSource> s = source(name);
    EXPECT_THROW(s->open(), veko::CException);
    EXPECT_FALSE(s->isOpened());
    EXPECT_FALSE(s->getSlave());
    expectNextOpenWorks();
  }
  // The crashed slave named its URI in the crash log.
  bool found = false;
  for (int32_t i = 0; i < crashes->getCount(); ++i)
    found = found || crashes->getAt(i)->toString().toStdString().find("segvopen.tst") != std::string::npos;
  EXPECT_TRUE(found);
}

// Killed, stopped (the call times out), junk in the pipe, a reply claiming
// a gigabyte chunk, a slot outside the ring or a negative size, at the
// third chunk or deep into the ring: the read fails, the slave is ended,
// nothing else.
TEST_F(Boxed, SlaveFaultsWhileReadingCostOneCall) {
  struct Case {
    const char* name;
    int faultAt;
  };
  for (const Case& c : {Case{"killread.tst", 2}, Case{"stopread.tst", 2}, Case{"garbage.tst", 2},
                        Case{"huge.tst", 2}, Case{"badslot.tst", 2}, Case{"badsize.tst", 2},
                        Case{"killread-late-long.tst", 100}, Case{"stopread-late-long.tst", 100},
                        Case{"badslot-late-long.tst", 100}}) {
    SCOPED_TRACE(c.name);
    std::optional<CStoppedSlaveTimeout> stopped;
    if (std::string(c.name).rfind("stopread", 0) == 0) stopped.emplace();
    P<CEncapsulatedSource> s = source(c.name);
    s->open();
    P<veko::IProcess> process = s->getSlave()->getProcess();
    // Chunks read ahead may bring the fault before its chunk is asked for.
    int delivered = 0;
    bool failed = false;
    for (int i = 0; i < c.faultAt + 3 && !failed; ++i) {
      try {
        if (s->getNextAudioChunk()) ++delivered;
      } catch (const veko::CException&) {
        failed = true;
      }
    }
    EXPECT_TRUE(failed);
    EXPECT_LE(delivered, c.faultAt);
    EXPECT_TRUE(endsWithin(process.get(), 30000));
    EXPECT_FALSE(s->isOpened());
    s->close();
    stopped.reset();
    expectNextOpenWorks();
  }
}

TEST_F(Boxed, WriterWritesThroughTheSlaveAndReportsFailureAtClose) {
  P<ISource> in = module->tryCreateSource(fileURI("w.tst").get(), 2, false, &params);
  IQMXPlugin::SFormatParams fp = makeFormatParams(44100, 2, 2);
  std::string path = std::string(QMX2_SLAVE_TEST_DIR) + "/out-" + std::to_string(::getpid()) + ".raw";
  P<IFormat> out = module->tryCreateFormat(veko::getPathes()->nativePathToURI(String::fromUTF8(path)).get(), 2,
                                           false, &fp);
  auto* writer = veko::castTo<IAudioFormat>(out.get());
  writer->setAudioBitRate(128, 64, 320);
  writer->open();
  EXPECT_TRUE(writer->isOpened());
  EXPECT_EQ(writer->getEstimatedSizeBytes(100000.0), 17640000000LL);
  in->open();
  size_t bytes = 0;
  while (P<qmx2::audio::IAudioChunk> c = veko::castTo<IAudioSource>(in.get())->getNextAudioChunk()) {
    bytes += static_cast<size_t>(c->getSize());
    writer->writeAudioChunk(c.get());
  }
  writer->close();
  in->close();
  std::ifstream written(path, std::ios::binary | std::ios::ate);
  EXPECT_EQ(static_cast<size_t>(written.tellg()), bytes);
  std::remove(path.c_str());

  std::string failing = std::string(QMX2_SLAVE_TEST_DIR) + "/writefail-" + std::to_string(::getpid()) + ".raw";
  P<IFormat> bad = module->tryCreateFormat(veko::getPathes()->nativePathToURI(String::fromUTF8(failing)).get(), 2,
                                           false, &fp);
  bad->open();
  P<ISource> again = module->tryCreateSource(fileURI("w2.tst").get(), 2, false, &params);
  again->open();
  P<qmx2::audio::IAudioChunk> c = veko::castTo<IAudioSource>(again.get())->getNextAudioChunk();
  veko::castTo<IAudioFormat>(bad.get())->writeAudioChunk(c.get());
  try {
    bad->close();
    FAIL() << "close reported success";
  } catch (const veko::CException& e) {
    EXPECT_NE(e.getMessage().toStdString().find("disk full"), std::string::npos);
  }
  again->close();
  std::remove(failing.c_str());
}

// A slave stopped or killed in the middle of an export: the write that
// meets it fails (against a stopped one once the pipe is full, after the
// call time-out), the slave is ended, the close waits for nothing, and the
// next writer writes its whole file.
TEST_F(Boxed, WriterWhoseSlaveStopsOrDiesMidExportFailsAWrite) {
  IQMXPlugin::SFormatParams fp = makeFormatParams(44100, 2, 2);
  auto chunkAt = [](int32_t index) {
    P<veko::IMemoryBlock> block = veko::CMemoryBlock::create(4096 * 4);
    std::memset(block->getData(), index & 0x7F, 4096 * 4);
    return qmx2::audio::createAudioChunk(index * 4096.0 / 44100, block.get());
  };
  auto writerOf = [&](const std::string& path) {
    P<IFormat> out = module->tryCreateFormat(veko::getPathes()->nativePathToURI(String::fromUTF8(path)).get(), 2,
                                             false, &fp);
    return P<CEncapsulatedFormat>(veko::castTo<CEncapsulatedFormat>(out.get()));
  };
  const std::string path = std::string(QMX2_SLAVE_TEST_DIR) + "/export-" + std::to_string(::getpid()) + ".raw";
  for (int signal : {SIGSTOP, SIGKILL}) {
    SCOPED_TRACE(signal == SIGSTOP ? "stopped" : "killed");
    CStoppedSlaveTimeout stopped;
    P<CEncapsulatedFormat> writer = writerOf(path);
    writer->open();
    for (int32_t i = 0; i < 5; ++i) writer->writeAudioChunk(chunkAt(i).get());
    P<veko::IProcess> process = writer->getSlave()->getProcess();
    ASSERT_EQ(::kill(process->getProcessId(), signal), 0);
    bool failed = false;
    // A stopped slave's pipe takes some hundred kilobytes before a write waits.
    for (int32_t i = 5; i < 100000 && !failed; ++i) {
      try {
        writer->writeAudioChunk(chunkAt(i).get());
      } catch (const veko::CException&) {
        failed = true;
      }
    }
    EXPECT_TRUE(failed);
    EXPECT_TRUE(endsWithin(process.get(), 30000));
    try {
      writer->close();
    } catch (const veko::CException&) {
    }
    EXPECT_FALSE(writer->isOpened());
  }
  P<CEncapsulatedFormat> next = writerOf(path);
  next->open();
  for (int32_t i = 0; i < 20; ++i) next->writeAudioChunk(chunkAt(i).get());
  next->close();
  std::ifstream written(path, std::ios::binary | std::ios::ate);
  EXPECT_EQ(static_cast<int64_t>(written.tellg()), 20 * 4096 * 4);
  std::remove(path.c_str());
}

} // namespace
