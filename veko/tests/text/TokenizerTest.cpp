/*
 * Checks two enumerators that cut a string into pieces, one at a given separator and one at line
 * ends. Most cases pair a text with the pieces expected, ask for count() and then drain the same
 * object through hasMore() and next(). Since the count comes before the drain, a count that moved
 * the position would make the piece comparison fail too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "veko/text/CStringTokenizerEnum.h"

namespace veko {
namespace {

// Leaves the enumerator at its end, so anything to be read from the start must be read before this
// call.
std::vector<std::string> pieces(CStringTokenizerEnum& t) {
  std::vector<std::string> out;
  while (t.hasMore()) out.push_back(t.next().toStdString());
  return out;
}

using Pieces = std::vector<std::string>;

TEST(StringTokenizer, SplitsAtTheSeparator) {
  // A separator closes a piece and opens no new one at the end of the text: "a/" gives just "a"
  // and "/" one empty piece, while "/a" and "a//b" keep their empty pieces.
  const struct {
    const char* text;
    Pieces expected;
  } cases[] = {
      {"a/b/c", {"a", "b", "c"}}, {"/a", {"", "a"}},        {"a/", {"a"}},
      {"a//b", {"a", "", "b"}},   {"", {}},                 {"/", {""}},
      {"caf\xC3\xA9/\xF0\x9F\x98\x80", {"caf\xC3\xA9", "\xF0\x9F\x98\x80"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CStringTokenizerEnum t(String::fromUTF8(c.text), u'/');
    EXPECT_EQ(t.count(), static_cast<int32_t>(c.expected.size()));
    EXPECT_EQ(pieces(t), c.expected);
  }
}

TEST(StringTokenizer, PiecesAreWideAndPastTheEndEmpty) {
  CStringTokenizerEnum t(String::fromUTF8("a:b"), u':');
  String a = t.next();
  EXPECT_TRUE(a->hasEncodingId(EncodingUTF16));
  EXPECT_EQ(a.toStdString(), "a");
  EXPECT_EQ(t.next().toStdString(), "b");
  EXPECT_FALSE(t.hasMore());
  EXPECT_TRUE(t.next().isEmpty());
  EXPECT_TRUE(t.next().isEmpty());

  CStringTokenizerEnum empty(String(), u'/');
  EXPECT_FALSE(empty.hasMore());
  EXPECT_EQ(empty.count(), 0);
  EXPECT_TRUE(empty.next().isEmpty());
}

TEST(StringTokenizer, CountKeepsThePosition) {
  CStringTokenizerEnum t(String::fromUTF8("a/b/c"), u'/');
  t.next();
  t.next();
  // Two pieces are already taken, yet the count is 3, the total and not the one piece left.
  EXPECT_EQ(t.count(), 3);
  EXPECT_EQ(t.next().toStdString(), "c");
}

TEST(StringLineTokenizer, MixedLineEnds) {
  // A line feed ends a line and a carriage return is dropped wherever it stands, so "a\rb" is the
  // single line "ab".
  const struct {
    const char* text;
    Pieces expected;
  } cases[] = {
      {"x\r\ny\n\nz\r", {"x", "y", "", "z"}},
      {"a\rb", {"ab"}},
      {"one\ntwo\n", {"one", "two"}},
      {"\n\n", {"", ""}},
      {"\r\n", {""}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CStringLineTokenizerEnum t(String::fromUTF8(c.text));
    EXPECT_EQ(t.count(), static_cast<int32_t>(c.expected.size()));
    EXPECT_EQ(pieces(t), c.expected);
  }
}

// The working copy is zero-terminated: nothing after the first NUL counts.
TEST(StringTokenizer, TheTextEndsAtItsFirstNul) {
  // The lengths are explicit because a plain C string would stop at the NUL before the tokenizer
  // saw it.
  const struct {
    String text;
    Pieces expected;
  } cases[] = {
      {String::fromLatin1("a\0b/c", 5), {"a"}},
      {String::fromCodePage("a/b\0/c", 6), {"a", "b"}},
      {String::fromLatin1("\0a", 2), {}},
  };
  for (const auto& c : cases) {
    CStringTokenizerEnum t(c.text, u'/');
    EXPECT_EQ(t.count(), static_cast<int32_t>(c.expected.size()));
    EXPECT_EQ(pieces(t), c.expected);
  }
  CStringLineTokenizerEnum lines(String::fromLatin1("a\0b\nc", 5));
  EXPECT_EQ(lines.count(), 1);
  EXPECT_EQ(pieces(lines), Pieces{"a"});
}

TEST(StringLineTokenizer, CountedObject) {
  P<CStringLineTokenizerEnum> t = makeP<CStringLineTokenizerEnum>(String::fromUTF8("a\r\nb"));
  EXPECT_EQ(t->count(), 2);
  EXPECT_EQ(t->next().toStdString(), "a");
}

} // namespace
} // namespace veko
