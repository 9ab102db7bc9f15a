/*
 * Checks the pair of Base64 streams: one encodes what is written to it onto a target, the other
 * decodes what it reads from a source. The encoder holds bytes back until a flush, a close or its
 * destruction, and ends each text with a zero byte, at which the decoder stops. Texts are written
 * without padding. The helpers encode and decode make the full trip through fresh streams; the
 * step table drives flush, close and destruction in different orders.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "StreamTestSupport.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/streams/CBase64InStream.h"
#include "veko/streams/CBase64OutStream.h"
#include "veko/streams/CStringInStream.h"

namespace veko::test {

namespace {

struct Vector {
  const char* bytes;
  const char* text;
};

// RFC 4648 test vectors in this system's unpadded form.
const Vector vectors[] = {
    {"", ""},         {"f", "Zg"},          {"fo", "Zm8"},        {"foo", "Zm9v"},
    {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"}, {"Man", "TWFu"},
    {"M", "TQ"},      {"Ma", "TWE"},
};

std::string encode(const std::string& bytes) {
  P<CMemoryIOStream> target = CMemoryIOStream::create();
  {
    P<CBase64OutStream> s = CBase64OutStream::create(target.get());
    s->write(bytes.data(), static_cast<int32_t>(bytes.size()));
    s->flush();
    // The flush has already written the whole text, so s has nothing left to write when it is
    // destroyed after its target was closed.
    target->close();
  }
  Bytes out = contentOf(*target);
  EXPECT_FALSE(out.empty());
  EXPECT_EQ(out.back(), 0) << "the text ends with a zero byte";
  // Leaves out the closing zero byte, so the result compares with plain text.
  return std::string(out.begin(), out.end() - 1);
}

std::string decode(const std::string& text) {
  P<CBase64InStream> s = CBase64InStream::create(createStringInStream(text.c_str()).get());
  Bytes out = readAll(*s);
  return std::string(out.begin(), out.end());
}

} // namespace

TEST(Base64Streams, KnownVectorsBothWays) {
  for (const Vector& v : vectors) {
    EXPECT_EQ(encode(v.bytes), v.text) << v.bytes;
    EXPECT_EQ(decode(v.text), v.bytes) << v.text;
  }
}

TEST(Base64Streams, AllByteValuesRoundTrip) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  // These lengths leave 2, 0 and 1 bytes after the last full group of three, which covers each way
  // a text can end.
  for (size_t n : {size_t{254}, size_t{255}, size_t{256}}) EXPECT_EQ(decode(encode(bytes.substr(0, n))), bytes.substr(0, n));
}

// Mended: each flush encoded everything since construction and destruction
// flushed once more, so "flush, then destroy" wrote the text twice. Every
// byte is now encoded once: a flush writes a text of what came since the
// last one, and destruction or close only what no flush has written.
TEST(Base64Streams, EveryByteIsEncodedOnce) {
  // A flush ends the text, so later bytes start a new one: "Ma" gives TWE and the "n" after it
  // gives bg, not the TWFu of "Man" in one piece. With nothing written, one zero byte appears
  // once, however many flushes follow. The targets are given with their length because they
  // contain zero bytes.
  struct Case {
    const char* steps;  // w<text>: write, f: flush, c: close, end: destroy
    std::string target;
  } cases[] = {
      {"end", std::string("\0", 1)},
      {"f end", std::string("\0", 1)},
      {"f f end", std::string("\0", 1)},
      {"wMan end", std::string("TWFu\0", 5)},
      {"wMan f end", std::string("TWFu\0", 5)},
      {"wMan f f end", std::string("TWFu\0", 5)},
      {"wM wa wn f end", std::string("TWFu\0", 5)},
      {"wMa f wn f end", std::string("TWE\0bg\0", 7)},
      {"wMa f wn end", std::string("TWE\0bg\0", 7)},
      {"wMan c end", std::string("TWFu\0", 5)},
      {"wMan f c end", std::string("TWFu\0", 5)},
      {"c end", std::string("\0", 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    P<CMemoryIOStream> target = CMemoryIOStream::create();
    P<CBase64OutStream> s = CBase64OutStream::create(target.get());
    std::istringstream steps(c.steps);
    for (std::string step; steps >> step;) {
      if (step[0] == 'w') s->write(step.data() + 1, static_cast<int32_t>(step.size() - 1));
      if (step == "f") s->flush();
      if (step == "c") s->close();
      // Drops the last reference, which destroys the stream and writes what is still held back.
      if (step == "end") s = nullptr;
    }
    EXPECT_EQ(contentOf(*target), bytesOf(c.target));
  }
}

// A flush leaves a complete text on the target, so that it can be read
// before the stream goes.
TEST(Base64Streams, FlushedTextDecodesAtOnce) {
  P<CMemoryIOStream> target = CMemoryIOStream::create();
  P<CBase64OutStream> s = CBase64OutStream::create(target.get());
  s->write("foobar!", 7);
  s->flush();
  // The encoder is still alive here; the flush alone must have made the text complete.
  target->seek(0);
  P<CBase64InStream> in = CBase64InStream::create(target.get());
  EXPECT_EQ(readAll(*in), bytesOf("foobar!"));
}

TEST(Base64Streams, InputEndsWithAShortCountAndNoError) {
  P<CBase64InStream> s = CBase64InStream::create(createStringInStream("TWE").get());
  EXPECT_EQ(s->getPosition(), 0);
  // The decoded size is not known in advance, which is reported as -1.
  EXPECT_EQ(s->getSize(), -1);
  uint8_t buffer[5];
  // Three characters carry 18 bits, enough for two bytes. readFully returns that short count here
  // and raises no error.
  EXPECT_EQ(s->readFully(buffer, 5), 2);
  EXPECT_EQ(hexOf(Bytes(buffer, buffer + 2)), "4D 61");
  EXPECT_EQ(s->getPosition(), 2);
  EXPECT_TRUE(s->isEOF());
  EXPECT_EQ(s->read(buffer, 5), 0);
}

TEST(Base64Streams, EmptySourceIsAtItsEndAtOnce) {
  P<CBase64InStream> s = CBase64InStream::create(createStringInStream("").get());
  // The end is known before the first read.
  EXPECT_TRUE(s->isEOF());
  uint8_t buffer[4];
  EXPECT_EQ(s->read(buffer, 4), 0);
}

TEST(Base64Streams, SkipsAndPoolUse) {
  P<IMemoryManager> pool = createMemoryManager();
  P<CBase64InStream> s = CBase64InStream::create(createStringInStream("Zm9vYmFy").get(), pool.get());
  EXPECT_EQ(s->skip(2), 2);
  // Six bytes decode from the text and two are gone, so four are left to skip.
  EXPECT_EQ(s->skipFully(10), 4) << "a short skip at the end raises nothing";
  EXPECT_EQ(s->getPosition(), 6);
}

TEST(Base64Streams, TextEndsAtItsZeroByteAndForeignCharactersAreSkipped) {
  // Padding and line breaks from other writers decode as if absent.
  EXPECT_EQ(decode("Zm9v\r\nYg=="), "foob");
  // The length is given because the text holds zero bytes. The second TWFu lies behind the first
  // zero and must not be decoded.
  P<CMemoryIOStream> source = memoryStreamOf(bytesOf(std::string("TWFu\0TWFu\0", 10)));
  P<CBase64InStream> s = CBase64InStream::create(source.get());
  EXPECT_EQ(readAll(*s), bytesOf("Man"));
}

TEST(Base64Streams, StreamQueriesComeFromTheTarget) {
  P<CMemoryIOStream> target = CMemoryIOStream::create();
  P<CBase64OutStream> s = CBase64OutStream::create(target.get());
  s->write("Man", 3);
  // The three bytes are still held back, so the target is empty.
  EXPECT_EQ(s->getSize(), 0);
  s->flush();
  // Four characters and the zero byte.
  EXPECT_EQ(s->getSize(), 5);
  EXPECT_EQ(s->getPosition(), 5);
  s->close();
  EXPECT_TRUE(target->isClosed());
  EXPECT_EQ(messageOf<CStreamClosedError>([&] { s->flush(); }), ClosedText);
}

} // namespace veko::test
