/*
 * Checks the streams that read from a string and those that collect bytes into one: which bytes a
 * text yields, how collected bytes become text again, and which abilities the input stream lacks.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "StreamTestSupport.h"
#include "veko/base/Cast.h"
#include "veko/streams/CStringInStream.h"
#include "veko/streams/CStringOutStream.h"
#include "veko/streams/ISeekableStream.h"

namespace veko::test {

TEST(StringInStream, WideTextGivesLittleEndianUnitsWithoutMark) {
  P<CStringInStream> s = CStringInStream::create(u"AB\u20AC");
  // Each 16-bit unit gives its low byte first, so U+20AC becomes AC 20, and three units make six
  // bytes.
  EXPECT_EQ(hexOf(readAll(*s)), "41 00 42 00 AC 20");
  EXPECT_EQ(s->getPosition(), 6);
}

TEST(StringInStream, NarrowTextEndsAtItsFirstZeroAndIsCopied) {
  char text[] = "ab\0cd";
  P<CStringInStream> s = createStringInStream(text);
  // Changing the array after creation shows that the stream reads from its own copy.
  text[0] = 'X';
  EXPECT_EQ(s->getSize(), 2);
  EXPECT_EQ(readAll(*s), bytesOf("ab"));
}

TEST(StringInStream, EmptyTextIsAtItsEndAtOnce) {
  P<CStringInStream> s = createStringInStream("");
  EXPECT_EQ(s->getSize(), 0);
  EXPECT_TRUE(s->isEOF());
  EXPECT_EQ(CStringInStream::create(u"")->getSize(), 0);
}

TEST(StringInStream, OffersNoMarkersSeeksOrURI) {
  P<CStringInStream> s = createStringInStream("abc");
  EXPECT_EQ(s->getURI(), nullptr);
  EXPECT_EQ(castTo<ISeekableInStream>(static_cast<IInStream*>(s.get())), nullptr);
  EXPECT_EQ(castTo<IResetableInStream>(static_cast<IInStream*>(s.get())), nullptr);
}

TEST(StringOutStream, GrowsBeyondItsDefaultBuffer) {
  P<CStringOutStream> s = CStringOutStream::create(0);
  std::string text;
  for (int i = 0; i < 70000; ++i) text += static_cast<char>('a' + i % 26);
  s->write(text.data(), 40000);
  // Two writes of 40000 and 30000 bytes must join without a gap; the letters repeat every 26
  // bytes, so a shifted or lost piece would show.
  EXPECT_EQ(s->writeSome(text.data() + 40000, 30000), 30000);
  EXPECT_EQ(s->getSize(), 70000);
  EXPECT_EQ(s->toString().toStdString(), text);
}

TEST(StringOutStream, DecodesUTF8OrKeepsCodePageBytes) {
  P<CStringOutStream> s = CStringOutStream::create(4);
  const char bytes[] = "caf\xC3\xA9";
  s->write(bytes, 5);
  // C3 A9 is one character in UTF-8, U+00E9, so five bytes decode to four characters. The
  // code-page string keeps one unit for each byte, hence five.
  EXPECT_EQ(s->toString().getLength(), 4);
  EXPECT_EQ(s->toString().charAt(3), 0xE9u);
  String codePage = s->toCodePageString();
  EXPECT_EQ(codePage.getLength(), 5);
  EXPECT_EQ(codePage.charAt(3), 0xC3u);
}

TEST(StringOutStream, CloseMarksButStillCollects) {
  P<CStringOutStream> s = CStringOutStream::create(0);
  s->write("ab", 2);
  s->close();
  EXPECT_TRUE(s->isClosed());
  // Closing only sets the mark here: unlike the input streams, which refuse data once closed, this
  // one still accepts writes.
  s->write("cd", 2);
  s->flush();
  EXPECT_EQ(s->toString().toStdString(), "abcd");
  EXPECT_EQ(s->getURI(), nullptr);
}

} // namespace veko::test
