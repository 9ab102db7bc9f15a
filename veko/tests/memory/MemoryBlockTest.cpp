/*
 * Pins down how a growable byte block behaves: size against capacity, comparison, cutting,
 * appending, memory borrowed from another object, and the length-prefixed form in a data stream.
 * blockOf and bytesOf turn byte lists into blocks and back, so that a test can build a block,
 * change it and compare its bytes in use. For borrowed blocks a fixture lends 16 bytes of an
 * object that reports its own destruction, which shows when the block lets go of it. The stream
 * tests put a memory stream between a source block and the block under test, and also feed it
 * sizes that do not match the bytes behind them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "veko/errors/CException.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/streams/CDataInStream.h"
#include "veko/streams/CDataOutStream.h"
#include "veko/streams/CMemoryIOStream.h"

namespace veko::test {

namespace {

// The block copies the bytes, so the vector may go at the end of the call. adoptRef takes over the
// reference that comes with new; adding a second one would leak the block.
P<IMemoryBlock> blockOf(std::vector<uint8_t> bytes) {
  return P<IMemoryBlock>(new CMemoryBlock(static_cast<int32_t>(bytes.size()), bytes.data()), adoptRef);
}

// Copies just the bytes in use, so what lies between size and capacity stays out of a comparison.
// An empty block may have a null buffer, hence the early return.
std::vector<uint8_t> bytesOf(const IMemoryBlock& b) {
  if (b.getSize() == 0) return {};
  return std::vector<uint8_t>(b.getData(), b.getData() + b.getSize());
}

// An object whose memory a borrowed block points into.
class CBufferOwner : public CObject {
public:
  explicit CBufferOwner(bool* destroyedFlag) : destroyed(destroyedFlag) {}
  ~CBufferOwner() override { *destroyed = true; }
  uint8_t memory[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

private:
  // Points outside the object, because the flag is read after the object is gone. The flag must
  // outlive the owner.
  bool* destroyed;
};

// The stream writes into a second block, and the result is taken from that block, so the stream
// needs no seek back to the start.
std::vector<uint8_t> serialized(IMemoryBlock& block) {
  P<IMemoryBlock> target = CMemoryBlock::create();
  P<CMemoryIOStream> stream = CMemoryIOStream::create(target.get());
  block.serialize(CDataOutStream::create(stream.get()).get());
  return bytesOf(*target);
}

// Passes on the block's own result and lets its exceptions through. Reading starts at the first
// byte of a fresh stream.
bool deserialize(IMemoryBlock& block, std::vector<uint8_t> bytes) {
  P<IMemoryBlock> source = blockOf(std::move(bytes));
  P<CMemoryIOStream> stream = CMemoryIOStream::create(source.get());
  return block.deserialize(CDataInStream::create(stream.get()).get());
}

} // namespace

TEST(MemoryBlockTest, EmptyBlockHasNoBuffer) {
  P<IMemoryBlock> b = CMemoryBlock::create();
  EXPECT_EQ(b->getSize(), 0);
  EXPECT_EQ(b->getCapacity(), 0);
  EXPECT_EQ(b->getData(), nullptr);
  CMemoryBlock zero(0, nullptr);
  EXPECT_EQ(zero.getData(), nullptr);
}

TEST(MemoryBlockTest, ConstructionCopiesInitialData) {
  const char text[] = "hello";
  // The literal has six bytes with its terminator; the length of 5 leaves the terminator out.
  CMemoryBlock b(5, text);
  EXPECT_EQ(b.getSize(), 5);
  EXPECT_EQ(b.getCapacity(), 5);
  EXPECT_EQ(std::memcmp(b.getData(), "hello", 5), 0);
  EXPECT_NE(static_cast<const void*>(b.getData()), static_cast<const void*>(text));
  EXPECT_EQ(CMemoryBlock::create(7)->getSize(), 7);
}

TEST(MemoryBlockTest, SetCapacityZeroFreesTheBuffer) {
  P<IMemoryBlock> b = blockOf({1, 2, 3});
  // Size cannot exceed capacity, so it drops to 0 together with the buffer.
  b->setCapacity(0);
  EXPECT_EQ(b->getSize(), 0);
  EXPECT_EQ(b->getCapacity(), 0);
  EXPECT_EQ(b->getData(), nullptr);
}

TEST(MemoryBlockTest, CapacityIsExactlyWhatIsAsked) {
  P<IMemoryBlock> b = blockOf({1, 2, 3, 4});
  // Growth is not rounded up: 4 bytes given a capacity of 10 get exactly 10 and keep their
  // content. The later capacity of 2 cuts the size to 2 as well.
  b->setCapacity(10);
  EXPECT_EQ(b->getCapacity(), 10);
  EXPECT_EQ(bytesOf(*b), (std::vector<uint8_t>{1, 2, 3, 4}));
  b->setCapacity(2);
  EXPECT_EQ(b->getCapacity(), 2);
  EXPECT_EQ(bytesOf(*b), (std::vector<uint8_t>{1, 2}));
  // reserve raises the capacity but does not lower it: 1 leaves the 2 as it is, 3 gives exactly 3.
  b->reserve(1);
  EXPECT_EQ(b->getCapacity(), 2);
  b->reserve(3);
  EXPECT_EQ(b->getCapacity(), 3);
}

TEST(MemoryBlockTest, ShrinkingTheSizeKeepsCapacityAndBytes) {
  P<IMemoryBlock> b = blockOf({1, 2, 3, 4, 5});
  b->setSize(2);
  EXPECT_EQ(b->getCapacity(), 5);
  EXPECT_EQ(bytesOf(*b), (std::vector<uint8_t>{1, 2}));
  // Bytes past the size are neither freed nor cleared, so raising the size within the capacity
  // brings 3, 4 and 5 back.
  b->setSize(5);
  EXPECT_EQ(bytesOf(*b), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
}

TEST(MemoryBlockTest, CompareAndStartsWith) {
  struct Case {
    std::vector<uint8_t> a, b;
    // The difference in size decides first: 3 bytes against 5 give -2, although the first byte is
    // the larger one. Between equal sizes the first differing byte gives -1 or 1, not the
    // distance. Bytes count as unsigned, so 200 is above 100.
    int32_t compare;
    // An empty prefix matches, even on an empty block; a prefix longer than the block does not.
    bool startsWith;
  };
  const Case cases[] = {
      {{1, 1, 1}, {0, 0, 0, 0, 0}, -2, false},
      {{9, 9, 9, 9, 9}, {1, 1, 1}, 2, false},
      {{97, 98}, {97, 99}, -1, false},
      {{97, 99}, {97, 98}, 1, false},
      {{97, 98}, {97, 98}, 0, true},
      {{200}, {100}, 1, false},
      {{}, {}, 0, true},
      {{5, 6, 7}, {}, 3, true},
      {{5, 6, 7}, {5, 6}, 1, true},
      {{5, 6}, {5, 6, 7}, -1, false},
  };
  for (const Case& c : cases) {
    P<IMemoryBlock> a = blockOf(c.a), b = blockOf(c.b);
    EXPECT_EQ(a->compare(*b), c.compare) << c.a.size() << " against " << c.b.size();
    EXPECT_EQ(a->startsWith(*b), c.startsWith) << c.a.size() << " against " << c.b.size();
  }
}

TEST(MemoryBlockTest, FillSetsEveryByteInUse) {
  P<IMemoryBlock> b = blockOf({1, 2, 3, 4});
  // The size of 3 leaves the fourth byte outside the fill. Raising the size again shows that it
  // still holds 4.
  b->setSize(3);
  b->fill(0xAB);
  b->setSize(4);
  EXPECT_EQ(bytesOf(*b), (std::vector<uint8_t>{0xAB, 0xAB, 0xAB, 4}));
}

TEST(MemoryBlockTest, RemoveCutsOutAndKeepsCapacity) {
  struct Case {
    int32_t offset, count;
    std::vector<uint8_t> result;
  };
  // Offset and count are clamped separately. Offset -2 with count 1 becomes offset 0 with count 1
  // and removes the 1, although the range as asked lies wholly before the block. Offset 4 with
  // count 10 removes the two bytes that are left, and offset 9 finds nothing to remove.
  const Case cases[] = {
      {0, 2, {3, 4, 5, 6}},
      {2, 2, {1, 2, 5, 6}},
      {4, 2, {1, 2, 3, 4}},
      {0, 6, {}},
      {3, 0, {1, 2, 3, 4, 5, 6}},
      // Out of range: clamped to the bytes in use.
      {4, 10, {1, 2, 3, 4}},
      {-2, 1, {2, 3, 4, 5, 6}},
      {9, 1, {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    P<IMemoryBlock> b = blockOf({1, 2, 3, 4, 5, 6});
    b->remove(c.offset, c.count);
    EXPECT_EQ(bytesOf(*b), c.result) << c.offset << "/" << c.count;
    EXPECT_EQ(b->getCapacity(), 6);
  }
}

TEST(MemoryBlockTest, AppendAndAssign) {
  P<IMemoryBlock> b = blockOf({1, 2});
  b->append("\x03\x04", 2);
  EXPECT_EQ(bytesOf(*b), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(b->getCapacity(), 4);
  b->append(*blockOf({5}));
  EXPECT_EQ(bytesOf(*b), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  // An empty source has a null buffer, which append must accept.
  b->append(*CMemoryBlock::create());
  EXPECT_EQ(b->getSize(), 5);
  // Two bytes fit the existing capacity of 5, so the buffer stays and just the size shrinks.
  b->assign("\x09\x08", 2);
  EXPECT_EQ(bytesOf(*b), (std::vector<uint8_t>{9, 8}));
  EXPECT_EQ(b->getCapacity(), 5);
  b->assign(nullptr, 0);
  EXPECT_EQ(b->getSize(), 0);
}

TEST(MemoryBlockTest, AppendingItselfReadsItsOwnBytesAfterGrowing) {
  P<IMemoryBlock> b = blockOf({1, 2, 3});
  // Growing replaces the buffer the source bytes lie in, so the block has to read them from where
  // they are after the move.
  b->append(*b);
  EXPECT_EQ(bytesOf(*b), (std::vector<uint8_t>{1, 2, 3, 1, 2, 3}));
  // The same with a pointer into the middle: offset 1 and count 2 pick 2 and 3, while the size
  // goes from 6 to 8.
  b->append(b->getData() + 1, 2);
  EXPECT_EQ(bytesOf(*b), (std::vector<uint8_t>{1, 2, 3, 1, 2, 3, 2, 3}));
  // Source bytes 2 to 4 and target bytes 0 to 2 share index 2, so the copy must cope with
  // overlapping ranges.
  b->assign(b->getData() + 2, 3);
  EXPECT_EQ(bytesOf(*b), (std::vector<uint8_t>{3, 1, 2}));
}

class BorrowedBlockTest : public ::testing::Test {
protected:
  // The order matters: the new owner has a single reference, and releasing it before the block has
  // taken its own would destroy the memory about to be lent.
  void SetUp() override {
    owner = new CBufferOwner(&ownerDestroyed);
    block = P<CMemoryBlock>(new CMemoryBlock(16, owner->memory, owner), adoptRef);
    owner->release();  // the block's reference is now the only one
  }

  // Declared before the block, so it is destroyed after it: the block's destruction can end the
  // owner, whose destructor writes here.
  bool ownerDestroyed = false;
  // Holds no reference. It may be followed while the block still borrows, or after a test has
  // added a reference of its own.
  CBufferOwner* owner = nullptr;
  P<CMemoryBlock> block;
};

TEST_F(BorrowedBlockTest, KeepsTheOwnerAliveAndSharesItsMemory) {
  EXPECT_FALSE(ownerDestroyed);
  EXPECT_TRUE(block->isBorrowed());
  EXPECT_EQ(block->getData(), owner->memory);
  EXPECT_EQ(block->getSize(), 16);
  EXPECT_EQ(block->getCapacity(), 16);
  block.reset();
  EXPECT_TRUE(ownerDestroyed);
}

// Unlike fill and remove, assign and setSize do not detach the block as long as they stay within
// the 16 bytes, so the owner sees what is written.
TEST_F(BorrowedBlockTest, WritesWithinTheCapacityActOnTheBorrowedMemory) {
  block->assign("\x63\x64", 2);
  block->setSize(10);
  block->getData()[3] = 99;
  EXPECT_TRUE(block->isBorrowed());
  EXPECT_EQ(owner->memory[0], 0x63);
  EXPECT_EQ(owner->memory[1], 0x64);
  EXPECT_EQ(owner->memory[3], 99);
  EXPECT_FALSE(ownerDestroyed);
}

TEST_F(BorrowedBlockTest, FillCopiesFirstAndReleasesTheOwner) {
  CBufferOwner* ownerSeen = owner;
  // Keep the owner for inspection: the block gives up its own reference.
  ownerSeen->addRef();
  // fill would fit the borrowed memory, yet the block moves to a buffer of its own first. Size and
  // capacity stay at 16.
  block->fill(0);
  EXPECT_FALSE(block->isBorrowed());
  EXPECT_EQ(block->getCapacity(), 16);
  EXPECT_EQ(block->getSize(), 16);
  EXPECT_NE(block->getData(), ownerSeen->memory);
  EXPECT_EQ(block->getData()[15], 0);
  EXPECT_EQ(ownerSeen->memory[0], 1);  // the owner's memory is untouched
  // The one reference left is the test's own, so the block has dropped its reference; the release
  // below then destroys the owner.
  EXPECT_EQ(ownerSeen->getRefCount(), 1);
  ownerSeen->release();
  EXPECT_TRUE(ownerDestroyed);
}

TEST_F(BorrowedBlockTest, GrowingMakesAnOwnedCopy) {
  // 20 bytes do not fit the borrowed 16, so the block copies them and lets the owner go. From here
  // on the owner pointer is dangling, and the remaining checks use the block alone.
  block->setSize(20);
  EXPECT_TRUE(ownerDestroyed);
  EXPECT_FALSE(block->isBorrowed());
  EXPECT_EQ(block->getCapacity(), 20);
  EXPECT_EQ(block->getData()[15], 16);
}

TEST_F(BorrowedBlockTest, RemoveCopiesFirst) {
  // The one byte left is the last, 16. It must come from the copy, since the owner no longer
  // exists when it is read.
  block->remove(0, 15);
  EXPECT_TRUE(ownerDestroyed);
  EXPECT_EQ(bytesOf(*block), (std::vector<uint8_t>{16}));
}

TEST(MemoryBlockSerializationTest, WritesSizeThenBytes) {
  std::vector<uint8_t> bytes = serialized(*blockOf({0x10, 0x20, 0x30}));
  // The size comes first as four bytes, lowest byte first: 3 is written as 3, 0, 0, 0.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{3, 0, 0, 0, 0x10, 0x20, 0x30}));
  P<IMemoryBlock> copy = CMemoryBlock::create();
  EXPECT_TRUE(deserialize(*copy, bytes));
  EXPECT_EQ(bytesOf(*copy), (std::vector<uint8_t>{0x10, 0x20, 0x30}));
}

TEST(MemoryBlockSerializationTest, EmptyBlockIsOnlyItsSize) {
  std::vector<uint8_t> bytes = serialized(*CMemoryBlock::create());
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 0, 0}));
  // Starts with content, to show that reading an empty block replaces the old bytes instead of
  // leaving them.
  P<IMemoryBlock> b = blockOf({1, 2});
  EXPECT_TRUE(deserialize(*b, bytes));
  EXPECT_EQ(b->getSize(), 0);
}

// A memory stream that, like a pipe, does not tell its size.
class CSizelessStream : public CMemoryIOStream {
public:
  using CMemoryIOStream::CMemoryIOStream;
  // A negative size stands for unknown, so the block cannot work out how many bytes are left.
  int64_t getSize() override { return -1; }
};

// The size read from the stream is checked before the block allocates: a
// stream that knows its rest refuses more than that with the end-of-stream
// error, one that does not refuses more than 1 GiB; the block stays as it
// was. Below the limit, a sizeless stream that runs out still fails in
// readFully, with the bytes that came.
TEST(MemoryBlockSerializationTest, SizeFromTheStreamIsCheckedBeforeAllocating) {
  enum Outcome { Ok, EndOfStream, InvalidSize };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool sizeKnown;
    Outcome outcome;
    // 0 where the size is refused up front. The short sizeless case claims 5 and gets 2: its size
    // passes the check, and the block is left at 5 when the read fails.
    int32_t sizeAfter;
  } cases[] = {
      {"short, known", {5, 0, 0, 0, 1, 2}, true, EndOfStream, 0},
      {"2 GiB - 1, known", {0xFF, 0xFF, 0xFF, 0x7F, 1, 2}, true, EndOfStream, 0},
      {"negative, known", {0xFF, 0xFF, 0xFF, 0xFF}, true, InvalidSize, 0},
      {"exact, known", {2, 0, 0, 0, 7, 8}, true, Ok, 2},
      {"2 GiB - 1, sizeless", {0xFF, 0xFF, 0xFF, 0x7F, 1, 2}, false, InvalidSize, 0},
      {"1 GiB + 1, sizeless", {0x01, 0x00, 0x00, 0x40, 1, 2}, false, InvalidSize, 0},
      {"negative, sizeless", {0x00, 0x00, 0x00, 0x80}, false, InvalidSize, 0},
      {"short, sizeless", {5, 0, 0, 0, 1, 2}, false, EndOfStream, 5},
      {"exact, sizeless", {3, 0, 0, 0, 7, 8, 9}, false, Ok, 3},
  };
  for (const Case& c : cases) {
    P<IMemoryBlock> source = blockOf(c.bytes);
    P<CMemoryIOStream> stream = c.sizeKnown ? CMemoryIOStream::create(source.get())
                                            : P<CMemoryIOStream>(new CSizelessStream(source.get()), adoptRef);
    P<IMemoryBlock> b = CMemoryBlock::create();
    P<CDataInStream> in = CDataInStream::create(stream.get());
    // A normal return, an end-of-stream error and another stream error each reach their own check
    // of the outcome, so a case that ends the wrong way fails with its label.
    try {
      EXPECT_TRUE(b->deserialize(in.get()));
      EXPECT_EQ(c.outcome, Ok) << c.what;
    } catch (const CEndOfStreamError&) {
      EXPECT_EQ(c.outcome, EndOfStream) << c.what;
    } catch (const CStreamError& e) {
      EXPECT_EQ(c.outcome, InvalidSize) << c.what;
      EXPECT_EQ(e.getMessage().toStdString(), "Invalid size of a memory block in the data stream.");
    }
    EXPECT_EQ(b->getSize(), c.sizeAfter) << c.what;
    // 5 is the largest size that passes the check in these cases. A buffer made for one of the
    // refused sizes would exceed it.
    EXPECT_LE(b->getCapacity(), 5) << c.what;
  }
}

// From a sizeless stream (a pipe, a served call) the block grows with the
// bytes that arrive: a size that lies costs about the bytes that came, and
// a large block that does come is read whole.
TEST(MemoryBlockSerializationTest, SizelessStreamGrowsWithTheBytesThatCome) {
  struct Case {
    const char* what;
    // Written as the size in front of the data, whatever number of bytes really follows.
    int32_t claimed;
    int32_t sent;
    bool whole;
  } cases[] = {
      {"1 GiB claimed, 6 sent", 1 << 30, 6, false},
      {"256 MiB claimed, 100 KB sent", 256 << 20, 100000, false},
      {"64 KiB + 1 claimed, 64 KiB sent", 65537, 65536, false},
      {"300 KB claimed and sent", 300000, 300000, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(4 + static_cast<size_t>(c.sent));
    std::memcpy(bytes.data(), &c.claimed, 4);
    // The pattern differs from one byte to the next, so a byte lost or doubled between two growth
    // steps shows in the comparison.
    for (int32_t i = 0; i < c.sent; ++i) bytes[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7);
    P<IMemoryBlock> source = blockOf(bytes);
    P<CMemoryIOStream> stream(new CSizelessStream(source.get()), adoptRef);
    P<IMemoryBlock> b = CMemoryBlock::create();
    P<CDataInStream> in = CDataInStream::create(stream.get());
    if (c.whole) {
      EXPECT_TRUE(b->deserialize(in.get())) << c.what;
      EXPECT_EQ(bytesOf(*b), std::vector<uint8_t>(bytes.begin() + 4, bytes.end())) << c.what;
    } else {
      EXPECT_THROW(b->deserialize(in.get()), CEndOfStreamError) << c.what;
    }
    // The bound follows the bytes sent, not the claim: with 6 sent it is 131072 even for a claim
    // of 1 GiB, with 300000 sent it is 600000. The floor of 65536 leaves room for a first step
    // taken before much has arrived.
    EXPECT_LE(b->getCapacity(), 2 * std::max(c.sent, 65536)) << c.what;
  }
}

// A sizeless stream that counts the large reads asked of it.
class CCountingSizelessStream : public CSizelessStream {
public:
  using CSizelessStream::CSizelessStream;
  int32_t readFully(void* target, int32_t count) override {
    // Counted before the read is passed on, so a large read that fails counts too. The four bytes
    // of the size stay below the threshold.
    if (count >= 65536) ++largeReads;
    return CSizelessStream::readFully(target, count);
  }
  int32_t largeReads = 0;
};

// A block that already has the room (a reply buffer used call after call)
// takes a large value from a sizeless stream in one read, into its own
// buffer: nothing to grow, so nothing to guard step by step. A lying size
// still fails at the end of what came, without allocating.
TEST(MemoryBlockSerializationTest, ABlockWithRoomReadsALargeValueInOneRead) {
  constexpr int32_t Size = 300000;
  std::vector<uint8_t> bytes(4 + Size);
  std::memcpy(bytes.data(), &Size, 4);
  for (int32_t i = 0; i < Size; ++i) bytes[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(i * 13);
  P<IMemoryBlock> source = blockOf(bytes);
  P<CCountingSizelessStream> stream(new CCountingSizelessStream(source.get()), adoptRef);
  P<IMemoryBlock> b = CMemoryBlock::create();
  // Gives the block its room while its size is still 0. The buffer address noted next must be the
  // same after the read.
  b->setCapacity(Size);
  const uint8_t* buffer = b->getData();
  P<CDataInStream> in = CDataInStream::create(stream.get());
  EXPECT_TRUE(b->deserialize(in.get()));
  EXPECT_EQ(stream->largeReads, 1);
  EXPECT_EQ(b->getData(), buffer);
  EXPECT_EQ(bytesOf(*b), std::vector<uint8_t>(bytes.begin() + 4, bytes.end()));

  // Claims 300000 bytes but has six behind the size. The room is there already, so the failure
  // comes from the read, and the capacity stays as it was.
  std::vector<uint8_t> lie(4 + 6);
  std::memcpy(lie.data(), &Size, 4);
  P<IMemoryBlock> lying = blockOf(lie);
  P<CSizelessStream> short_(new CSizelessStream(lying.get()), adoptRef);
  P<CDataInStream> shortIn = CDataInStream::create(short_.get());
  EXPECT_THROW(b->deserialize(shortIn.get()), CEndOfStreamError);
  EXPECT_EQ(b->getCapacity(), Size);
}

TEST(MemoryBlockSerializationTest, RestIsCountedFromTheStreamPosition) {
  P<IMemoryBlock> target = CMemoryBlock::create();
  P<CMemoryIOStream> out = CMemoryIOStream::create(target.get());
  P<CDataOutStream> data = CDataOutStream::create(out.get());
  blockOf({1, 2, 3})->serialize(data.get());
  blockOf({4, 5})->serialize(data.get());
  // Writing left the position at the end, and the reader below uses the same stream, so it has to
  // go back to the start.
  out->seek(0);
  P<CDataInStream> in = CDataInStream::create(out.get());
  P<IMemoryBlock> first = CMemoryBlock::create(), second = CMemoryBlock::create();
  EXPECT_TRUE(first->deserialize(in.get()));
  // The first block took 4 + 3 bytes, so this size lies at 7 and its data at 11. Two of the 13
  // bytes are left, exactly what it claims.
  EXPECT_TRUE(second->deserialize(in.get()));
  EXPECT_EQ(bytesOf(*first), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(bytesOf(*second), (std::vector<uint8_t>{4, 5}));
  // A further size with no bytes behind it.
  out->write("\x03\x00\x00\x00", 4);
  // The two blocks fill 13 bytes, so the new size starts there. After it the position is 17, the
  // end. The claim of 3 is below the stream's whole size and is refused just because the bytes
  // before the position do not count.
  out->seek(13);
  P<IMemoryBlock> third = CMemoryBlock::create();
  EXPECT_THROW(third->deserialize(in.get()), CEndOfStreamError);
  EXPECT_EQ(third->getCapacity(), 0);
}

} // namespace veko::test
