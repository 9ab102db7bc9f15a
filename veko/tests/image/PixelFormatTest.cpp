/*
 * Checks the text, comparison and channel queries of a pixel format. A format is nine numbers: the
 * bits per pixel, then a width and a bit offset for red, green, blue and alpha.
 */
#include <gtest/gtest.h>

#include "veko/base/CObject.h"
#include "veko/gui/image/CRGBAPixelFormat.h"

namespace veko::test {

using gui::CRGBAPixelFormat;

// Among the channels only "r:" is followed by a blank, and the text must match to the character.
TEST(PixelFormat, PrintsTheTemplateWithItsOddBlanks) {
  CRGBAPixelFormat dib(32, 8, 16, 8, 8, 8, 0, 8, 24);
  EXPECT_EQ(dib.toString().toStdString(),
            "RGBA pixel format (bpp: 32, r: 8 bits at 16, g:8 bits at 8, b:8 bits at 0, a:8 bits at 24)");
  EXPECT_EQ(CRGBAPixelFormat().toString().toStdString(),
            "RGBA pixel format (bpp: 0, r: 0 bits at 0, g:0 bits at 0, b:0 bits at 0, a:0 bits at 0)");
  EXPECT_EQ(CRGBAPixelFormat(16, 5, 11, 6, 5, 5, 0, 0, 0).toString().toStdString(),
            "RGBA pixel format (bpp: 16, r: 5 bits at 11, g:6 bits at 5, b:5 bits at 0, a:0 bits at 0)");
}

TEST(PixelFormat, EqualsComparesEveryWidthAndOffset) {
  P<CRGBAPixelFormat> dib = CRGBAPixelFormat::create(CRGBAPixelFormat::dib());
  // The cast to the interface selects construction from any such format, not the class's own copy
  // constructor.
  P<CRGBAPixelFormat> copy = makeP<CRGBAPixelFormat>(static_cast<const gui::IRGBAPixelFormat&>(*dib));
  EXPECT_TRUE(copy->equals(dib.get()));
  EXPECT_TRUE(dib->equals(copy.get()));
  // Differs from dib only in the last number, alpha at bit 23 instead of 24.
  P<CRGBAPixelFormat> otherAlpha = makeP<CRGBAPixelFormat>(32, 8, 16, 8, 8, 8, 0, 8, 23);
  EXPECT_FALSE(dib->equals(otherAlpha.get()));
  EXPECT_FALSE(dib->equals(CRGBAPixelFormat::create(CRGBAPixelFormat::rgba()).get()));
  EXPECT_FALSE(dib->equals(makeP<CObject>().get())) << "not a pixel format";
  EXPECT_FALSE(dib->equals(static_cast<IBase*>(nullptr)));
  CRGBAPixelFormat assigned;
  assigned.assign(CRGBAPixelFormat::rgb24());
  EXPECT_TRUE(assigned.equals(CRGBAPixelFormat::rgb24()));
  EXPECT_EQ(assigned.getBytesPerPixel(), 3);
}

TEST(PixelFormat, ChannelsByIndexAndMasks) {
  const CRGBAPixelFormat& f = CRGBAPixelFormat::dib();
  EXPECT_EQ(f.getChannelOffset(0), 16);
  EXPECT_EQ(f.getChannelOffset(3), 24);
  EXPECT_EQ(f.getChannelBits(4), 0) << "no fifth channel";
  // Eight bits at offset 24: 0xFF shifted left by 24. A channel of width 0 has the mask 0.
  EXPECT_EQ(f.getChannelMask(gui::IRGBAPixelFormat::Alpha), 0xFF000000u);
  EXPECT_EQ(CRGBAPixelFormat::dibNoAlpha().getChannelMask(gui::IRGBAPixelFormat::Alpha), 0u);
}

} // namespace veko::test
