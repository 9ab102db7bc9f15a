/*
 * Pins down the binary format that the typed data writer produces and the typed reader takes back,
 * and how both behave on short or hostile input. Tests of the format write through an Encoded
 * fixture and either compare its hex dump or rewind its memory stream and read it again; tests of
 * malformed input hand bytes straight to a reader. Two hand-written sources report an unknown
 * size, so the reader must protect itself without knowing what remains. Nothing in the format tags
 * a plain value with its type, so values must be read in the order they were written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "StreamTestSupport.h"
#include "veko/base/Cast.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/streams/CDataInStream.h"
#include "veko/streams/CDataOutStream.h"
#include "veko/streams/CStringInStream.h"
#include "veko/streams/ISerializable.h"
#include "veko/uri/CURI.h"

namespace veko::test {

namespace {

// A serialisable record that can be told to read one byte too few.
class CRecord : public CObject, public virtual ISerializable {
public:
  CRecord(int32_t n = 0, String t = String()) : number(n), text(std::move(t)) {}
  // The closing 0xEE gives a short reader one byte to leave behind. deserialize must take the same
  // fields in the same order, because the record stores neither names nor offsets.
  void serialize(IDataOutStream* out) override {
    out->writeInt(number);
    out->writeString(text);
    out->writeUInt8(0xEE);
  }
  // Counts the call before reading anything, so even a call that throws is counted. Returns true
  // in both modes: a short read is not reported here, which leaves the framing in readObject to
  // notice it.
  bool deserialize(IDataInStream* in) override {
    ++deserializeCalls;
    number = in->readInt();
    text = in->readString();
    if (!shortReader) in->readUInt8();
    return true;
  }
  int32_t number;
  String text;
  // When true, deserialize leaves the trailing 0xEE in the stream, so whatever is read next starts
  // one byte early.
  bool shortReader = false;
  int deserializeCalls = 0;
};

// A writer over a fresh memory stream, with ways to look at or reread what it wrote. The order of
// the members matters: out is built from bytes, and members are initialised in the order of their
// declaration.
struct Encoded {
  P<CMemoryIOStream> bytes = CMemoryIOStream::create();
  P<CDataOutStream> out = CDataOutStream::create(bytes.get());
  std::string hex() { return hexOf(contentOf(*bytes)); }
  // The rewind is needed because writing left the stream's position behind the last byte. The
  // reader shares that one position with out, so finish writing before calling this, and call it
  // again to start over.
  P<CDataInStream> reader() {
    bytes->seek(0);
    return CDataInStream::create(bytes.get());
  }
};

// The memory stream is only a temporary here, so callers rely on the reader to keep it alive after
// this returns.
P<CDataInStream> readerOver(const Bytes& bytes) { return CDataInStream::create(memoryStreamOf(bytes).get()); }

} // namespace

// Expected bytes are written out by hand instead of being read back, since a reader and writer
// that changed together would still agree with each other. Multi-byte numbers are little-endian.
// Narrow strings carry a count of UTF-8 bytes, so e-acute has length 2; wide strings carry a count
// of UTF-16 units, so U+1F600 also has length 2 but takes 4 bytes.
TEST(DataStream, WireFormsByteForByte) {
  struct Row {
    const char* what;
    std::function<void(IDataOutStream&)> write;
    const char* bytes;
  } rows[] = {
      {"int8 -2", [](IDataOutStream& o) { o.writeInt8(-2); }, "FE"},
      {"uint8 200", [](IDataOutStream& o) { o.writeUInt8(200); }, "C8"},
      {"int16 -2", [](IDataOutStream& o) { o.writeInt16(-2); }, "FE FF"},
      {"uint16 0x1234", [](IDataOutStream& o) { o.writeUInt16(0x1234); }, "34 12"},
      {"int32 0x12345678", [](IDataOutStream& o) { o.writeInt32(0x12345678); }, "78 56 34 12"},
      {"uint32 max", [](IDataOutStream& o) { o.writeUInt32(0xFFFFFFFFu); }, "FF FF FF FF"},
      {"int64 -2", [](IDataOutStream& o) { o.writeInt64(-2); }, "FE FF FF FF FF FF FF FF"},
      {"uint64", [](IDataOutStream& o) { o.writeUInt64(0x0102030405060708ull); }, "08 07 06 05 04 03 02 01"},
      {"int -1", [](IDataOutStream& o) { o.writeInt(-1); }, "FF FF FF FF"},
      {"size 5", [](IDataOutStream& o) { o.writeSize(5); }, "05 00 00 00"},
      {"float 1.0", [](IDataOutStream& o) { o.writeFloat(1.0f); }, "00 00 80 3F"},
      {"double 1.0", [](IDataOutStream& o) { o.writeDouble(1.0); }, "00 00 00 00 00 00 F0 3F"},
      {"bool true", [](IDataOutStream& o) { o.writeBool(true); }, "01"},
      {"bool false", [](IDataOutStream& o) { o.writeBool(false); }, "00"},
      {"string abc", [](IDataOutStream& o) { o.writeString(String("abc")); }, "03 00 00 00 61 62 63"},
      {"string empty", [](IDataOutStream& o) { o.writeString(String()); }, "00 00 00 00"},
      {"string e-acute", [](IDataOutStream& o) { o.writeString(String(u"\u00E9")); }, "02 00 00 00 C3 A9"},
      {"wide abc", [](IDataOutStream& o) { o.writeWideString(String("abc")); }, "03 00 00 00 61 00 62 00 63 00"},
      {"wide empty", [](IDataOutStream& o) { o.writeWideString(String()); }, "00 00 00 00"},
      {"wide U+1F600", [](IDataOutStream& o) { o.writeWideString(String(u"\U0001F600")); },
       "02 00 00 00 3D D8 00 DE"},
      {"object null", [](IDataOutStream& o) { o.writeObject(nullptr); }, "01"},
      {"object",
       [](IDataOutStream& o) {
         // The frame is a 00 byte for "not null", then the record (07 00 00 00, the string 01 00
         // 00 00 41, and EE), then the marker 40 E2 01 00. A null object is the single byte 01
         // with no marker.
         CRecord r(7, String("A"));
         o.writeObject(&r);
       },
       "00 07 00 00 00 01 00 00 00 41 EE 40 E2 01 00"},
      {"URI null", [](IDataOutStream& o) { o.writeURI(nullptr); }, "01"},
      {"URI",
       [](IDataOutStream& o) { o.writeURI(CURI::create(String(u"file:///a/\u00E9")).get()); },
       "00 10 00 00 00 66 69 6C 65 3A 2F 2F 2F 61 2F 25 43 33 25 41 39"},
  };
  // Each row gets its own Encoded, so the dump holds that row's bytes alone and one failing row
  // cannot shift the next.
  for (const Row& row : rows) {
    Encoded e;
    row.write(*e.out);
    EXPECT_EQ(e.hex(), row.bytes) << row.what;
  }
}

// Uses extremes and negative values, where a lost sign or a cut-off high half would show. The
// final isEOF proves that the reads together took exactly as many bytes as the writes produced.
TEST(DataStream, ValuesReadBack) {
  Encoded e;
  e.out->writeInt8(-100);
  e.out->writeInt16(-30000);
  e.out->writeInt32(std::numeric_limits<int32_t>::min());
  e.out->writeInt64(std::numeric_limits<int64_t>::min());
  e.out->writeUInt64(std::numeric_limits<uint64_t>::max());
  e.out->writeFloat(-2.5f);
  e.out->writeDouble(3.25);
  e.out->writeString(String(u"h\u00E9llo"));
  e.out->writeWideString(String(u"x\U0001F600y"));
  e.out->writeBool(true);
  P<CDataInStream> in = e.reader();
  EXPECT_EQ(in->readInt8(), -100);
  EXPECT_EQ(in->readInt16(), -30000);
  EXPECT_EQ(in->readInt32(), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(in->readInt64(), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(in->readUInt64(), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(in->readFloat(), -2.5f);
  EXPECT_EQ(in->readDouble(), 3.25);
  EXPECT_TRUE(in->readString().equals(u"h\u00E9llo"));
  String wide = in->readWideString();
  EXPECT_TRUE(wide.equals(u"x\U0001F600y"));
  EXPECT_TRUE(in->readBool());
  EXPECT_TRUE(in->isEOF());
}

// The same four FF bytes are 4294967295 as a size and -1 as an int, so the choice of read method
// alone decides the meaning. For a bool any nonzero byte tried here counts as true, though the
// writer emits only 01.
TEST(DataStream, ReaderInterpretsBytesByTheOperation) {
  EXPECT_EQ(readerOver({0xFF, 0xFF, 0xFF, 0xFF})->readSize(), 4294967295u);
  EXPECT_EQ(readerOver({0xFF, 0xFF, 0xFF, 0xFF})->readInt(), -1);
  for (uint8_t b : {uint8_t{1}, uint8_t{2}, uint8_t{0xFF}}) EXPECT_TRUE(readerOver({b})->readBool());
  EXPECT_FALSE(readerOver({0})->readBool());
  EXPECT_TRUE(readerOver({0, 0, 0, 0})->readString().isEmpty());
  EXPECT_TRUE(readerOver({0, 0, 0, 0})->readWideString().isEmpty());
}

TEST(DataStream, ShortDataIsAnEndOfStream) {
  EXPECT_EQ(messageOf<CEndOfStreamError>([] { readerOver({1, 2})->readInt32(); }), EndOfStreamText);
  // The length promises 5 bytes and one follows. In the wide case below, 2 units need 4 bytes and
  // only 2 are there.
  EXPECT_THROW(readerOver({5, 0, 0, 0, 'a'})->readString(), CEndOfStreamError);
  EXPECT_THROW(readerOver({2, 0, 0, 0, 'a', 0})->readWideString(), CEndOfStreamError);
  // Lengths no buffer can hold fail before anything is allocated.
  EXPECT_THROW(readerOver({0xFF, 0xFF, 0xFF, 0xFF, 'a'})->readString(), CEndOfStreamError);
  EXPECT_THROW(readerOver({0xFF, 0xFF, 0xFF, 0xFF, 'a'})->readWideString(), CEndOfStreamError);
}

namespace {

// A source of unknown size (as a pipe is) that answers every read with
// bytes and counts the data reads that follow the length.
class CEndlessSource : public CObject, public virtual IInStream {
public:
  explicit CEndlessSource(Bytes head) : prefix(std::move(head)) {}
  int64_t getPosition() override { return -1; }
  // A size of -1 stands for unknown, which takes away the reader's check against the bytes that
  // remain.
  int64_t getSize() override { return -1; }
  bool isClosed() override { return false; }
  void close() override {}
  P<IURI> getURI() override { return nullptr; }
  int32_t readFully(void* b, int32_t n) override { return read(b, n); }
  int32_t read(void* b, int32_t n) override {
    auto* out = static_cast<uint8_t*>(b);
    // Tested before the copy, so a read that starts inside the head is not counted even if it runs
    // past it. After a 4-byte head has been read, offset is 4 and the next read counts.
    if (offset >= prefix.size()) ++dataReads;
    for (int32_t i = 0; i < n; ++i) out[i] = offset < prefix.size() ? prefix[offset++] : 'x';
    return n;
  }
  int32_t readSome(void* b, int32_t n) override { return read(b, n); }
  int32_t skipFully(int32_t n) override { return n; }
  int32_t skip(int32_t n) override { return n; }
  int32_t skipSome(int32_t n) override { return n; }
  bool isEOF() override { return false; }

  int dataReads = 0;

private:
  Bytes prefix;
  size_t offset = 0;
};

// Builds the length prefix in the stream's little-endian order: 300001 is 0x000493E1 and becomes
// E1 93 04 00.
Bytes lengthBytes(uint32_t n) {
  return {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
          static_cast<uint8_t>(n >> 24)};
}

} // namespace

// Lengths from the stream are untrusted: computed in 64 bits, held against
// a limit and against what a stream of known size still holds, they fail
// before anything is allocated or read.
TEST(DataStream, StringLengthsAreCheckedBeforeAllocation) {
  // Each length breaks a different check. Doubling 0x80000000 in 32 bits gives 0, which would pass
  // as an empty string; doubling 0x40000000 gives 2^31, one more than an int32_t can hold. The 100
  // bytes and the 50 wide units are modest, but only 4 bytes follow the length.
  struct Case {
    const char* name;
    uint32_t length;
    bool wide;
  } cases[] = {
      {"string longer than the rest", 100, false},
      {"wide string longer than the rest", 50, true},
      {"string of 4294967295 bytes", 0xFFFFFFFFu, false},
      {"wide string whose 2N wraps 32 bits", 0x80000000u, true},
      {"wide string whose 2N is just past 31 bits", 0x40000000u, true},
      {"string just past the limit", static_cast<uint32_t>(CDataInStream::MaxStringBytes) + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = lengthBytes(c.length);
    bytes.insert(bytes.end(), {'a', 'b', 'c', 'd'});
    P<CMemoryIOStream> inner = memoryStreamOf(bytes);
    P<CDataInStream> in = CDataInStream::create(inner.get());
    // Both string forms must fail with the ordinary end-of-stream text, so a caller cannot tell an
    // absurd length from data that was cut off.
    EXPECT_EQ(messageOf<CEndOfStreamError>([&] { c.wide ? in->readWideString() : in->readString(); }),
              EndOfStreamText);
    EXPECT_EQ(inner->getPosition(), 4) << "nothing after the length was taken";

    // Without a known size only the limit stands, and it holds for what
    // only a limit can catch.
    if (uint64_t{c.length} * (c.wide ? 2 : 1) > CDataInStream::MaxStringBytes) {
      // Only lengths over the limit go to the endless source. The smaller ones would succeed
      // there, because it supplies as many bytes as it is asked for.
      auto endless = makeP<CEndlessSource>(lengthBytes(c.length));
      P<CDataInStream> unknown = CDataInStream::create(endless.get());
      EXPECT_THROW(c.wide ? unknown->readWideString() : unknown->readString(), CEndOfStreamError);
      EXPECT_EQ(endless->dataReads, 0);
    }
  }
  // Lengths that fit are read as before, with or without a known size.
  auto endless = makeP<CEndlessSource>(lengthBytes(3));
  // With no size to compare against, a length of 3 is simply read, and the source fills it with x.
  EXPECT_TRUE(CDataInStream::create(endless.get())->readString().equals("xxx"));
  Bytes exact = lengthBytes(2);
  exact.insert(exact.end(), {'h', 0, 'i', 0});
  EXPECT_TRUE(readerOver(exact)->readWideString().equals("hi"));
}

namespace {

// A source of unknown size that holds `available` bytes after its head and
// then ends, noting the largest read it was asked for.
class CShortUnsizedSource : public CObject, public virtual IInStream {
public:
  // The source ends at offset head size plus available. With a 4-byte head and 4 available bytes,
  // the ninth byte asked for throws.
  CShortUnsizedSource(Bytes head, size_t available) : prefix(std::move(head)), available(available) {}
  int64_t getPosition() override { return -1; }
  int64_t getSize() override { return -1; }
  bool isClosed() override { return false; }
  void close() override {}
  P<IURI> getURI() override { return nullptr; }
  int32_t readFully(void* b, int32_t n) override {
    // Noted before the loop, so a request that then fails still counts towards the largest.
    largestRead = std::max(largestRead, n);
    auto* out = static_cast<uint8_t*>(b);
    for (int32_t i = 0; i < n; ++i) {
      if (offset >= prefix.size() + available) throw CEndOfStreamError(nullptr);
      // The letter depends on the offset in the whole source, head included. A piece that is lost,
      // repeated or out of place therefore shifts the letters that follow, unless the shift is a
      // multiple of 26.
      out[i] = offset < prefix.size() ? prefix[offset] : static_cast<uint8_t>('a' + offset % 26);
      ++offset;
    }
    return n;
  }
  int32_t read(void* b, int32_t n) override { return readFully(b, n); }
  int32_t readSome(void* b, int32_t n) override { return readFully(b, n); }
  int32_t skipFully(int32_t n) override { return n; }
  int32_t skip(int32_t n) override { return n; }
  int32_t skipSome(int32_t n) override { return n; }
  bool isEOF() override { return false; }

  int32_t largestRead = 0;

private:
  Bytes prefix;
  size_t available;
  size_t offset = 0;
};

} // namespace

// Eight bytes must not make the reader allocate the gigabyte they announce.
TEST(DataStream, LongStringsOfAnUnsizedStreamTakeMemoryAsTheirBytesArrive) {
  // Both passes announce 2^30 bytes: 2^30 narrow bytes, or 2^29 wide units of 2 bytes each. Only 4
  // bytes arrive.
  for (bool wide : {false, true}) {
    SCOPED_TRACE(wide);
    auto source = makeP<CShortUnsizedSource>(lengthBytes(wide ? 1u << 29 : 1u << 30), 4);
    P<CDataInStream> in = CDataInStream::create(source.get());
    EXPECT_THROW(wide ? in->readWideString() : in->readString(), CEndOfStreamError);
    // The size of the largest single request stands in for the memory taken up front: asking for
    // the announced length at once would show here as a huge read.
    EXPECT_LE(source->largestRead, 65536);
  }
  // More than four times 65536 and no multiple of it, so the text must be put together from
  // several pieces with an uneven last one.
  const uint32_t length = 300001;
  auto source = makeP<CShortUnsizedSource>(lengthBytes(length), length);
  String text = CDataInStream::create(source.get())->readString();
  std::string bytes = text.toStdString();
  ASSERT_EQ(bytes.size(), length);
  // Character i lies at source offset i + 4, behind the length prefix. So i = 0 expects 'e', and i
  // = 9973 expects offset 9977, which is 19 modulo 26, hence 't'.
  for (size_t i = 0; i < length; i += 9973) EXPECT_EQ(bytes[i], static_cast<char>('a' + (i + 4) % 26)) << i;
  // Wide text needs two source bytes per unit. Pairs of lowercase letters never form surrogates,
  // so the unit count must come back as exactly 300001.
  auto wideSource = makeP<CShortUnsizedSource>(lengthBytes(length), 2 * length);
  EXPECT_EQ(CDataInStream::create(wideSource.get())->readWideString().getLength(), static_cast<int32_t>(length));
}

// Two bytes are too few for the 4-byte length. The forgiving read returns an empty string and uses
// them up, while readString throws on the same input. With a complete length, both read the text
// alike.
TEST(DataStream, StringOrEmptyForgivesAMissingLength) {
  P<CMemoryIOStream> two = memoryStreamOf({3, 0});
  P<CDataInStream> in = CDataInStream::create(two.get());
  EXPECT_TRUE(in->readStringOrEmpty().isEmpty());
  EXPECT_TRUE(in->isEOF());
  EXPECT_THROW(readerOver({3, 0})->readString(), CEndOfStreamError);
  EXPECT_TRUE(readerOver({2, 0, 0, 0, 'h', 'i'})->readStringOrEmpty().equals("hi"));
}

// readObject fills the object it is given and returns that same object instead of making one. For
// a null frame it returns null and never calls deserialize, so the target keeps its old values.
TEST(DataStream, ObjectFraming) {
  Encoded e;
  CRecord written(42, String("text"));
  e.out->writeObject(&written);
  e.out->writeObject(nullptr);
  P<CDataInStream> in = e.reader();
  auto target = makeP<CRecord>();
  P<ISerializable> back = in->readObject(target.get());
  // Compared as ISerializable pointers, because a virtual base may lie at a different address from
  // the CRecord itself.
  EXPECT_EQ(back.get(), static_cast<ISerializable*>(target.get()));
  EXPECT_EQ(target->number, 42);
  EXPECT_TRUE(target->text.equals("text"));
  auto untouched = makeP<CRecord>(-1);
  EXPECT_EQ(in->readObject(untouched.get()), nullptr);
  EXPECT_EQ(untouched->deserializeCalls, 0);
  EXPECT_EQ(untouched->number, -1);
}

// The short reader leaves EE unread, so the four bytes taken as the marker are EE 40 E2 01 instead
// of 40 E2 01 00. The mismatch turns a silent shift of everything after it into an error at the
// object that caused it.
TEST(DataStream, ReaderThatDiffersFromItsWriterIsCaughtAtTheMarker) {
  Encoded e;
  CRecord written(1, String("ab"));
  e.out->writeObject(&written);
  auto shortReader = makeP<CRecord>();
  shortReader->shortReader = true;
  P<CDataInStream> in = e.reader();
  try {
    in->readObject(shortReader.get());
    // Reached only if readObject did not throw; without it the test would pass when no error came
    // at all.
    FAIL() << "no error";
  } catch (const CException& error) {
    EXPECT_EQ(error.getMessage().toStdString(), "Error in object serialization.. write/read differ?");
    EXPECT_EQ(error.getType().toStdString(), "");
  }
}

// A library class goes through the same frame as the test's own record: 00, the block's size as
// four bytes, its raw bytes, then the marker.
TEST(DataStream, MemoryBlocksSerialiseThroughTheFraming) {
  Encoded e;
  auto block = makeP<CMemoryBlock>(3, "xyz");
  e.out->writeObject(block.get());
  EXPECT_EQ(e.hex(), "00 03 00 00 00 78 79 7A 40 E2 01 00");
  auto copy = makeP<CMemoryBlock>();
  e.reader()->readObject(copy.get());
  EXPECT_EQ(copy->compare(*block), 0);
}

// The URI travels in its escaped text form, while getPath gives the decoded character back. The
// null URI after it also shows that the first read stopped exactly at its own end.
TEST(DataStream, URIsReadBack) {
  Encoded e;
  e.out->writeURI(CURI::create(String(u"http://h/\u00E9?q=1")).get());
  e.out->writeURI(nullptr);
  P<CDataInStream> in = e.reader();
  P<IURI> uri = in->readURI();
  ASSERT_NE(uri, nullptr);
  EXPECT_EQ(uri->getPath().toStdString(), "/\u00E9");
  EXPECT_EQ(in->readURI(), nullptr);
}

// castTo answers by what the wrapped stream can do, not by the interfaces the C++ class inherits.
// Code that wants to seek should therefore ask through castTo and check for null.
TEST(DataStream, CapabilitiesFollowTheWrappedStream) {
  P<CDataInStream> overString = CDataInStream::create(createStringInStream("abc").get());
  IBase* base = static_cast<IDataInStream*>(overString.get());
  EXPECT_EQ(castTo<ISeekableDataInStream>(base), nullptr);
  EXPECT_EQ(castTo<ISeekableInStream>(base), nullptr);
  EXPECT_EQ(castTo<IResetableInStream>(base), nullptr);
  EXPECT_EQ(castTo<IResetableDataInStream>(base), nullptr);
  EXPECT_NE(castTo<IDataInStream>(base), nullptr);
  // A language-level cast still works; its seeks then fail.
  ISeekableDataInStream* plain = overString.get();
  EXPECT_THROW(plain->seek(0), CMethodNotImplementedError);
  EXPECT_THROW(plain->createMarker(), CMethodNotImplementedError);

  P<CMemoryIOStream> memory = memoryStreamOf(bytesOf("abcdef"));
  P<CDataInStream> overMemory = CDataInStream::create(memory.get());
  ISeekableDataInStream* seekable = castTo<ISeekableDataInStream>(static_cast<IDataInStream*>(overMemory.get()));
  ASSERT_NE(seekable, nullptr);
  // Reading 'e' at 4 leaves the position at 5, where the marker is made. Seeking to 6 before the
  // end of six bytes goes to 0, and the reset must return to 5 in the memory stream as well.
  seekable->seek(4);
  EXPECT_EQ(overMemory->readUInt8(), 'e');
  P<IStreamMarker> marker = overMemory->createMarker();
  overMemory->seekFromEnd(-6);
  overMemory->resetToMarker(marker.get());
  EXPECT_EQ(memory->getPosition(), 5);

  P<CDataOutStream> out = CDataOutStream::create(memory.get());
  EXPECT_NE(castTo<ISeekableDataOutStream>(static_cast<IDataOutStream*>(out.get())), nullptr);
  // The writer works at the memory stream's own position, which the reader left at 5. After the
  // seek, Z replaces the first byte and the rest stays, so writing inside existing data does not
  // truncate it.
  out->seek(0);
  out->writeUInt8('Z');
  EXPECT_EQ(contentOf(*memory), bytesOf("Zbcdef"));
}

// The first writer is a temporary that dies at the end of its statement, and the stream must
// outlive it. Only an explicit close is passed on, so whoever needs the stream closed has to ask
// for it.
TEST(DataStream, DestroyingTheDataStreamLeavesTheStreamOpen) {
  P<CMemoryIOStream> memory = CMemoryIOStream::create();
  CDataOutStream::create(memory.get())->writeInt(1);
  EXPECT_FALSE(memory->isClosed());
  P<CDataOutStream> out = CDataOutStream::create(memory.get());
  out->close();
  EXPECT_TRUE(memory->isClosed());
}

} // namespace veko::test
