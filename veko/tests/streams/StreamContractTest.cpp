/*
 * Runs one set of checks over several input stream classes, so that a rule of the stream interface
 * is written once and tried on each listed class. A table entry pairs a class name with a function
 * that builds a stream over a text; the parameterized tests call it and see only the IInStream
 * interface. The plain tests check that negative counts are refused, also by output streams and by
 * streams that wrap another one. A new entry in the table puts its class under all the
 * parameterized tests.
 */
#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "veko/streams/CBase64InStream.h"
#include "veko/streams/CBase64OutStream.h"
#include "veko/streams/CBufferedIOStream.h"
#include "veko/streams/CDataInStream.h"
#include "veko/streams/CDataOutStream.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/streams/CMultipartInStream.h"
#include "veko/streams/CPeekableInStream.h"
#include "veko/streams/CResetableInStreamEmulator.h"
#include "veko/streams/CStringInStream.h"
#include "veko/streams/CStringOutStream.h"

namespace veko::test {

namespace {

// Every input stream that honours the full contract, made over the bytes
// of a text. (The disk streams run the same checks in their own test.)
struct ContractCase {
  const char* name;
  std::function<P<IInStream>(const std::string&)> make;
};

const ContractCase contractCases[] = {
    {"CMemoryIOStream", [](const std::string& t) -> P<IInStream> { return memoryStreamOf(bytesOf(t)); }},
    {"CStringInStream", [](const std::string& t) -> P<IInStream> { return createStringInStream(t.c_str()); }},
    {"CDataInStream",
     [](const std::string& t) -> P<IInStream> {
       // The local reference ends when the lambda returns, so the case relies on the data stream
       // holding its own reference to the inner stream.
       P<CMemoryIOStream> inner = memoryStreamOf(bytesOf(t));
       return CDataInStream::create(inner.get());
     }},
};

class StreamContract : public ::testing::TestWithParam<ContractCase> {};

} // namespace

TEST_P(StreamContract, ReadsDeliverTheBytesThenZeroAtTheEnd) {
  P<IInStream> s = GetParam().make("0123456789");
  EXPECT_EQ(s->getSize(), 10);
  EXPECT_FALSE(s->isEOF());
  uint8_t buffer[20] = {};
  EXPECT_EQ(s->read(buffer, 4), 4);
  EXPECT_EQ(s->getPosition(), 4);
  EXPECT_EQ(s->readSome(buffer + 4, 2), 2);
  // Six of the ten bytes are gone, so a request for 20 returns the 4 that remain. A short count is
  // no error for read; after it the stream is at its end and further reads and skips return 0.
  EXPECT_EQ(s->read(buffer + 6, 20), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 10), "0123456789");
  EXPECT_TRUE(s->isEOF());
  EXPECT_EQ(s->read(buffer, 5), 0);
  EXPECT_EQ(s->skip(5), 0);
}

TEST_P(StreamContract, ShortFullReadThrowsAndConsumes) {
  P<IInStream> s = GetParam().make("abcde");
  uint8_t buffer[8];
  EXPECT_EQ(s->readFully(buffer, 2), 2);
  // Three bytes are left and eight are wanted. The call throws, but the three bytes are consumed,
  // so a caller cannot retry with a smaller count.
  EXPECT_EQ(messageOf<CEndOfStreamError>([&] { s->readFully(buffer, 8); }), EndOfStreamText);
  EXPECT_TRUE(s->isEOF());
}

TEST_P(StreamContract, SkipsMoveThePosition) {
  P<IInStream> s = GetParam().make("abcdef");
  EXPECT_EQ(s->skipFully(2), 2);
  EXPECT_EQ(s->skip(1), 1);
  EXPECT_EQ(s->skipSome(1), 1);
  // 2 + 1 + 1 bytes have been skipped. Two are left, so skipping 3 in full throws and, like a
  // short full read, leaves the stream at its end.
  EXPECT_EQ(s->getPosition(), 4);
  EXPECT_EQ(messageOf<CEndOfStreamError>([&] { s->skipFully(3); }), EndOfStreamText);
  EXPECT_TRUE(s->isEOF());
}

