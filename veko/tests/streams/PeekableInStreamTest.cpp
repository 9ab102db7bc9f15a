/*
 * Checks a stream that can look ahead in its source without moving the read position. Peeked bytes
 * are taken from the source into a buffer, and later reads and skips use up that buffer before
 * they go back to the source. Two positions are therefore in play: the read position and a peek
 * position that runs ahead of it.
 */
#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/streams/CPeekableInStream.h"
#include "veko/streams/ICancelQuery.h"

namespace veko::test {

namespace {

const Bytes Ten = bytesOf("0123456789");

P<CPeekableInStream> peekableOf(const Bytes& bytes) {
  return createPeekableInStreamFromIn(P<IInStream>(memoryStreamOf(bytes)));
}

// Asks for cancellation from the first query on, so a search given this object has to stop without
// a result.
class CCancelAlways : public CObject, public virtual ICancelQuery {
public:
  bool isCancelled() override { return true; }
};

} // namespace

TEST(PeekableInStream, PeeksContinueAndReadsStartWhereTheLookAheadBegan) {
  P<CPeekableInStream> s = peekableOf(Ten);
  uint8_t a[2], b[2], all[4];
  EXPECT_EQ(s->peek(a, 2), 2);
  // The second peek goes on at offset 2 instead of repeating the first, while the read position
  // stays at 0.
  EXPECT_EQ(s->peek(b, 2), 2);
  EXPECT_EQ(s->getPeekPosition(), 4);
  EXPECT_EQ(s->getPosition(), 0);
  EXPECT_EQ(s->read(all, 4), 4);
  EXPECT_EQ(Bytes(all, all + 4), Bytes({a[0], a[1], b[0], b[1]}));
  EXPECT_EQ(Bytes(all, all + 4), bytesOf("0123"));
  EXPECT_EQ(s->getPosition(), 4);
  EXPECT_EQ(readAll(*s, 3), bytesOf("456789"));
  EXPECT_TRUE(s->isEOF());
}

TEST(PeekableInStream, RewindDropAndShortPeeks) {
  P<CPeekableInStream> s = peekableOf(Ten);
  uint8_t buffer[16];
  s->skipFully(7);
  // After skipping 7 of 10 bytes, three are left, so the peek comes back short instead of
  // throwing.
  EXPECT_EQ(s->peek(buffer, 16), 3);
  s->rewindPeek();
  EXPECT_EQ(s->peek(buffer, 2), 2);
  EXPECT_EQ(Bytes(buffer, buffer + 2), bytesOf("78"));
  EXPECT_FALSE(s->isEOF());
  s->dropBuffer();
  // The peeked bytes were taken from the source and are gone.
  EXPECT_TRUE(s->isEOF());
  EXPECT_EQ(s->read(buffer, 4), 0);
  EXPECT_EQ(messageOf<CEndOfStreamError>([&] { s->readFully(buffer, 1); }), EndOfStreamText);
}

TEST(PeekableInStream, ReadsAndSkipsMixBufferedAndSourceBytes) {
  P<CPeekableInStream> s = peekableOf(Ten);
  uint8_t buffer[8];
  s->peek(buffer, 3);
  EXPECT_EQ(s->skip(2), 2);
  // The buffer held 0, 1 and 2, and the skip used two of them. This read takes 2 from the buffer
  // and 3 to 5 from the source.
  EXPECT_EQ(s->readFully(buffer, 4), 4);
  EXPECT_EQ(Bytes(buffer, buffer + 4), bytesOf("2345"));
  s->peek(buffer, 1);
  // Byte 6 is buffered and 7 to 9 are still in the source; the count of 4 covers both.
  EXPECT_EQ(s->skipSome(10), 4);
  EXPECT_TRUE(s->isEOF());
  EXPECT_EQ(s->getSize(), 10);
}

TEST(PeekableInStream, FindLooksFromTheReadPositionAndConsumesNothing) {
  P<CPeekableInStream> s = peekableOf(bytesOf("abcXYabcXYZ"));
  s->skipFully(1);
  auto pattern = makeP<CMemoryBlock>(3, "XYZ");
  // The match starts at offset 8 of the data, and the result is relative to the read position 1,
  // hence 7.
  EXPECT_EQ(s->find(pattern, 20, nullptr), 7);
  // The limit covers the whole match, not just its start: "XYZ" ends 10 bytes after the read
  // position, so 8 is too few.
  EXPECT_EQ(s->find(pattern, 8, nullptr), -1);
  EXPECT_EQ(s->find(makeP<CMemoryBlock>(2, "XY"), 20, nullptr), 2);
  // Cancellation gives the same -1 as a failed search, so the result alone cannot tell them apart.
  EXPECT_EQ(s->find(pattern, 20, makeP<CCancelAlways>().get()), -1);
  EXPECT_EQ(s->getPosition(), 1);
  EXPECT_EQ(readAll(*s), bytesOf("bcXYabcXYZ"));
}

TEST(PeekableInStream, NullSourceIsAnEmptyStream) {
  CPeekableInStream s(nullptr);
  uint8_t b[2];
  EXPECT_TRUE(s.isEOF());
  EXPECT_EQ(s.peek(b, 2), 0);
  EXPECT_EQ(s.read(b, 2), 0);
  EXPECT_EQ(s.getPosition(), 0);
}

} // namespace veko::test
