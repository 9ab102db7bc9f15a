/*
 * Exercises the in-memory stream from creation to use after close: size, position, capacity
 * growth, seeks, markers and the errors raised at the end of the data or once closed. Many tests
 * start from the same fifteen bytes, move the position, run an operation and compare position,
 * size or content. Size and position are separate state: seeks move the position within the
 * content, while writes can push both forward. The last test leaves the stream itself and pins the
 * message texts of the two stream error classes.
 */
#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "veko/base/Cast.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/uri/CURI.h"

namespace veko::test {

namespace {

// The characters are the hex digits 0 to e, so each one names its own offset and expected
// positions can be read straight off the content.
const Bytes Fifteen = bytesOf("0123456789abcde");

} // namespace

TEST(MemoryIOStream, NewStreamIsEmptyAndAtItsEnd) {
  P<CMemoryIOStream> s = CMemoryIOStream::create();
  EXPECT_EQ(s->getPosition(), 0);
  EXPECT_EQ(s->getSize(), 0);
  EXPECT_TRUE(s->isEOF());
  EXPECT_EQ(s->getURI(), nullptr);
  uint8_t buffer[10];
  EXPECT_EQ(s->read(buffer, 10), 0);
  // A plain read reports the end by returning 0, while readFully has to deliver the whole count
  // and so throws even for a single byte.
  EXPECT_EQ(messageOf<CEndOfStreamError>([&] { s->readFully(buffer, 1); }), EndOfStreamText);
}

TEST(MemoryIOStream, CreatorHandsOutTheOnlyReference) {
  P<CMemoryIOStream> out;
  P<CMemoryIOStream>& same = CMemoryIOStream::create(out);
  EXPECT_EQ(&same, &out);
  EXPECT_EQ(out->getRefCount(), 1);
  EXPECT_EQ(out->getSize(), 0);
}

TEST(MemoryIOStream, GrowthDoublesTheCapacityWhenAWriteReachesIt) {
  P<CMemoryIOStream> s = CMemoryIOStream::create();
  s->write(Fifteen.data(), 10);
  EXPECT_EQ(s->getSize(), 10);
  EXPECT_EQ(s->getMemoryBlock()->getCapacity(), 10);
  EXPECT_EQ(s->getPosition(), 10);
  // All 10 bytes of capacity are in use, so five more need 15. Doubling gives 20 instead of an
  // exact fit, and the bytes already written must survive the growth.
  s->write(Fifteen.data() + 10, 5);
  EXPECT_EQ(s->getMemoryBlock()->getCapacity(), 20);
  EXPECT_EQ(s->getSize(), 15);
  EXPECT_EQ(contentOf(*s), Fifteen);
}

TEST(MemoryIOStream, WritingAfterASeekBackOverwritesInPlace) {
  P<CMemoryIOStream> s = memoryStreamOf(Fifteen);
  s->seek(0);
  s->write("WXYZ", 4);
  EXPECT_EQ(s->getSize(), 15);
  EXPECT_EQ(s->getPosition(), 4);
  EXPECT_EQ(contentOf(*s), bytesOf("WXYZ456789abcde"));
  // Two before the end of 15 is offset 13, so the four bytes first replace d and e and then append
  // two more, which leaves 17 bytes.
  s->seekFromEnd(-2);
  s->write("!!!!", 4);
  EXPECT_EQ(contentOf(*s), bytesOf("WXYZ456789abc!!!!"));
}

TEST(MemoryIOStream, SeeksStayInsideTheContent) {
  P<CMemoryIOStream> s = memoryStreamOf(Fifteen);
  s->seek(s->getSize());
  EXPECT_TRUE(s->isEOF());
  s->seek(5);
  // Offset 15, just behind the last byte, is a valid target, but 16 is not. 5 + 11 and 15 + 1 both
  // land there. A refused seek must leave the position at 5.
  EXPECT_THROW(s->seek(16), CInvalidArgError);
  EXPECT_THROW(s->seek(-1), CInvalidArgError);
  EXPECT_THROW(s->seekRelative(11), CInvalidArgError);
  EXPECT_THROW(s->seekFromEnd(1), CInvalidArgError);
  EXPECT_EQ(s->getPosition(), 5);
  s->seekRelative(-5);
  EXPECT_EQ(s->getPosition(), 0);
  s->seekFromEnd(-1);
  EXPECT_EQ(s->getPosition(), 14);
}

TEST(MemoryIOStream, ReadFullyPastTheEndConsumesWhatIsLeft) {
  P<CMemoryIOStream> s = memoryStreamOf(Fifteen);
  s->seek(10);
  uint8_t buffer[8];
  // Five bytes remain at offset 10 and eight are wanted. The five are consumed before the throw,
  // so the stream stands at its end and a caller who wants them again has to seek back.
  EXPECT_EQ(messageOf<CEndOfStreamError>([&] { s->readFully(buffer, 8); }), EndOfStreamText);
  EXPECT_TRUE(s->isEOF());
  s->seek(10);
  EXPECT_THROW(s->skipFully(6), CEndOfStreamError);
  EXPECT_TRUE(s->isEOF());
  s->seek(10);
  // Unlike skipFully, skip accepts a short stream and returns the 5 bytes it really passed.
  EXPECT_EQ(s->skip(20), 5);
}

TEST(MemoryIOStream, MarkersKeepOnlyAPosition) {
  P<CMemoryIOStream> s = memoryStreamOf(Fifteen);
  s->seek(3);
  P<IStreamMarker> marker = s->createMarker();
  uint8_t buffer[4];
  s->readFully(buffer, 4);
  s->resetToMarker(marker.get());
  EXPECT_EQ(s->getPosition(), 3);

  // Only the position of a foreign memory stream's marker counts, within
  // this stream's bounds.
  Bytes big(200, 7);
  P<CMemoryIOStream> other = memoryStreamOf(big);
  other->seek(100);
  P<IStreamMarker> far = other->createMarker();
  // 100 is beyond the 15 bytes held here, so the reset fails with the same error type as an
  // out-of-range seek and leaves the position alone.
  EXPECT_THROW(s->resetToMarker(far.get()), CInvalidArgError);
  EXPECT_EQ(s->getPosition(), 3);
}

TEST(MemoryIOStream, ForeignMarkerClassIsACastError) {
  // Implements the marker interface without being the memory stream's own marker class, so the
  // reset has to fail at the cast, before it touches the position.
  class CForeignMarker : public CObject, public virtual IStreamMarker {
  public:
    void dispose() override {}
  };
  P<CMemoryIOStream> s = memoryStreamOf(Fifteen);
  s->seek(2);
  auto foreign = makeP<CForeignMarker>();
  EXPECT_THROW(s->resetToMarker(foreign.get()), CCastError);
  EXPECT_EQ(s->getPosition(), 2);
}

TEST(MemoryIOStream, ClearKeepsTheCapacity) {
  P<CMemoryIOStream> s = CMemoryIOStream::create();
  s->write(Fifteen.data(), 15);
  int32_t capacity = s->getMemoryBlock()->getCapacity();
  s->clear();
  EXPECT_EQ(s->getSize(), 0);
  EXPECT_EQ(s->getPosition(), 0);
  // Three bytes fit into the buffer kept by clear, so a different capacity afterwards would mean
  // that the block had been released or replaced.
  s->write("abc", 3);
  EXPECT_EQ(s->getMemoryBlock()->getCapacity(), capacity);
  EXPECT_EQ(contentOf(*s), bytesOf("abc"));
}

TEST(MemoryIOStream, AfterCloseOnlyTheQueriesAnswer) {
  P<IURI> uri = CURI::create(String("file:///tmp/x.bin"));
  auto block = makeP<CMemoryBlock>(15, Fifteen.data());
  P<CMemoryIOStream> s = CMemoryIOStream::create(block.get(), uri.get());
  s->close();
  // A second close must be harmless and must not throw.
  s->close();
  EXPECT_TRUE(s->isClosed());
  EXPECT_EQ(s->getSize(), 15);
  EXPECT_EQ(s->getPosition(), 0);
  // Closing does not count as reaching the end: position 0 of 15 still has data behind it.
  EXPECT_FALSE(s->isEOF());
  ASSERT_NE(s->getURI(), nullptr);
  EXPECT_EQ(s->getURI()->toString().toStdString(), "file:///tmp/x.bin");
  uint8_t buffer[4];
  // Calls that move no data, such as flush, seek(0) and createMarker, are refused after close just
  // like reads and writes.
  const std::function<void()> dataOperations[] = {
      [&] { s->read(buffer, 4); },      [&] { s->readFully(buffer, 1); }, [&] { s->skip(1); },
      [&] { s->write(buffer, 4); },     [&] { s->writeSome(buffer, 4); }, [&] { s->flush(); },
      [&] { s->seek(0); },              [&] { s->createMarker(); },
  };
  for (const auto& operation : dataOperations) EXPECT_EQ(messageOf<CStreamClosedError>(operation), ClosedText);
  // clear is the exception among the modifying calls: it still works on a closed stream and
  // empties it.
  s->clear();
  EXPECT_EQ(s->getSize(), 0);
}

TEST(MemoryIOStream, OneObjectForEveryStreamInterface) {
  P<CMemoryIOStream> s = CMemoryIOStream::create();
  IBase* base = static_cast<ISeekableIOStream*>(s.get());
  IStreamBase* viaIn = castTo<IInStream>(base);
  IStreamBase* viaOut = castTo<IOutStream>(base);
  // Both results are converted to IStreamBase before the comparison. They match only if the input
  // and output sides share one virtual base object; with two copies the addresses would differ.
  EXPECT_EQ(viaIn, viaOut);
  EXPECT_NE(castTo<ISeekableInStream>(base), nullptr);
  EXPECT_NE(castTo<ISeekableOutStream>(base), nullptr);
  EXPECT_NE(castTo<IResetableIOStream>(base), nullptr);
}

TEST(StreamErrors, EndOfStreamNamesTheURI) {
  P<IURI> uri = CURI::create(String("http://example.org/a"));
  CEndOfStreamError withUri(uri.get());
  EXPECT_EQ(withUri.getMessage().toStdString(), "Unexpected end of data stream (uri: 'http://example.org/a').");
  EXPECT_EQ(CEndOfStreamError().getMessage().toStdString(), EndOfStreamText);
  EXPECT_EQ(CStreamClosedError().getMessage().toStdString(), ClosedText);
  EXPECT_EQ(CStreamClosedError().getType().toStdString(), "Error");
}

} // namespace veko::test
