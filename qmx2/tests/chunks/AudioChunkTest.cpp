/*
 * Fixes the byte layout of audio chunks, both as a plain record and in the wrapper that carries
 * them through a pipe, and checks what the reader does with bad input. The helpers build the
 * expected or faulty bytes by hand, the tests then serialize or deserialize against them. A plain
 * record is time, byte count and content; CAudioChunkRemote puts a presence byte in front.
 * Contradictory counts are refused by a false result, while a stream that ends early raises an
 * exception, and in both cases the receiver holds no chunk.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "qmx2/chunks/CAudioChunk.h"
#include "qmx2/chunks/CAudioChunkRemote.h"
#include "support/QmxTestSupport.h"
#include "veko/memory/IMemoryManager.h"

namespace qmx2::test {
namespace {

using qmx2::audio::CAudioChunkRemote;
using qmx2::audio::IAudioChunk;

// Copies the bit pattern of the double instead of converting its value, then writes it low byte
// first.
Bytes doubleBytes(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  Bytes out;
  appendLE(out, bits, 8);
  return out;
}

P<veko::IMemoryBlock> blockOf(const Bytes& bytes) {
  // The data() of an empty vector need not point at anything, so size 0 goes with an explicit
  // null.
  return veko::makeP<veko::CMemoryBlock>(static_cast<int32_t>(bytes.size()), bytes.empty() ? nullptr : bytes.data());
}

// Four frames of 16-bit stereo.
const Bytes FourFrames{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

TEST(AudioChunk, RecordIsTimeCountAndBytes) {
  P<IAudioChunk> chunk = qmx2::audio::createAudioChunk(1.25, blockOf(FourFrames).get());
  Bytes expected = doubleBytes(1.25);
  // The count is in bytes and not in frames: four frames give 16.
  appendLE(expected, 16, 4);
  expected.insert(expected.end(), FourFrames.begin(), FourFrames.end());
  EXPECT_EQ(bytesOf(*chunk), expected);

  // Starts at time 0.0 with an empty block, so the time and the content checked below can have
  // come from the record alone.
  P<IAudioChunk> back = qmx2::audio::createAudioChunk(0.0, veko::CMemoryBlock::create().get());
  ASSERT_TRUE(back->deserialize(dataStreamOf(expected).get()));
  EXPECT_EQ(back->getTimestamp(), 1.25);
  ASSERT_EQ(back->getSize(), 16);
  EXPECT_EQ(0, std::memcmp(back->getData(), FourFrames.data(), 16));
}

TEST(AudioChunk, EmptyChunkWritesACountOfZero) {
  P<IAudioChunk> chunk = qmx2::audio::createAudioChunk(2.0, veko::CMemoryBlock::create().get());
  Bytes expected = doubleBytes(2.0);
  appendLE(expected, 0, 4);
  EXPECT_EQ(bytesOf(*chunk), expected);
  // Starts with 16 bytes, so the size 0 below shows that an empty record replaces old content.
  P<IAudioChunk> back = qmx2::audio::createAudioChunk(0.0, blockOf(FourFrames).get());
  ASSERT_TRUE(back->deserialize(dataStreamOf(expected).get()));
  EXPECT_EQ(back->getSize(), 0);
}

TEST(AudioChunk, ChunksOverOneBlockSeeEachOthersChanges) {
  P<veko::IMemoryBlock> block = blockOf(FourFrames);
  P<IAudioChunk> a = qmx2::audio::createAudioChunk(0.0, block.get());
  // Times belong to the chunks, content to the block: both chunks return the same block although
  // their times differ.
  P<IAudioChunk> b = qmx2::audio::createAudioChunk(5.0, block.get());
  a->getData()[3] = 0xEE;
  EXPECT_EQ(b->getData()[3], 0xEE);
  EXPECT_EQ(a->getMemoryBlock().get(), b->getMemoryBlock().get());
}

TEST(AudioChunkRemote, PipeFormIsPresentTimeCountBytes) {
  P<IAudioChunk> chunk = qmx2::audio::createAudioChunk(0.5, blockOf(FourFrames).get());
  P<veko::IMemoryManager> pool = veko::createMemoryManager();
  CAudioChunkRemote wrapper(chunk.get(), pool.get());
  // Presence byte 1, 8 bytes of time, 4 of count and 16 of content make the 29 bytes checked
  // below.
  Bytes expected{1};
  Bytes time = doubleBytes(0.5);
  expected.insert(expected.end(), time.begin(), time.end());
  appendLE(expected, 16, 4);
  expected.insert(expected.end(), FourFrames.begin(), FourFrames.end());
  Bytes written = bytesOf(wrapper);
  EXPECT_EQ(written.size(), 29u);
  EXPECT_EQ(written, expected);

  // A receiver starts without a chunk and builds one from the stream, with the pool to take the
  // block from.
  P<CAudioChunkRemote> receiver = veko::makeP<CAudioChunkRemote>(nullptr, pool.get());
  ASSERT_TRUE(receiver->deserialize(dataStreamOf(written).get()));
  P<IAudioChunk> got = receiver->getChunk();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->getTimestamp(), 0.5);
  ASSERT_EQ(got->getSize(), 16);
  EXPECT_EQ(0, std::memcmp(got->getData(), FourFrames.data(), 16));
}

TEST(AudioChunkRemote, EmptyWrapperIsOneZeroByte) {
  P<veko::IMemoryManager> pool = veko::createMemoryManager();
  CAudioChunkRemote empty(nullptr, pool.get());
  EXPECT_EQ(bytesOf(empty), (Bytes{0}));
  P<IAudioChunk> held = qmx2::audio::createAudioChunk(1.0, blockOf(FourFrames).get());
  P<CAudioChunkRemote> receiver = veko::makeP<CAudioChunkRemote>(held.get(), pool.get());
  ASSERT_TRUE(receiver->deserialize(dataStreamOf(Bytes{0}).get()));
  EXPECT_FALSE(receiver->getChunk()) << "reading drops the chunk held before";
  // The size is answered by the held chunk, so callers have to check getChunk first: without one
  // the call throws and does not return 0.
  EXPECT_THROW(receiver->getSize(), veko::CException);
}

// Builds a wrapper record whose count need not match the bytes after it. The cast keeps the bit
// pattern of negative counts, so -1 is written as four bytes 0xFF.
Bytes recordWithCount(int32_t count, size_t bytesFollowing) {
  Bytes record{1};
  Bytes time = doubleBytes(3.0);
  record.insert(record.end(), time.begin(), time.end());
  appendLE(record, static_cast<uint32_t>(count), 4);
  record.resize(record.size() + bytesFollowing, 0x55);
  return record;
}

TEST(AudioChunkRemote, RefusesCountsThatCannotBeTrue) {
  P<veko::IMemoryManager> pool = veko::createMemoryManager();
  // Two negative counts, one that is a single byte more than the 16 that follow, and the largest
  // 32-bit value.
  for (int32_t count : {-1, -16, 17, 0x7FFFFFFF}) {
    P<CAudioChunkRemote> receiver = veko::makeP<CAudioChunkRemote>(nullptr, pool.get());
    EXPECT_FALSE(receiver->deserialize(dataStreamOf(recordWithCount(count, 16)).get())) << count;
    EXPECT_FALSE(receiver->getChunk()) << count;
  }
  // A block taken and given back would be counted here, as in ReceivedBlocksComeFromThePool, so
  // the count must be checked before a block is requested.
  EXPECT_EQ(pool->getCachedSize(), 0u) << "nothing was taken from the pool";
}

// A stream that cannot tell its size, as a pipe.
class CSizelessInStream : public veko::CObject, public virtual veko::IInStream {
public:
  explicit CSizelessInStream(Bytes bytes) : bytes(std::move(bytes)) {}
  int64_t getPosition() override { return -1; }
  // With -1 for the size, a reader cannot compare a record's count with the bytes left.
  int64_t getSize() override { return -1; }
  bool isClosed() override { return false; }
  void close() override {}
  P<veko::IURI> getURI() override { return nullptr; }
  int32_t readFully(void* buffer, int32_t count) override {
    // Turns a short read into an exception; the bytes that were there have been consumed by then.
    if (read(buffer, count) != count) throw veko::CEndOfStreamError();
    return count;
  }
  int32_t read(void* buffer, int32_t count) override {
    // Cuts the request down to what is left, so a read at the end returns 0 and the position stays
    // within the vector.
    int32_t n = std::min<int32_t>(count, static_cast<int32_t>(bytes.size() - at));
    std::memcpy(buffer, bytes.data() + at, static_cast<size_t>(n));
    at += static_cast<size_t>(n);
    return n;
  }
  int32_t readSome(void* buffer, int32_t count) override { return read(buffer, count); }
  int32_t skipFully(int32_t count) override { return count; }
  int32_t skip(int32_t count) override { return count; }
  int32_t skipSome(int32_t count) override { return count; }
  bool isEOF() override { return at >= bytes.size(); }

private:
  Bytes bytes;
  size_t at = 0;
};

TEST(AudioChunkRemote, OnAPipeRefusesHugeCountsAndFailsOnEarlyEnd) {
  P<veko::IMemoryManager> pool = veko::createMemoryManager();
  P<CAudioChunkRemote> receiver = veko::makeP<CAudioChunkRemote>(nullptr, pool.get());
  // One byte over the limit and no content behind it. The false result shows the limit is applied
  // before reading, since an attempt to read would run into the end and throw, as in the next
  // case.
  auto huge = veko::makeP<CSizelessInStream>(recordWithCount(CAudioChunkRemote::MaxReceivedBytes + 1, 0));
  EXPECT_FALSE(receiver->deserialize(veko::CDataInStream::create(huge.get()).get()));

  // 64 bytes are announced and 10 follow. The count is within the limit and there is no size to
  // hold it against, so the shortage shows up while reading.
  auto early = veko::makeP<CSizelessInStream>(recordWithCount(64, 10));
  EXPECT_THROW(receiver->deserialize(veko::CDataInStream::create(early.get()).get()), veko::CException);
  EXPECT_FALSE(receiver->getChunk());

  // The same receiver is used again: a refused record and a failed one must not keep it from
  // taking a good one.
  auto fine = veko::makeP<CSizelessInStream>(recordWithCount(16, 16));
  ASSERT_TRUE(receiver->deserialize(veko::CDataInStream::create(fine.get()).get()));
  ASSERT_TRUE(receiver->getChunk());
  EXPECT_EQ(receiver->getSize(), 16);
  EXPECT_EQ(receiver->getTimestamp(), 3.0);
}

TEST(AudioChunkRemote, ReceivedBlocksComeFromThePool) {
  P<veko::IMemoryManager> pool = veko::createMemoryManager();
  {
    // The inner scope destroys the receiver, and with it the last hold on the chunk, before the
    // pool is asked. Until then the block is in use and not cached.
    P<CAudioChunkRemote> receiver = veko::makeP<CAudioChunkRemote>(nullptr, pool.get());
    ASSERT_TRUE(receiver->deserialize(dataStreamOf(recordWithCount(16, 16)).get()));
  }
  EXPECT_GT(pool->getCachedSize(), 0u) << "the block went back to the pool";
}

} // namespace
} // namespace qmx2::test
