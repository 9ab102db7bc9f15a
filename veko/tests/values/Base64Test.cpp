/*
 * Checks Base64 encoding to a String and decoding to a memory block, alone and as a round trip.
 * The decoder works through groups of four characters, skips white space between and inside them,
 * drops an unfinished last group without complaint and throws CParseError for characters or
 * padding out of place. It can take its block from a given memory manager, whose reuse of buffers
 * the last test looks at.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/memory/CMemoryManager.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/values/Base64.h"

namespace veko::test {

namespace {

// The size is passed along because decoded data may hold zero bytes; for an empty block the data
// pointer is not touched.
std::string bytesOf(const P<IMemoryBlock>& b) {
  return b->getSize() ? std::string(reinterpret_cast<const char*>(b->getData()), static_cast<size_t>(b->getSize())) : std::string();
}

P<IMemoryBlock> decode(const std::string& text, IMemoryManager* manager = nullptr) {
  return decodeBase64(text.data(), static_cast<int32_t>(text.size()), manager);
}

} // namespace

TEST(Base64Test, EncodesWithPadding) {
  struct Case {
    std::string bytes, text;
  };
  // "a" is 0x61, split into 011000 and 010000, which are 24 and 16, or "Y" and "Q"; two "=" fill
  // the group. The row starting with \x00 needs its explicit length, or the string would end
  // before its first byte.
  const Case cases[] = {
      {"", ""},
      {"a", "YQ=="},
      {"ab", "YWI="},
      {"abc", "YWJj"},
      {"abcd", "YWJjZA=="},
      {"Man is", "TWFuIGlz"},
      {std::string("\x00\xFF\xFE\x80", 4), "AP/+gA=="},
      {"\xFB\xFF", "+/8="},
  };
  for (const Case& c : cases) {
    String text = encodeBase64(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
    EXPECT_EQ(text.toStdString(), c.text);
    // Empty input gives an empty string, not the null one.
    EXPECT_FALSE(text.isNull());
  }
}

TEST(Base64Test, DecodesFullAndPaddedGroups) {
  struct Case {
    std::string text, bytes;
  };
  const Case cases[] = {
      {"YQ==", "a"},
      {"YWI=", "ab"},
      {"YWJj", "abc"},
      {"YWJjZA", "abc"},    // characters after the last full group are dropped
      {"YWJjZA=", "abc"},
      {"YWJjZA==", "abcd"},
      {"AP/+gA==", std::string("\x00\xFF\xFE\x80", 4)},
      {"", ""},
      {"YQ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(bytesOf(decode(c.text)), c.bytes) << c.text;
}

TEST(Base64Test, RoundTripsEveryByteValueAndLength) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  // The lengths leave every remainder by three, so no, one and two padding characters all occur.
  for (size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 255u, 256u}) {
    std::string part = all.substr(0, n);
    String text = encodeBase64(part.data(), static_cast<int32_t>(n));
    EXPECT_EQ(text.getLength() % 4, 0);
    EXPECT_EQ(bytesOf(decode(text.toStdString())), part) << n;
  }
}

TEST(Base64Test, SkipsWhiteSpaceAndLineBreaks) {
  struct Case {
    std::string text, bytes;
  };
  const Case cases[] = {
      {"YWJj\r\nZA==", "abcd"},
      {"YWJj\nZA==\n", "abcd"},
      {" YWJj \tZA== ", "abcd"},
      {"YW Jj", "abc"},
      {"TWFu\r\nIGlz\r\nIGRp\r\n", "Man is di"},
      {"\r\n", ""},
      {"YQ==\r\n\r\n", "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(bytesOf(decode(c.text)), c.bytes) << c.text;
}

TEST(Base64Test, TextThatIsNotBase64Throws) {
  // \x80 and \xFF are negative where char is signed, so a lookup must not index with the plain
  // char. The embedded zero counts as a wrong character, not as the end of the text.
  const std::string cases[] = {
      std::string("\x80\xFF*~"),
      "YWJ*",
      "YW-j",          // the URL-safe alphabet is another one
      "YWJj_A==",
      std::string("YW\0j", 4),
      "Q===",          // padding in the second place
      "==QQ",
      "YQ=A",          // "=" in the third place needs "=" in the fourth
      "YQ==YWJj",      // a group after a padded one
      "YQ==Y",
      "YWJjZ*",        // the dropped tail is still checked
      "YWJj=",
  };
  for (const std::string& text : cases) {
    EXPECT_THROW(decode(text), CParseError) << text;
    try {
      decode(text);
    } catch (const CParseError& e) {
      EXPECT_EQ(e.getMessage().toStdString(), "Error parsing Base64 data.");
    }
  }
  EXPECT_EQ(decodeBase64(nullptr, 8)->getSize(), 0);
}

TEST(Base64Test, LongTextDecodesAcrossWhiteSpaceAtAnyPlace) {
  std::string bytes;
  // 1000 bytes leave one over after 333 groups of three, so the text ends in "==".
  for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>(i * 7));
  std::string text = encodeBase64(bytes.data(), static_cast<int32_t>(bytes.size())).toStdString();
  std::string broken;
  for (size_t i = 0; i < text.size(); ++i) {
    broken.push_back(text[i]);
    if (i % 76 == 75) broken += "\r\n";
    // 13 is odd, so the spaces move through all four places of a group.
    if (i % 13 == 5) broken += ' ';
  }
  EXPECT_EQ(bytesOf(decode(broken)), bytes);
}

TEST(Base64Test, DecodesIntoABlockOfTheGivenManager) {
  P<IMemoryManager> manager = createMemoryManager();
  P<IMemoryBlock> b = decode("YWJjZA==", manager.get());
  EXPECT_NE(castTo<CCachedMemoryBlock>(b.get()), nullptr);
  EXPECT_EQ(bytesOf(b), "abcd");
  // The pooled buffer is cleared before decoding: no stale bytes past the end.
  std::memset(b->getData(), 0x77, static_cast<size_t>(b->getCapacity()));
  // The block has to be released before the next decode, so that its buffer filled with 0x77 can
  // be handed out again.
  b.reset();
  P<IMemoryBlock> again = decode("YQ==", manager.get());
  EXPECT_EQ(bytesOf(again), "a");
  // Growing the size past the one decoded byte brings the next two into view.
  again->setSize(3);
  EXPECT_EQ(again->getData()[1], 0);
  EXPECT_EQ(again->getData()[2], 0);
}

} // namespace veko::test
