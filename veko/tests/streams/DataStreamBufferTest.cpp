#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "veko/streams/CDataInStream.h"
#include "veko/streams/CDataOutStream.h"

namespace veko::test {

namespace {

// The bytes of n little-endian int32 values 0, 1, 2, ...
Bytes countingInts(int32_t n) {
  Bytes out;
  for (int32_t i = 0; i < n; ++i) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(i) >> (8 * k)));
  }
  return out;
}

Bytes patternOf(int32_t n) {
  Bytes out;
  for (int32_t i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(i * 7));
  return out;
}

} // namespace

// Whatever the typed writer holds back, the memory stream under it shows
// every value at once: content, size and position, short and long runs.
TEST(DataStreamBuffer, WritesShowInTheMemoryStreamAtEveryUse) {
  for (int32_t count : {1, 100, 1025, 5000}) {
    SCOPED_TRACE(count);
    P<CMemoryIOStream> memory = CMemoryIOStream::create();
    P<CDataOutStream> out = CDataOutStream::create(memory.get());
    for (int32_t i = 0; i < count; ++i) out->writeInt32(i);
    EXPECT_EQ(memory->getSize(), 4 * count);
    EXPECT_EQ(memory->getPosition(), 4 * count);
    EXPECT_EQ(contentOf(*memory), countingInts(count));
    // Writes of the stream itself and of the typed writer keep their order.
    out->writeUInt8(0xAA);
    memory->write("\xBB", 1);
    out->writeUInt8(0xCC);
    memory->seek(0);
    out->writeUInt8(0xDD);
    Bytes expected = countingInts(count);
    expected[0] = 0xDD;
    expected.insert(expected.end(), {0xAA, 0xBB, 0xCC});
    EXPECT_EQ(contentOf(*memory), expected);
  }
}

TEST(DataStreamBuffer, HeldBytesReachTheStreamOnFlushCloseAndDestruction) {
  P<CMemoryIOStream> memory = CMemoryIOStream::create();
  P<IMemoryBlock> block = memory->getMemoryBlock();
  P<CDataOutStream> out = CDataOutStream::create(memory.get());
  out->writeInt32(1);
  out->flush();
  EXPECT_EQ(block->getSize(), 4);
  out->writeInt32(2);
  out = nullptr;
  EXPECT_EQ(block->getSize(), 8);
  out = CDataOutStream::create(memory.get());
  out->writeInt32(3);
  out->close();
  EXPECT_TRUE(memory->isClosed());
  EXPECT_EQ(block->getSize(), 12);
  EXPECT_EQ(messageOf<CStreamClosedError>([&] { out->writeInt32(4); }), ClosedText);
  EXPECT_EQ(block->getSize(), 12);
}

// The reader's block read ahead is given back before the stream is used:
// the stream's position is always what the reader has taken.
TEST(DataStreamBuffer, ReadAheadIsGivenBackAtEveryUse) {
  Bytes bytes = patternOf(10000);
  P<CMemoryIOStream> memory = memoryStreamOf(bytes);
  P<CDataInStream> in = CDataInStream::create(memory.get());
  EXPECT_EQ(in->readUInt8(), bytes[0]);
  EXPECT_EQ(memory->getPosition(), 1);
  uint8_t raw = 0;
  EXPECT_EQ(memory->read(&raw, 1), 1);
  EXPECT_EQ(raw, bytes[1]);
  EXPECT_EQ(in->readUInt8(), bytes[2]);
  memory->seek(5000);
  EXPECT_EQ(in->readUInt8(), bytes[5000]);
  EXPECT_EQ(in->getPosition(), 5001);
  // Past the first block and into the next.
  for (int i = 5001; i < 9999; ++i) ASSERT_EQ(in->readUInt8(), bytes[static_cast<size_t>(i)]) << i;
  EXPECT_FALSE(in->isEOF());
  in = nullptr;
  EXPECT_EQ(memory->getPosition(), 9999);
}

// A reader and a writer over one stream take turns at its one position.
TEST(DataStreamBuffer, ReaderAndWriterOverOneStreamTakeTurns) {
  P<CMemoryIOStream> memory = memoryStreamOf(bytesOf("0123456789"));
  P<CDataInStream> in = CDataInStream::create(memory.get());
  P<CDataOutStream> out = CDataOutStream::create(memory.get());
  EXPECT_EQ(in->readUInt8(), '0');
  out->writeUInt8('X');
  EXPECT_EQ(in->readUInt8(), '2');
  out->writeUInt16(0x5A59);
  EXPECT_EQ(in->readUInt8(), '5');
  EXPECT_EQ(contentOf(*memory), bytesOf("0X2YZ56789"));
}

// A short value at the end of the data is an end of data that consumes
// the rest, as the stream's own full read does.
TEST(DataStreamBuffer, ShortValueAtTheEndConsumesTheRest) {
  P<CMemoryIOStream> memory = memoryStreamOf(patternOf(4098));
  P<CDataInStream> in = CDataInStream::create(memory.get());
  for (int i = 0; i < 1024; ++i) in->readInt32();
  EXPECT_THROW(in->readInt32(), CEndOfStreamError);
  EXPECT_TRUE(in->isEOF());
  EXPECT_EQ(memory->getPosition(), 4098);
}

} // namespace veko::test
