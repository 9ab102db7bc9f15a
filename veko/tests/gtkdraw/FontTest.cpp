/*
 * Tests fonts built on Pango descriptions and brushes built on cairo patterns. The font tests
 * compare style bits and metrics with values worked out for DejaVu Sans, which therefore has to be
 * installed, and follow them into derived fonts. The brush tests count references by hand and
 * watch, through a recording cache, what happens at the last release.
 */
#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include <vector>

#include "veko/gui/win32/fonts/CBrush.h"
#include "veko/gui/win32/fonts/CFont.h"

namespace veko::gui::win32 {
namespace {

P<CFont> fontOfWeight(int weight) {
  PangoFontDescription* description = pango_font_description_from_string("DejaVu Sans 9");
  pango_font_description_set_weight(description, static_cast<PangoWeight>(weight));
  return P<CFont>(new CFont(description, nullptr, true), adoptRef);
}

TEST(Font, BoldFromWeight700) {
  // A semibold weight of 600 does not yet count as bold; 700, Pango's bold, does.
  EXPECT_EQ(fontOfWeight(600)->getStyle() & FontBold, 0);
  EXPECT_EQ(fontOfWeight(700)->getStyle() & FontBold, FontBold);
}

TEST(Font, MeasuresTheFaceFontconfigChose) {
  P<CFont> font = CFont::fromDescription("DejaVu Sans 9");
  EXPECT_EQ(font->getFaceName().toStdString(), "DejaVu Sans");
  // 9 points at 96 DPI are 9 * 96 / 72 = 12 pixels.
  EXPECT_EQ(font->getPixelSize(), 12);
  EXPECT_EQ(font->getAscent(), 12);
  EXPECT_EQ(font->getDescent(), 3);
  EXPECT_EQ(font->getExternalLeading(), 0);
  // The toolkit size: a 15 pixel cell is 11 points at 96 DPI, over 0.6.
  EXPECT_EQ(font->getSize(), 18);
  EXPECT_EQ(font->getAntialiasing(), -1);
}

TEST(Font, DerivedFontsTakeTheToolkitSizeAndStyle) {
  P<CFont> bold = fontOfWeight(700);
  P<IFont> derived = bold->createDerivedFont(15, -1, 0);
  auto* native = dynamic_cast<CFont*>(derived.get());
  ASSERT_NE(native, nullptr);
  // Size 15 at 96 DPI is a 12 pixel character height.
  EXPECT_EQ(native->getPixelSize(), 12);
  EXPECT_EQ(native->getStyle(), FontBold);

  // A -1 keeps the font's own size or style, but the result is still a new object rather than the
  // original.
  P<IFont> same = bold->createDerivedFont(-1, -1, 0);
  EXPECT_NE(same.get(), static_cast<IFont*>(bold.get()));
  EXPECT_TRUE(same->getFaceName().equals(bold->getFaceName()));
  EXPECT_EQ(same->getStyle(), bold->getStyle());

  P<IFont> styled = bold->createDerivedFont(30, FontItalic | FontUnderline, 0);
  EXPECT_EQ(styled->getStyle(), FontItalic | FontUnderline);
  // Size 30 is 30 * 0.6 = 18 points, or 24 pixels. The style passed in replaces the old one
  // entirely, so the bold weight goes back to normal.
  EXPECT_EQ(dynamic_cast<CFont*>(styled.get())->getPixelSize(), 24);
  EXPECT_EQ(pango_font_description_get_weight(dynamic_cast<CFont*>(styled.get())->getHandle()), PANGO_WEIGHT_NORMAL);

  // Size 1 is a height of 0: the default size.
  P<IFont> tiny = bold->createDerivedFont(1, 0, 0);
  EXPECT_GT(dynamic_cast<CFont*>(tiny.get())->getPixelSize(), 0);
  EXPECT_GT(tiny->getAscent(), 0);
}

// Records which brushes are taken out and whether the lock was held at that moment. Depth goes up
// and down with the lock calls, so 0 at the end means that they were balanced.
class CRecordingCache : public IBrushCache {
public:
  void lockBrushCache() override { ++depth; }
  void unlockBrushCache() override { --depth; }
  void takeOutBrush(CBrush* brush) override {
    takenOut.push_back(brush);
    lockedAtTakeOut = depth > 0;
  }
  int depth = 0;
  bool lockedAtTakeOut = false;
  std::vector<CBrush*> takenOut;
};

TEST(Brush, LastReleaseTakesItOutOfTheCacheUnderTheLock) {
  CRecordingCache cache;
  auto* brush = new CBrush(&cache, 0x00336699);
  double r = 0;
  double g = 0;
  double b = 0;
  double a = 0;
  ASSERT_EQ(cairo_pattern_get_rgba(brush->getHandle(), &r, &g, &b, &a), CAIRO_STATUS_SUCCESS);
  // Red is the low byte of the colour and blue the third, so 0x00336699 has red 0x99 and blue
  // 0x33.
  EXPECT_DOUBLE_EQ(r, 0x99 / 255.0);
  EXPECT_DOUBLE_EQ(b, 0x33 / 255.0);
  // A new brush already has one reference. This pair goes to two and back to one, which must not
  // touch the cache; the next release is the last.
  brush->addRef();
  brush->release();
  EXPECT_TRUE(cache.takenOut.empty());
  brush->release();
  ASSERT_EQ(cache.takenOut.size(), 1u);
  // Compares the address only, since the brush has had its last release.
  EXPECT_EQ(cache.takenOut[0], brush);
  EXPECT_TRUE(cache.lockedAtTakeOut);
  EXPECT_EQ(cache.depth, 0);
}

TEST(Brush, ABrushOutlivingItsCacheEndsAlone) {
  CRecordingCache cache;
  auto* brush = new CBrush(&cache, 0);
  // After this the brush no longer knows its cache, so its last release must neither take it out
  // nor leave a lock behind.
  brush->clearOwner();
  brush->release();
  EXPECT_TRUE(cache.takenOut.empty());
  EXPECT_EQ(cache.depth, 0);
}

} // namespace
} // namespace veko::gui::win32
