/*
 * Checks, pixel by pixel, what the drawing surfaces hold after text, shapes, images and icons are
 * drawn under clips, offsets and opacities. The CDIBDraw tests draw on a small surface and read it
 * back through getRGBAImage, the double buffer tests paint on a second surface and look at the
 * area taken from the target, and the last test draws into a caller's cairo context. Colours go in
 * as 0xBBGGRR but pixels come out as 0xAARRGGBB, so 0x0000FF is read back as 0xFFFF0000.
 * Rectangles are x, y, width and height. A new CDIBDraw is opaque black, which is why 0xFF000000
 * stands for an untouched pixel.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "veko/errors/CException.h"
#include "veko/gui/win32/draw/CDCDraw.h"
#include "veko/gui/win32/draw/CDIBDraw.h"
#include "veko/gui/win32/draw/CDoubleBuffer.h"
#include "veko/gui/win32/fonts/CFont.h"
#include "veko/win32/icons/CIcon.h"
#include "veko/win32/icons/Handles.h"

namespace veko::gui::win32 {
namespace {

using Pixels = std::set<std::pair<int32_t, int32_t>>;

// Clears the opaque black of a new surface to alpha 0, so that drawing has to produce the alpha as
// well as the colour.
P<CDIBDraw> transparentSurface(int32_t w, int32_t h) {
  P<CDIBDraw> d = CDIBDraw::create(w, h);
  d->getRGBAImage()->fill(0, 0.0);
  return d;
}

// An image whose pixel (x, y) is opaque with blue x and green y.
P<CRGBAImage> gradient(int32_t w, int32_t h) {
  // Both coordinates have to stay below 256, since x has the low byte and y the next one. Pixel
  // (10, 1) is 0xFF00010A, so a wrong pixel in a test tells which source position it was read
  // from.
  P<CRGBAImage> image = CRGBAImage::create(w, h, CRGBAPixelFormat::dib());
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) image->setPixel(x, y, 0xFF000000u | static_cast<uint32_t>(y) << 8 | x);
  }
  image->setOpaque(true);
  return image;
}

// Collects the positions that pass the test, not their values. Two results compare equal when the
// same places match, whatever colours are there.
Pixels where(CDIBDraw& d, bool (*test)(uint32_t)) {
  Pixels out;
  for (int32_t y = 0; y < d.getHeight(); ++y) {
    for (int32_t x = 0; x < d.getWidth(); ++x) {
      if (test(d.getRGBAImage()->getPixel(x, y))) out.insert({x, y});
    }
  }
  return out;
}

TEST(DIBImages, TextOnATransparentSurfaceIsTheExactColourWithCoverageAsAlpha) {
  P<CDIBDraw> d = transparentSurface(80, 40);
  d->setFont(CFont::fromDescription("DejaVu Sans Bold 28px"));
  d->setColor(CColor::fromRGB(200, 30, 60));
  d->drawText({2, 2}, String(u"HW"));
  int full = 0;
  int partial = 0;
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < 80; ++x) {
      const uint32_t p = d->getRGBAImage()->getPixel(x, y);
      const uint32_t a = p >> 24;
      if (a == 0) continue;
      // The colour is not premultiplied: 200, 30, 60 is 0xC81E3C even at a glyph's edge, where
      // alpha alone carries the coverage.
      EXPECT_EQ(p & 0xFFFFFF, 0xC81E3Cu) << x << "," << y;
      if (a == 255) {
        ++full;
      } else {
        ++partial;
      }
    }
  }
  // The lower bounds make sure that glyphs were drawn with both solid and antialiased pixels; on a
  // blank surface the loop would check nothing.
  EXPECT_GT(full, 100);
  EXPECT_GT(partial, 10);
}

TEST(DIBImages, TheScratchSurfaceServesEveryLaterBlend) {
  P<CDIBDraw> d = transparentSurface(130, 40);
  d->setFont(CFont::fromDescription("DejaVu Sans Bold 28px"));
  d->setColor(CColor::fromRGB(200, 30, 60));
  d->drawText({2, 2}, String(u"HW"));
  // A small shape between the two texts makes the second text follow a blend of another size. It
  // lies in rows 38 and 39, below the 36 rows compared.
  d->fillEllipse({0, 38, 4, 2});
  d->drawText({67, 2}, String(u"HW"));
  for (int32_t y = 0; y < 36; ++y) {
    for (int32_t x = 0; x < 65; ++x) {
      // The second text starts at 67 instead of 2, so each pixel must equal the one 65 columns to
      // its left. Anything left over from the earlier blends would show up as a difference.
      ASSERT_EQ(d->getRGBAImage()->getPixel(x + 65, y), d->getRGBAImage()->getPixel(x, y)) << x << "," << y;
    }
  }
}

TEST(DIBImages, BlendedTextFollowsTheOpacityAndTheClip) {
  P<CDIBDraw> d = CDIBDraw::create(80, 40);
  d->setFont(CFont::fromDescription("DejaVu Sans Bold 28px"));
  d->setColor(0xFFFFFF);
  d->setOpacity(0.5);
  d->pushClip({0, 0, 20, 40});
  d->drawText({2, 2}, String(u"HW"));
  const Pixels lit = where(*d, [](uint32_t p) { return p != 0xFF000000u; });
  // Without this check an empty set would let the loop below pass with nothing drawn.
  EXPECT_FALSE(lit.empty());
  for (const auto& [x, y] : lit) {
    EXPECT_LT(x, 20);
    // Half of white over black at most, and the surface stays opaque.
    const uint32_t p = d->getRGBAImage()->getPixel(x, y);
    EXPECT_LE(p & 0xFF, 128u);
    EXPECT_EQ(p >> 24, 255u);
  }
}

TEST(DIBImages, BlendedShapesCoverTheirDirectPixels) {
  P<CDIBDraw> direct = CDIBDraw::create(30, 20);
  direct->setColor(0xFFFFFF);
  // The same two calls run on both surfaces. The opaque one gives the reference set of white
  // pixels, and the transparent one has to reach it while also building up alpha.
  direct->fillEllipse({2, 3, 21, 13});
  direct->drawEllipse({1, 1, 28, 18}, 2);
  P<CDIBDraw> blended = transparentSurface(30, 20);
  blended->setColor(0xFFFFFF);
  blended->fillEllipse({2, 3, 21, 13});
  blended->drawEllipse({1, 1, 28, 18}, 2);
  const Pixels white = where(*direct, [](uint32_t p) { return p == 0xFFFFFFFFu; });
  EXPECT_GT(white.size(), 150u);
  EXPECT_EQ(where(*blended, [](uint32_t p) { return p == 0xFFFFFFFFu; }), white);
  // Shapes have hard edges here: a pixel is either full white or still fully transparent, with no
  // partial alpha between.
  EXPECT_EQ(where(*blended, [](uint32_t p) { return p != 0xFFFFFFFFu && p != 0u; }), Pixels{});
}

TEST(DIBImages, AClippedImageReadsTheSourceWhereTheClipStarts) {
  P<CRGBAImage> source = gradient(40, 3);
  P<CDIBDraw> d = CDIBDraw::create(50, 3);
  d->pushClip({10, 0, 40, 3});
  // The clip covers columns 10 to 49 and the image columns 0 to 39, so 10 to 39 are drawn. Column
  // 10 must show source column 10 (0x0A), not source column 0, and column 39 shows 0x27.
  d->drawImage({0, 0}, source.get(), nullptr, 0);
  EXPECT_EQ(d->getRGBAImage()->getPixel(9, 1), 0xFF000000u);
  EXPECT_EQ(d->getRGBAImage()->getPixel(10, 1), 0xFF00010Au);
  EXPECT_EQ(d->getRGBAImage()->getPixel(39, 2), 0xFF000227u);
  EXPECT_EQ(d->getRGBAImage()->getPixel(40, 2), 0xFF000000u);

  const CRect part{5, 1, 10, 2};
  d->translate({-3, 0});
  // The offset moves the target from 20 to 17, and the part starts at source (5, 1). Pixel (17, 0)
  // is therefore source (5, 1), and pixel (26, 1), nine columns and one row further, is source
  // (14, 2), or 0x00020E.
  d->drawImage({20, 0}, source.get(), &part, 0);
  EXPECT_EQ(d->getRGBAImage()->getPixel(17, 0), 0xFF000105u);
  EXPECT_EQ(d->getRGBAImage()->getPixel(26, 1), 0xFF00020Eu);
}

TEST(DIBImages, ScaledImagesCutByTheClipMatchTheUncutOnes) {
  P<CRGBAImage> source = gradient(7, 5);
  P<CDIBDraw> whole = CDIBDraw::create(30, 30);
  // Scaling 7 by 5 to 23 by 17 gives uneven steps, about 3.3 columns to a source pixel. If the
  // scaling were worked out from the clipped rectangle instead of the whole one, the steps would
  // fall elsewhere and the comparison below would fail.
  whole->drawImageScaled({1, 2, 23, 17}, source.get(), nullptr, 0);
  P<CDIBDraw> cut = CDIBDraw::create(30, 30);
  cut->pushClip({6, 9, 30, 30});
  cut->drawImageScaled({1, 2, 23, 17}, source.get(), nullptr, 0);
  for (int32_t y = 0; y < 30; ++y) {
    for (int32_t x = 0; x < 30; ++x) {
      // Inside the clip the cut drawing equals the whole one; to the left of column 6 or above row
      // 9 the background must be untouched.
      const uint32_t expected = x >= 6 && y >= 9 ? whole->getRGBAImage()->getPixel(x, y) : 0xFF000000u;
      ASSERT_EQ(cut->getRGBAImage()->getPixel(x, y), expected) << x << "," << y;
    }
  }
  // The same size as the source is the plain drawing.
  P<CDIBDraw> plain = CDIBDraw::create(10, 10);
  plain->drawImage({2, 2}, source.get(), nullptr, 0);
  P<CDIBDraw> same = CDIBDraw::create(10, 10);
  same->drawImageScaled({2, 2, 7, 5}, source.get(), nullptr, 0);
  // This compares positions only. Source pixel (0, 0) is itself opaque black, so it is missing
  // from both sets.
  EXPECT_EQ(where(*plain, [](uint32_t p) { return p != 0xFF000000u; }),
            where(*same, [](uint32_t p) { return p != 0xFF000000u; }));
}

TEST(DIBImages, ImagesBlendWithTheOpacity) {
  P<CRGBAImage> red = CRGBAImage::create(1, 1, CRGBAPixelFormat::dib());
  red->fill(0x0000FF, 1.0);
  P<CDIBDraw> d = CDIBDraw::create(2, 1);
  d->setOpacity(0.5);
  d->drawImage({0, 0}, red.get(), nullptr, 0);
  // Opacity 0.5 acts as alpha 127 over the opaque surface.
  EXPECT_EQ(d->getRGBAImage()->getPixel(0, 0), 0xFF7F0000u);
  // At opacity 0 the image must leave the background as it was, alpha included.
  d->setOpacity(0.0);
  d->drawImage({1, 0}, red.get(), nullptr, 0);
  EXPECT_EQ(d->getRGBAImage()->getPixel(1, 0), 0xFF000000u);
}

TEST(DIBImages, IconsDrawOpaqueWhateverTheOpacity) {
  P<CRGBAImage> pixels = CRGBAImage::create(2, 2, CRGBAPixelFormat::dib());
  pixels->fill(0x00FF00, 1.0);
  P<veko::win32::CIcon> icon(new veko::win32::CIcon(veko::win32::createIconHandle(pixels.get()), true), adoptRef);
  P<CDIBDraw> d = CDIBDraw::create(4, 4);
  d->setOpacity(0.25);
  // The 2 by 2 icon covers pixels 1 and 2 in both directions, so (3, 3) is the first one past its
  // corner. Drawing it must ignore the opacity of 0.25 and still leave that value in force
  // afterwards.
  d->drawIcon({1, 1}, icon.get());
  EXPECT_EQ(d->getRGBAImage()->getPixel(1, 1), 0xFF00FF00u);
  EXPECT_EQ(d->getRGBAImage()->getPixel(2, 2), 0xFF00FF00u);
  EXPECT_EQ(d->getRGBAImage()->getPixel(3, 3), 0xFF000000u);
  EXPECT_DOUBLE_EQ(d->getEffectiveOpacity(), 0.25);
}

TEST(DIBImages, ImageToBitmapComposesOverTransparentBlack) {
  P<CRGBAImage> source = gradient(3, 2);
  P<CWin32Bitmap> bitmap = CDIBDraw::imageToBitmap(source.get());
  cairo_surface_t* surface = bitmap->getHandle();
  ASSERT_EQ(cairo_image_surface_get_width(surface), 3);
  // Steps one stride down to the second row, because cairo may pad rows beyond their pixels. Entry
  // 2 is then source (2, 1), or 0x000102.
  const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                      cairo_image_surface_get_stride(surface));
  EXPECT_EQ(row[2], 0xFF000102u);
  EXPECT_THROW(bitmap->isOpaque(), CException);

  P<CRGBAImage> translucent = CRGBAImage::create(2, 1, CRGBAPixelFormat::dib());
  translucent->setPixel(0, 0, 0x80C86432u);
  // A pixel of alpha 0 loses its white when scaled by its alpha and ends up as plain 0.
  translucent->setPixel(1, 0, 0x00FFFFFFu);
  translucent->setOpaque(false);
  P<CWin32Bitmap> premultiplied = CDIBDraw::imageToBitmap(translucent.get());
  const auto* pixel = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(premultiplied->getHandle()));
  // Over transparent black the source comes out unchanged, then each colour
  // is scaled by its alpha: 200 * 128 / 255 = 100.4.
  EXPECT_EQ(pixel[0], 0x80643219u);
  EXPECT_EQ(pixel[1], 0u);
}

TEST(DoubleBuffer, BlitToPutsTheAreaBackWhereTheTargetClipWas) {
  P<CDIBDraw> target = CDIBDraw::create(200, 150);
  target->pushClip({30, 40, 100, 50});
  target->setColor(0x00FF00);
  P<CDoubleBuffer> buffer = CDoubleBuffer::create(120, 60);
  // The buffer takes over the target's clip as its area, along with the target's colour. From here
  // on the drawing calls use the target's coordinates, although the buffer is only 120 by 60.
  buffer->beginPaint(target.get(), {200, 150});
  EXPECT_EQ(buffer->getArea(), (CRect{30, 40, 100, 50}));
  EXPECT_EQ(buffer->getColor(), CColor(0x00FF00));
  buffer->fillRect({0, 0, 200, 150});
  buffer->setColor(0x0000FF);
  buffer->drawPixel({30, 40});
  buffer->blitTo(target.get());
  const IRGBAImage& pixels = *target->getRGBAImage();
  // The area starts at (30, 40) and is 100 by 50, so its last pixel is (129, 89). The pixels just
  // outside, at columns 29 and 130 and row 90, must keep the target's black even though the fill
  // asked for 200 by 150.
  EXPECT_EQ(pixels.getPixel(30, 40), 0xFFFF0000u);
  EXPECT_EQ(pixels.getPixel(129, 89), 0xFF00FF00u);
  EXPECT_EQ(pixels.getPixel(29, 40), 0xFF000000u);
  EXPECT_EQ(pixels.getPixel(130, 89), 0xFF000000u);
  EXPECT_EQ(pixels.getPixel(129, 90), 0xFF000000u);

  // A reset drops the area and its offset: the clip is the full buffer from (0, 0) again and the
  // pixels are black.
  buffer->reset();
  EXPECT_EQ(buffer->getRGBAImage()->getPixel(0, 0), 0xFF000000u);
  EXPECT_EQ(buffer->getClip(), (CRect{0, 0, 120, 60}));
}

TEST(DoubleBuffer, AnEmptyTargetClipTakesTheSizeLimitedPerSide) {
  P<CDIBDraw> target = CDIBDraw::create(300, 40);
  // This clip lies wholly outside the 300 by 40 target, so nothing of it is left. The area then
  // falls back to the given size, limited per side by the buffer: min(300, 120) by min(40, 60).
  target->pushClip({500, 500, 10, 10});
  P<CDoubleBuffer> buffer = CDoubleBuffer::create(120, 60);
  buffer->beginPaint(target.get(), {300, 40});
  EXPECT_EQ(buffer->getArea(), (CRect{0, 0, 120, 40}));
}

// Runs CDCDraw on a context the test owns. The inner block ends the surface object before the
// pixels and the context's clip are examined, so whatever it does on destruction is included.
TEST(DCDraw, WindowContextsBlendThroughCairo) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 4);
  cairo_t* context = cairo_create(surface);
  {
    P<CDCDraw> d(new CDCDraw(context, nullptr, false), adoptRef);
    d->setColor(0xFFFFFF);
    d->fillRect({0, 0, 2, 2});
    d->setOpacity(0.5);
    d->drawPixel({3, 0});
    d->pushClip({4, 0, 2, 4});
    // Columns 4 and 5 are all the clip lets through of this fill, hence the checks at (3, 3) and
    // (6, 3) for black on both sides.
    d->fillRect({0, 2, 8, 2});
    P<CRGBAImage> half = CRGBAImage::create(1, 1, CRGBAPixelFormat::dib());
    half->fill(0x0000FF, 1.0);
    // The image goes to column 7, outside the clip, so the clip has to go first. Surface opacity
    // returns to 1.0 so that the image's own 0.5 is the single cause of the halved red.
    d->popClip();
    d->setOpacity(1.0);
    half->setOpacity(0.5);
    d->drawImage({7, 0}, half.get(), nullptr, 0);
  }
  // Cairo requires a flush before the pixel memory is read directly.
  cairo_surface_flush(surface);
  const auto* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // The top byte of an RGB24 pixel is unused, so it is masked off before comparing.
  auto at = [&](int x, int y) { return reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF; };
  EXPECT_EQ(at(1, 1), 0xFFFFFFu);
  EXPECT_NEAR(static_cast<int>(at(3, 0) & 0xFF), 128, 1);
  EXPECT_EQ(at(3, 3), 0u);
  EXPECT_NEAR(static_cast<int>(at(4, 3) & 0xFF), 128, 1);
  EXPECT_EQ(at(6, 3), 0u);
  EXPECT_NEAR(static_cast<int>(at(7, 0) >> 16), 127, 1);
  EXPECT_EQ(at(7, 0) & 0xFFFF, 0u);
  // The caller's context is handed back as it was.
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
  cairo_clip_extents(context, &x1, &y1, &x2, &y2);
  EXPECT_EQ(x2, 8.0);
  cairo_destroy(context);
  cairo_surface_destroy(surface);
}

} // namespace
} // namespace veko::gui::win32
