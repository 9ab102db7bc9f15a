#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "veko/gui/mask/CMaskToRects.h"

namespace veko::test {

namespace {

// A mask drawn as rows of text: '#' set, '.' clear.
class CTextMask : public CObject, public virtual gui::IMask {
public:
  CTextMask(std::initializer_list<const char*> rows, uint8_t setByte = 1) {
    for (const char* row : rows) {
      std::string r(row);
      width = static_cast<int32_t>(r.size());
      for (char c : r) pixels.push_back(c == '#' ? setByte : 0);
      ++height;
    }
  }
  gui::SSize getSize() override { return {width, height}; }
  const uint8_t* getData() override { return pixels.data(); }

  std::vector<uint8_t> pixels;
  int32_t width = 0;
  int32_t height = 0;
};

std::vector<CRect> convert(gui::CMaskToRects& converter, CTextMask& mask) {
  converter.clear();
  converter.run(mask);
  std::vector<CRect> result;
  for (int32_t i = 0; i < converter.getCount(); ++i) result.push_back(converter.getRect(i));
  return result;
}

// Every set pixel lies in exactly one rectangle, every clear pixel in none.
void expectExactCover(CTextMask& mask, const std::vector<CRect>& rects) {
  for (int32_t y = 0; y < mask.height; ++y) {
    for (int32_t x = 0; x < mask.width; ++x) {
      int covering = 0;
      for (const CRect& r : rects) {
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) ++covering;
      }
      EXPECT_EQ(covering, mask.pixels[static_cast<size_t>(y * mask.width + x)] ? 1 : 0) << x << "," << y;
    }
  }
}

struct SMaskCase {
  const char* name;
  std::vector<const char*> rows;
  std::vector<CRect> expected;
};

} // namespace

TEST(MaskToRectsTest, KnownMasks) {
  const SMaskCase cases[] = {
      {"all set", {"###", "###"}, {{0, 0, 3, 2}}},
      {"all clear", {"...", "..."}, {}},
      {"one pixel", {"....", "..#.", "...."}, {{2, 1, 1, 1}}},
      {"notch on top", {"#.#", "###"}, {{0, 0, 1, 2}, {2, 0, 1, 2}, {1, 1, 1, 1}}},
      {"identical mixed columns", {"##", "..", "##"}, {{0, 0, 2, 1}, {0, 2, 2, 1}}},
      {"rounded corners", {".##.", "####", ".##."},
       {{1, 0, 2, 3}, {0, 1, 1, 1}, {3, 1, 1, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTextMask mask({});
    for (const char* row : c.rows) {
      std::string r(row);
      mask.width = static_cast<int32_t>(r.size());
      for (char ch : r) mask.pixels.push_back(ch == '#' ? 1 : 0);
      ++mask.height;
    }
    P<gui::CMaskToRects> converter = makeP<gui::CMaskToRects>();
    std::vector<CRect> rects = convert(*converter, mask);
    EXPECT_EQ(rects, c.expected);
    expectExactCover(mask, rects);
  }
}

TEST(MaskToRectsTest, AnyNonZeroByteIsSet) {
  for (uint8_t value : {1, 128, 255}) {
    CTextMask mask({"#.", ".#"}, value);
    P<gui::CMaskToRects> converter = makeP<gui::CMaskToRects>();
    EXPECT_EQ(convert(*converter, mask), (std::vector<CRect>{{0, 0, 1, 1}, {1, 1, 1, 1}})) << int(value);
  }
}

TEST(MaskToRectsTest, IrregularShapeIsCoveredExactlyAndSorted) {
  CTextMask mask({"..####....#", ".######..##", "###..###.#.", "##....##...", "###########", "#.#.#.#.#.#"});
  P<gui::CMaskToRects> converter = makeP<gui::CMaskToRects>();
  std::vector<CRect> rects = convert(*converter, mask);
  expectExactCover(mask, rects);
  for (size_t i = 1; i < rects.size(); ++i) {
    EXPECT_TRUE(rects[i - 1].y < rects[i].y || (rects[i - 1].y == rects[i].y && rects[i - 1].x < rects[i].x));
  }
}

TEST(MaskToRectsTest, ASecondConversionReplacesTheFirst) {
  P<gui::CMaskToRects> converter = makeP<gui::CMaskToRects>();
  CTextMask many({"#.#.#"});
  CTextMask one({"###"});
  converter->run(many);
  EXPECT_EQ(converter->getCount(), 3);
  converter->run(one);
  EXPECT_EQ(converter->getCount(), 1);
  EXPECT_EQ(converter->getRect(0), (CRect{0, 0, 3, 1}));
  converter->clear();
  EXPECT_EQ(converter->getCount(), 0);
}

TEST(MaskToRectsTest, EmptyMaskGivesNothing) {
  CTextMask empty({});
  P<gui::CMaskToRects> converter = makeP<gui::CMaskToRects>();
  converter->run(empty);
  EXPECT_EQ(converter->getCount(), 0);
}

TEST(MaskToRectsTest, SortOrdersByRowThenColumn) {
  CRect rects[] = {{5, 2, 1, 1}, {0, 2, 1, 1}, {3, 0, 1, 1}, {9, 1, 1, 1}};
  gui::CMaskToRects::sortRects(rects, 4);
  EXPECT_EQ(rects[0], (CRect{3, 0, 1, 1}));
  EXPECT_EQ(rects[1], (CRect{9, 1, 1, 1}));
  EXPECT_EQ(rects[2], (CRect{0, 2, 1, 1}));
  EXPECT_EQ(rects[3], (CRect{5, 2, 1, 1}));
}

} // namespace veko::test