TEST_P(StreamContract, ClosedStreamRefusesData) {
  P<IInStream> s = GetParam().make("abc");
  s->close();
  EXPECT_TRUE(s->isClosed());
  uint8_t buffer[4];
  EXPECT_EQ(messageOf<CStreamClosedError>([&] { s->read(buffer, 1); }), ClosedText);
  EXPECT_EQ(messageOf<CStreamClosedError>([&] { s->readFully(buffer, 1); }), ClosedText);
  EXPECT_EQ(messageOf<CStreamClosedError>([&] { s->skip(1); }), ClosedText);
}

TEST_P(StreamContract, CopyToMovesTheRest) {
  P<IInStream> s = GetParam().make("0123456789abcdefghij");
  uint8_t first[3];
  s->readFully(first, 3);
  P<CMemoryIOStream> target = CMemoryIOStream::create();
  s->copyTo(*target, nullptr, 4, nullptr);
  // The copy starts at the current position: 3 of the 20 bytes were read before, so 17 arrive.
  EXPECT_EQ(contentOf(*target), bytesOf("3456789abcdefghij"));
}

// Mended: a negative count was read as nothing by some classes and could
// reach a copy as a wrapped length in others; every class refuses it now.
// (The disk streams are checked in their own test.)
TEST(StreamCounts, NegativeCountsAreRefusedByEveryClass) {
  P<CMemoryIOStream> inner = memoryStreamOf(bytesOf("0123456789"));
  P<CBufferedIOStream> buffered = createBufferedIOStream();
  // Gives the buffered stream something that a refused read could wrongly consume; the read after
  // the loop checks that all three bytes survived.
  buffered->write("abc", 3);
  struct Case {
    const char* name;
    // Held as IBase because the table mixes input and output streams; the check finds out by casts
    // which calls a stream offers.
    P<IBase> stream;
  } cases[] = {
      {"CMemoryIOStream", memoryStreamOf(bytesOf("0123456789"))},
      {"CBufferedIOStream", buffered},
      {"CStringInStream", createStringInStream("abc")},
      {"CStringOutStream", CStringOutStream::create(0)},
      {"CBase64InStream", CBase64InStream::create(createStringInStream("TWFu").get())},
      {"CBase64OutStream", CBase64OutStream::create(CMemoryIOStream::create().get())},
      {"CDataInStream", CDataInStream::create(inner.get())},
      {"CDataOutStream", CDataOutStream::create(CMemoryIOStream::create().get())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectNegativeCountsRefused(*c.stream);
  }
  // The data read by a refused call is still there.
  uint8_t bytes[3];
  EXPECT_EQ(buffered->read(bytes, 3), 3);
}

// GoogleTest builds the test names from this function's result, so the names in the table must be
// unique and consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Streams, StreamContract, ::testing::ValuesIn(contractCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace veko::test


namespace veko::test {

// The source is empty and the multipart stream is given nothing to read, so the count has to be
// checked before the end of the data is noticed: a full read of -1 must raise CInvalidArgError,
// not an end-of-stream error.
TEST(StreamCounts, WrappingStreamsRefuseNegativeCounts) {
  P<IInStream> source(new CMemoryIOStream(), adoptRef);
  std::vector<P<IInStream>> streams = {P<IInStream>(CMultipartInStream::create()),
                                       P<IInStream>(createPeekableInStreamFromIn(source)),
                                       P<IInStream>(CResetableInStreamEmulator::create(source.get()))};
  char buffer[4];
  for (auto& s : streams) {
    EXPECT_THROW(s->read(buffer, -1), CInvalidArgError);
    EXPECT_THROW(s->readFully(buffer, -1), CInvalidArgError);
    EXPECT_THROW(s->skip(-1), CInvalidArgError);
    EXPECT_THROW(s->skipFully(-1), CInvalidArgError);
  }
}

} // namespace veko::test
