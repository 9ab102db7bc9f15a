/*
 * Checks a stream that joins slices of other streams and presents them as one continuous run of
 * bytes. The parts are added first, each with a start offset and a length, and reads, seeks and
 * markers then use positions in the joined data. Most tests share a five-byte stream made of two
 * slices. One test uses a source without seek support, to show that such a part works only while
 * its slice still lies ahead.
 */
#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "veko/streams/CMultipartInStream.h"

namespace veko::test {

namespace {

// A stream that can only go forward.
class CForwardOnly : public CObject, public virtual IInStream {
public:
  // Wraps a memory stream but exposes only IInStream, so code that looks for a seekable interface
  // finds none and has to move by skipping.
  explicit CForwardOnly(const Bytes& b) : inner(memoryStreamOf(b)) {}
  int64_t getPosition() override { return inner->getPosition(); }
  int64_t getSize() override { return inner->getSize(); }
  bool isClosed() override { return inner->isClosed(); }
  void close() override { inner->close(); }
  P<IURI> getURI() override { return nullptr; }
  int32_t readFully(void* b, int32_t n) override { return inner->readFully(b, n); }
  int32_t read(void* b, int32_t n) override { return inner->read(b, n); }
  int32_t readSome(void* b, int32_t n) override { return inner->readSome(b, n); }
  int32_t skipFully(int32_t n) override { return inner->skipFully(n); }
  int32_t skip(int32_t n) override { return inner->skip(n); }
  int32_t skipSome(int32_t n) override { return inner->skipSome(n); }
  bool isEOF() override { return inner->isEOF(); }
  P<CMemoryIOStream> inner;
};

// Joins all of "abc" with the two bytes at offset 2 of "xyz{", which gives "abcz{". The source
// pointers are temporaries that end with each statement, so the parts stay readable only because
// the multipart stream holds its own references.
P<CMultipartInStream> twoParts() {
  P<CMultipartInStream> m = CMultipartInStream::create();
  m->addPart(memoryStreamOf(bytesOf("abc")).get(), 0, 3);
  m->addPart(memoryStreamOf(bytesOf("xyz{")).get(), 2, 2);
  return m;
}


} // namespace

TEST(MultipartInStream, ReadsThePartsAsOneStream) {
  P<CMultipartInStream> m = twoParts();
  EXPECT_EQ(m->getSize(), 5);
  EXPECT_EQ(m->getPartCount(), 2);
  EXPECT_EQ(readAll(*m, 2), bytesOf("abcz{"));
  EXPECT_TRUE(m->isEOF());
  EXPECT_EQ(m->getPosition(), 5);
}

TEST(MultipartInStream, SeekMarkersAndRelativeSeeks) {
  P<CMultipartInStream> m = twoParts();
  // Position 3 is exactly the boundary: the first byte of the second part, which sits at offset 2
  // in its own source.
  m->seek(3);
  EXPECT_EQ(m->getPosition(), 3);
  EXPECT_EQ(readAll(*m), bytesOf("z{"));
  m->seek(5);
  EXPECT_TRUE(m->isEOF());
  // The total size 5 is a valid target and 6 is not; the failed seek keeps the position at the
  // end.
  EXPECT_THROW(m->seek(6), CInvalidArgError);
  EXPECT_EQ(m->getPosition(), 5);
  m->seek(1);
  P<IStreamMarker> mark = m->createMarker();
  EXPECT_EQ(readAll(*m), bytesOf("bcz{"));
  m->resetToMarker(mark.get());
  EXPECT_EQ(m->getPosition(), 1);
  m->seekRelative(2);
  EXPECT_EQ(m->getPosition(), 3);
  // Four before the end of 5 is position 1, the same place the marker held.
  m->seekFromEnd(-4);
  EXPECT_EQ(readAll(*m), bytesOf("bcz{"));
  EXPECT_THROW(m->seekRelative(1), CInvalidArgError);
  P<CMemoryIOStream> other = CMemoryIOStream::create();
  P<IStreamMarker> foreign = other->createMarker();
  EXPECT_THROW(m->resetToMarker(foreign.get()), CCastError);
}

TEST(MultipartInStream, FullyVariantsRaiseWhenDataIsShort) {
  P<CMultipartInStream> m = twoParts();
  uint8_t buffer[6];
  EXPECT_EQ(messageOf<CException>([&] { m->readFully(buffer, 6); }), "Not enough data to read");
  // The five available bytes reach the buffer before the exception, so a failed readFully still
  // consumes data.
  EXPECT_EQ(Bytes(buffer, buffer + 5), bytesOf("abcz{"));
  m->seek(0);
  EXPECT_EQ(messageOf<CException>([&] { m->skipFully(6); }), "Not enough data to skip");
  m->seek(0);
  EXPECT_EQ(m->skipFully(4), 4);
  EXPECT_EQ(readAll(*m), bytesOf("{"));
}

TEST(MultipartInStream, ForwardOnlyPartsThatHavePassedTheirSlice) {
  auto forward = makeP<CForwardOnly>(bytesOf("0123456789"));
  P<CMultipartInStream> m = CMultipartInStream::create();
  // The source starts at 0, so 4 bytes are skipped to reach the slice. After reading "456" it
  // stands at 7.
  m->addPart(forward.get(), 4, 3);
  EXPECT_EQ(readAll(*m), bytesOf("456"));
  P<CMultipartInStream> late = CMultipartInStream::create();
  // This slice starts at 2, but the shared source is already at 7 and cannot go back. Adding the
  // part succeeds; the error appears when the first read makes the part current.
  late->addPart(forward.get(), 2, 3);
  try {
    uint8_t b[1];
    late->read(b, 1);
    ADD_FAILURE() << "no exception";
  } catch (const CException& e) {
    EXPECT_EQ(e.getMessage().toStdString(), "Error make part current. Can't skip back");
    EXPECT_TRUE(e.getType().isEmpty());
  }
}

TEST(MultipartInStream, EmptyAndClosedStreams) {
  P<CMultipartInStream> m = CMultipartInStream::create();
  uint8_t b[4];
  EXPECT_TRUE(m->isEOF());
  EXPECT_EQ(m->getSize(), 0);
  EXPECT_EQ(m->getPosition(), 0);
  EXPECT_EQ(m->read(b, 4), 0);
  // The stream had already reported its end while empty. Adding a source afterwards makes data
  // available again, and addStream takes the source without an offset or length.
  m->addStream(memoryStreamOf(bytesOf("ab")).get());
  EXPECT_EQ(readAll(*m), bytesOf("ab"));
  m->close();
  EXPECT_TRUE(m->isClosed());
  EXPECT_EQ(messageOf<CStreamClosedError>([&] { m->read(b, 1); }), ClosedText);
}

} // namespace veko::test
