/*
 * Checks a wrapper that lets a forward-reading source be reset to markers. Without a marker, reads
 * go straight through; once one exists, the bytes read are kept in a temporary file so that a
 * reset can replay them before the source continues. The source holds the byte values 0 to 99, so
 * each byte read shows its own offset. Several tests watch the file on disk, because its lifetime
 * depends on the live markers and on bytes still waiting to be replayed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "StreamTestSupport.h"
#include "veko/streams/CResetableInStreamEmulator.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"

namespace veko::test {

namespace {

Bytes hundred() {
  Bytes b(100);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i);
  return b;
}

// The range is half open: range(10, 25) gives 15 bytes, the last of them 24.
Bytes range(int from, int to) {
  Bytes b;
  for (int i = from; i < to; ++i) b.push_back(static_cast<uint8_t>(i));
  return b;
}

// A null URI counts as no file, so the result of getBufferFile can be passed in directly.
bool fileExists(const P<IURI>& uri) {
  struct stat st;
  return uri && ::stat(uriToPath(*uri).toStdString().c_str(), &st) == 0;
}

// The buffer shrinks to the count actually read, so a short read shows up as a length mismatch and
// not as trailing zeros.
Bytes readN(IInStream& s, int32_t n) {
  Bytes b(static_cast<size_t>(n));
  b.resize(static_cast<size_t>(s.read(b.data(), n)));
  return b;
}

} // namespace

TEST(ResetableInStreamEmulator, ReplaysFromTheMarker) {
  auto e = CResetableInStreamEmulator::create(memoryStreamOf(hundred()).get());
  P<IStreamMarker> m = e->createMarker();
  EXPECT_EQ(readN(*e, 10), range(0, 10));
  e->resetToMarker(m.get());
  EXPECT_EQ(readN(*e, 10), range(0, 10));
  EXPECT_EQ(e->getPosition(), 10);
  EXPECT_FALSE(e->isEOF());
  // Past the replayed bytes the source follows.
  EXPECT_EQ(readN(*e, 15), range(10, 25));
}

TEST(ResetableInStreamEmulator, MarkerAfterASkipAndReplayedSkips) {
  auto e = CResetableInStreamEmulator::create(memoryStreamOf(hundred()).get());
  EXPECT_EQ(e->skip(20), 20);
  P<IStreamMarker> m = e->createMarker();
  EXPECT_EQ(e->skipFully(5), 5);
  // The position is 25, so only 75 of the 3000 bytes can be skipped. Skipped bytes have to be kept
  // as well, or the replay from 20 would have gaps.
  EXPECT_EQ(e->skip(3000), 75);
  e->resetToMarker(m.get());
  EXPECT_EQ(e->getPosition(), 20);
  e->skipFully(2);
  EXPECT_EQ(readN(*e, 8), range(22, 30));
}

TEST(ResetableInStreamEmulator, EndOfStreamAndReplayOfEverything) {
  auto e = CResetableInStreamEmulator::create(memoryStreamOf(hundred()).get());
  P<IStreamMarker> m = e->createMarker();
  EXPECT_EQ(readAll(*e, 9), hundred());
  EXPECT_TRUE(e->isEOF());
  e->resetToMarker(m.get());
  EXPECT_FALSE(e->isEOF());
  Bytes again(100);
  EXPECT_EQ(e->readFully(again.data(), 100), 100);
  EXPECT_EQ(again, hundred());
  EXPECT_TRUE(e->isEOF());
  EXPECT_EQ(messageOf<CEndOfStreamError>([&] { e->readFully(again.data(), 1); }), EndOfStreamText);
}

TEST(ResetableInStreamEmulator, TheTemporaryFileLivesWhileItIsNeeded) {
  auto e = CResetableInStreamEmulator::create(memoryStreamOf(hundred()).get());
  EXPECT_EQ(readN(*e, 10), range(0, 10));
  // Reading alone creates no file; it appears with the first marker.
  EXPECT_EQ(e->getBufferFile(), nullptr);
  P<IStreamMarker> m = e->createMarker();
  P<IURI> file = e->getBufferFile();
  EXPECT_TRUE(fileExists(file));
  readN(*e, 10);
  // This was the only marker and nothing waits to be replayed, so the file goes at once. The next
  // read continues from the source at 20.
  m->dispose();
  EXPECT_FALSE(fileExists(file));
  EXPECT_EQ(e->getBufferFile(), nullptr);
  EXPECT_EQ(readN(*e, 5), range(20, 25));
}

// Giving up the last marker right after a reset must not lose the bytes
// that are still to be read again.
TEST(ResetableInStreamEmulator, DisposingAfterAResetStillReplays) {
  auto e = CResetableInStreamEmulator::create(memoryStreamOf(hundred()).get());
  P<IStreamMarker> m = e->createMarker();
  readN(*e, 30);
  e->resetToMarker(m.get());
  P<IURI> file = e->getBufferFile();
  // Dropping the last reference gives the marker up just as dispose does, but 30 bytes are still
  // to be replayed, so the file has to stay for now.
  m = nullptr;
  EXPECT_TRUE(fileExists(file));
  EXPECT_EQ(e->getPosition(), 0);
  // The first 30 bytes come from the file and the last 10 from the source. With the replay
  // finished and no marker left, the file is deleted.
  EXPECT_EQ(readN(*e, 40), range(0, 40));
  EXPECT_FALSE(fileExists(file));
  EXPECT_EQ(readN(*e, 5), range(40, 45));
}

TEST(ResetableInStreamEmulator, ForeignAndStaleMarkers) {
  auto e = CResetableInStreamEmulator::create(memoryStreamOf(hundred()).get());
  auto other = CResetableInStreamEmulator::create(memoryStreamOf(hundred()).get());
  P<CMemoryIOStream> memory = CMemoryIOStream::create();
  P<IStreamMarker> foreign = memory->createMarker();
  EXPECT_THROW(e->resetToMarker(foreign.get()), CCastError);
  P<IStreamMarker> theirs = other->createMarker();
  // The marker has the right class but belongs to another emulator, so the cast succeeds and the
  // ownership check refuses it. A disposed marker fails with the same error type.
  EXPECT_THROW(e->resetToMarker(theirs.get()), CInvalidArgError);
  P<IStreamMarker> stale = e->createMarker();
  stale->dispose();
  EXPECT_THROW(e->resetToMarker(stale.get()), CInvalidArgError);
}

TEST(ResetableInStreamEmulator, WithoutMarkersReadsPassThrough) {
  P<CMemoryIOStream> source = memoryStreamOf(hundred());
  auto e = CResetableInStreamEmulator::create(source.get());
  EXPECT_EQ(readN(*e, 10), range(0, 10));
  EXPECT_EQ(e->getBufferFile(), nullptr);
  EXPECT_EQ(e->getSize(), 100);
  // The source stands exactly where the caller stopped, so nothing was read ahead.
  EXPECT_EQ(source->getPosition(), 10);
  e->close();
  EXPECT_TRUE(e->isClosed());
}

TEST(ResetableInStreamEmulator, MarkersOutliveTheirEmulator) {
  P<IStreamMarker> m;
  P<IURI> file;
  {
    auto e = CResetableInStreamEmulator::create(memoryStreamOf(hundred()).get());
    m = e->createMarker();
    file = e->getBufferFile();
  }
  // The emulator removes its file when it is destroyed, even though a marker is still alive.
  EXPECT_FALSE(fileExists(file));
  // Disposing now must cope with the emulator being gone; a marker that still used a plain pointer
  // to it would access freed memory here.
  m->dispose();
}

} // namespace veko::test
