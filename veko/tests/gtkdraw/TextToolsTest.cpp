/*
 * Tests how text is broken into lines, measured and drawn, using the fake surface with its fixed
 * character widths. Lines are fetched one after another with layoutLine, which moves a position
 * through the text and returns the null text at the end. The block tests check that measuring
 * agrees with those lines, and the drawing tests read the recorded strings, positions and fonts.
 * Drawing may change the surface's font and clip on the way, so the tests also check that both are
 * put back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "gtkdraw/FakeDraw.h"
#include "veko/gui/text/CTextTools.h"

namespace veko::gui {
namespace {

using testing::CFakeDraw;
using testing::CFakeFont;
using testing::CFakeRuns;

// Collects lines until the null text comes. An empty line is not null and is kept, which is how
// the text "a\n" gives two lines. The limit of 100 stops the loop if the position no longer
// advances.
std::vector<std::u16string> layoutAll(CTextTools& tools, const String& text, int32_t width) {
  std::vector<std::u16string> lines;
  CharPosition pos;
  for (int guard = 0; guard < 100; ++guard) {
    String line = tools.layoutLine(text, nullptr, pos, width, nullptr, nullptr, nullptr, nullptr);
    if (line.isNull()) break;
    lines.push_back(testing::toU16(line));
  }
  return lines;
}

// One text with its available width in pixels and the expected outcome. The widest line can exceed
// that width, because a word that is too long is not split.
struct SBlockCase {
  const char* name;
  const char16_t* text;
  int32_t width;
  double spacing;
  std::vector<std::u16string> lines;
  int32_t count;
  int32_t widest;
  int32_t height;
};

// 7 pixels a character, ascent 13, descent 3: a line is 16 pixels high.
TEST(TextTools, LayoutAndMeasureFollowTheBreakRules) {
  // A line may fill the width exactly: "aaa bbb" is 7 * 7 = 49 wide and fits in 49. In "aa  bb"
  // the break uses up the second space and the first stays, giving 3 * 7 = 21. At spacing 1.5 two
  // lines take 2 * 24 = 48.
  const std::vector<SBlockCase> cases = {
      {"three words in a width for two", u"aaa bbb ccc", 49, 1.0, {u"aaa bbb", u"ccc"}, 2, 49, 32},
      {"an over-wide word keeps a line of its own", u"a wwwwwwwwww b", 28, 1.0, {u"a", u"wwwwwwwwww", u"b"}, 3, 70, 48},
      {"a line feed ends a line", u"a\nb", 100, 1.0, {u"a", u"b"}, 2, 7, 32},
      {"a final line feed gives an empty line", u"a\n", 100, 1.0, {u"a", u""}, 2, 7, 32},
      {"the empty text is one line", u"", 100, 1.0, {u""}, 1, 0, 16},
      {"two spaces at a break leave one at the line's end", u"aa  bb", 28, 1.0, {u"aa ", u"bb"}, 2, 21, 32},
      {"CR LF is one line end", u"a\r\nb", 100, 1.0, {u"a", u"b"}, 2, 7, 32},
      {"a lone CR ends a line", u"a\rb", 100, 1.0, {u"a", u"b"}, 2, 7, 32},
      {"two CR LF give one empty line between", u"a\r\n\r\nb", 100, 1.0, {u"a", u"", u"b"}, 3, 7, 48},
      {"a tab inside a line is measured as a character", u"a\tb", 100, 1.0, {u"a\tb"}, 1, 21, 16},
      {"a tab at a break disappears", u"aaa\tbbb", 35, 1.0, {u"aaa", u"bbb"}, 2, 21, 32},
      {"spacing 1.5 sets lines 24 pixels apart", u"a\nb", 100, 1.5, {u"a", u"b"}, 2, 7, 48},
  };
  for (const SBlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    P<CFakeDraw> surface(new CFakeDraw, adoptRef);
    CTextTools tools(surface.get());
    EXPECT_EQ(layoutAll(tools, String(c.text), c.width), c.lines);
    // Starting from -1 shows whether the outputs were written at all, since 0 is a valid width.
    int32_t widest = -1;
    int32_t height = -1;
    EXPECT_EQ(tools.measureBlock(String(c.text), nullptr, c.width, &widest, c.spacing, &height), c.count);
    EXPECT_EQ(widest, c.widest);
    EXPECT_EQ(height, c.height);
  }
}

// Like layoutAll, but keeps the width reported for each line and can pass a run list, so two
// searches can be compared in both text and width.
std::vector<std::pair<std::u16string, int32_t>> layoutWithWidths(CTextTools& tools, const String& text, ITextRuns* runs,
                                                                 int32_t width) {
  std::vector<std::pair<std::u16string, int32_t>> lines;
  CharPosition pos;
  // The longest random text below is 39 * 12 letters, 38 * 2 separator units and a final line
  // feed, 545 in total, so 1000 leaves room for a line per character.
  for (int guard = 0; guard < 1000; ++guard) {
    int32_t w = -1;
    String line = tools.layoutLine(text, runs, pos, width, nullptr, &w, nullptr, nullptr);
    if (line.isNull()) break;
    lines.emplace_back(testing::toU16(line), w);
  }
  return lines;
}

// Plain text starts its search where the previous line ended; a run list
// takes every candidate in turn. Both must find the same lines.
TEST(TextTools, PlainTextFindsTheLinesOfTheCandidateByCandidateSearch) {
  // The fixed seed repeats the same texts from run to run of a build, so the round number in a
  // failure message is enough to find the case again.
  std::mt19937 random(11);
  const char16_t* separators[] = {u" ", u" ", u" ", u"  ", u"\t", u"\n", u"\r\n", u"\r"};
  for (int round = 0; round < 200; ++round) {
    std::u16string text;
    const int words = static_cast<int>(random() % 40);
    for (int w = 0; w < words; ++w) {
      if (w) text += separators[random() % 8];
      text += std::u16string(1 + random() % 12, static_cast<char16_t>(u'a' + random() % 26));
    }
    if (random() % 4 == 0) text += u"\n";
    const String t(text.c_str());
    // Gives widths from -10 to 189, so widths of zero or less and widths narrower than one word
    // are tried as well.
    const int32_t width = static_cast<int32_t>(random() % 200) - 10;
    P<CFakeDraw> surface(new CFakeDraw, adoptRef);
    CTextTools plain(surface.get());
    CTextTools styled(surface.get());
    // One run over the whole text without a font of its own is measured in the surface's font. The
    // widths therefore match plain text, and just the way of searching differs.
    P<CFakeRuns> whole(new CFakeRuns({{0, t.getLength(), nullptr}}), adoptRef);
    EXPECT_EQ(layoutWithWidths(plain, t, nullptr, width), layoutWithWidths(styled, t, whole.get(), width))
        << round << " width " << width;
  }
}

TEST(TextTools, AWidthOfZeroOrLessIsOneEmptyLine) {
  for (int32_t width : {0, -5}) {
    P<CFakeDraw> surface(new CFakeDraw, adoptRef);
    CTextTools tools(surface.get());
    int32_t widest = -1;
    int32_t height = -1;
    // With no width to fill, the result is fixed: one line, width 0 and a single line height of
    // 16. Neither the line feed in the text nor the spacing of 2.0 has an effect.
    EXPECT_EQ(tools.measureBlock(String(u"aaa bbb\nccc"), nullptr, width, &widest, 2.0, &height), 1);
    EXPECT_EQ(widest, 0);
    EXPECT_EQ(height, 16);
  }
}

TEST(TextTools, LayoutPastTheEndIsTheNullText) {
  P<CFakeDraw> surface(new CFakeDraw, adoptRef);
  CTextTools tools(surface.get());
  CharPosition pos = CharPosition::none();
  int32_t width = -1;
  // With no position to start from, the null text is returned and the width output is still set,
  // to 0.
  String line = tools.layoutLine(String(u"abc"), nullptr, pos, 100, nullptr, &width, nullptr, nullptr);
  EXPECT_TRUE(line.isNull());
  EXPECT_EQ(width, 0);
}

TEST(TextTools, DrawBlockCentresAtSingleSpacingAndAlignsEachLine) {
  P<CFakeDraw> surface(new CFakeDraw, adoptRef);
  CTextTools tools(surface.get());
  // At spacing 1.0 the block is 32 high: (100 - 32) * 0.5 = 34.
  tools.drawBlock(surface.get(), {10, 20, 49, 100}, String(u"aaa bbb ccc"), nullptr, 2.0, 1.0, 0.5, true);
  ASSERT_EQ(surface->drawn.size(), 2u);
  EXPECT_EQ(surface->drawn[0].text, u"aaa bbb");
  // The first line starts at 20 + 34 = 54 and fills the width of 49, so it stays at x 10. The
  // second is 21 wide and moves right by 49 - 21 = 28, and down by 16 * 2.0 = 32. Spacing thus
  // affects the step between lines but not the centring.
  EXPECT_EQ(surface->drawn[0].at, (SPoint{10, 54}));
  EXPECT_EQ(surface->drawn[1].text, u"ccc");
  EXPECT_EQ(surface->drawn[1].at, (SPoint{10 + 28, 54 + 32}));
  EXPECT_TRUE(surface->clips.empty());
}

TEST(TextTools, StyledRunsAreMeasuredAndDrawnInTheirFonts) {
  P<CFakeDraw> surface(new CFakeDraw, adoptRef);
  P<IFont> plain = surface->font;
  P<IFont> big(new CFakeFont(10, 20, 5, 1), adoptRef);
  P<CFakeRuns> runs(new CFakeRuns({{0, 2, big}, {2, 3, nullptr}, {5, 2, nullptr}}), adoptRef);
  CTextTools tools(surface.get());
  int32_t ascent = 0;
  int32_t descent = 0;
  SSize size = tools.measureLine(String(u"aabbbcc"), runs.get(), &ascent, &descent);
  EXPECT_EQ(size.width, 2 * 10 + 5 * 7);
  EXPECT_EQ(ascent, 20);
  // The leading counts towards the descent: 5 + 1 = 6. The line takes the largest ascent and
  // descent of its runs, giving a height of 20 + 6 = 26.
  EXPECT_EQ(descent, 6);
  EXPECT_EQ(size.height, 26);
  // Measuring switches to the fonts of the runs, so the surface must have its own font back
  // afterwards.
  EXPECT_EQ(surface->font.get(), plain.get());

  tools.drawBlock(surface.get(), {0, 0, 200, 100}, String(u"aabbbcc"), runs.get(), 1.0, 0.0, 0.0, false);
  ASSERT_EQ(surface->drawn.size(), 3u);
  EXPECT_EQ(surface->drawn[0].font, big.get());
  EXPECT_EQ(surface->drawn[0].at, (SPoint{0, 0}));
  // A run without a font is drawn in the surface's font, as it was measured.
  EXPECT_EQ(surface->drawn[1].font, plain.get());
  // Each piece starts where the one before it ends: 2 * 10 = 20, then 20 + 3 * 7 = 41. The second
  // and third runs are drawn separately even though they share a font.
  EXPECT_EQ(surface->drawn[1].at, (SPoint{20, 0}));
  EXPECT_EQ(surface->drawn[2].font, plain.get());
  EXPECT_EQ(surface->drawn[2].at, (SPoint{41, 0}));
  EXPECT_EQ(surface->font.get(), plain.get());
}

TEST(TextTools, DrawBlockRestoresFontAndClipWhenDrawingFails) {
  P<CFakeDraw> surface(new CFakeDraw, adoptRef);
  P<IFont> plain = surface->font;
  P<IFont> big(new CFakeFont(10, 20, 5), adoptRef);
  P<CFakeRuns> runs(new CFakeRuns({{0, 3, big}}), adoptRef);
  // The first drawText throws, at a point where the run's font is in use, so the old font and clip
  // must come back while the exception passes through drawBlock.
  surface->failDrawing = true;
  CTextTools tools(surface.get());
  EXPECT_THROW(tools.drawBlock(surface.get(), {0, 0, 100, 100}, String(u"abc"), runs.get(), 1.0, 0, 0, true),
               std::runtime_error);
  EXPECT_EQ(surface->font.get(), plain.get());
  EXPECT_TRUE(surface->clips.empty());
}

} // namespace
} // namespace veko::gui
