#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "gui/GuiFakes.h"
#include "imagecodecs/CodecTestSupport.h"
#include "imagecodecs/JpegDecode.h"
#include "support/FileTestSupport.h"
#include "veko/gui/format/mng/CMNGAnimation.h"
#include "veko/gui/format/mng/CMNGAnimationState.h"
#include "veko/gui/format/mng/CMNGError.h"
#include "veko/gui/format/mng/CMNGLoader.h"
#include "veko/gui/image/IImage.h"
#include "veko/gui/imaging/IAnimation.h"
#include "veko/gui/imaging/IAnimationState.h"
#include "veko/gui/image/ImageBlocks.h"
#include "veko/uri/CURI.h"

namespace veko::gui::format::mng {
namespace {

using test::Bytes;
using test::streamOf;

const Bytes Pixels3x2 = {10, 20, 30, 255, 40, 50, 60, 128, 70, 80, 90, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
// libmng composes onto a transparent canvas: a pixel of alpha 0 keeps no colour.
const Bytes Loaded3x2 = {10, 20, 30, 255, 40, 50, 60, 128, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// The image's pixels as R, G, B, A bytes, rows top-down.
Bytes bytesOf(IImage& image) {
  IRGBAImage& rgba = dynamic_cast<IRGBAImage&>(image);
  EXPECT_TRUE(CRGBAPixelFormat::rgba().equals(rgba.getRGBAPixelFormat().get()));
  int32_t width = 0;
  int32_t height = 0;
  image.getSize(width, height);
  Bytes out;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = rgba.getFirstRow() + y * rgba.getStride();
    out.insert(out.end(), row, row + 4 * width);
  }
  return out;
}

int32_t redOf(IAnimationState& state) { return bytesOf(*state.getImage())[0]; }

void expectSize(IImage& image, int32_t width, int32_t height) {
  int32_t w = 0;
  int32_t h = 0;
  image.getSize(w, h);
  EXPECT_EQ(w, width);
  EXPECT_EQ(h, height);
}

TEST(MNGLoader, APngLoadsAsRedGreenBlueAlphaAtItsSize) {
  P<IImage> image = makeP<CMNGLoader>()->tryLoadImage(*streamOf(test::makePng(3, 2, Pixels3x2)));
  ASSERT_TRUE(image);
  expectSize(*image, 3, 2);
  EXPECT_EQ(bytesOf(*image), Loaded3x2);
}

// Pictures of a few megapixels, opaque, translucent and clear pixels with
// colour, as R, G, B, A: `loaded` has the clear ones without colour, as the
// small image above.
struct SLargePicture {
  Bytes pixels;
  Bytes loaded;
};

SLargePicture largePicture(int32_t width, int32_t height) {
  SLargePicture picture;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t alpha = (x + y) % 3 == 0 ? 0 : (x + y) % 3 == 1 ? 128 : 255;
      const Bytes pixel = {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y), alpha};
      picture.pixels.insert(picture.pixels.end(), pixel.begin(), pixel.end());
      if (alpha == 0) {
        picture.loaded.insert(picture.loaded.end(), {0, 0, 0, 0});
      } else {
        picture.loaded.insert(picture.loaded.end(), pixel.begin(), pixel.end());
      }
    }
  }
  return picture;
}

// The file loads as `shown` at its size, and an animation's image stays a
// state's while the state lives: states share one display.
void expectLoadsAndOutlivesItsDisplay(const Bytes& file, int32_t width, int32_t height, const Bytes& shown) {
  P<IImage> image = makeP<CMNGLoader>()->tryLoadImage(*streamOf(file));
  ASSERT_TRUE(image);
  expectSize(*image, width, height);
  EXPECT_TRUE(bytesOf(*image) == shown);

  P<IAnimation> animation = makeP<CMNGLoader>()->tryLoadAnimation(*streamOf(file));
  ASSERT_TRUE(animation);
  P<IAnimationState> first = animation->createState();
  P<IAnimationState> second = animation->createState();
  animation = nullptr;
  first = nullptr;
  EXPECT_TRUE(bytesOf(*second->getImage()) == shown);
}

TEST(MNGLoader, ALargePngLoadsWithEveryPixelAndOutlivesItsDisplay) {
  for (auto [width, height] : {std::pair{700, 500}, std::pair{100000, 3}, std::pair{3, 100000}, std::pair{1200, 3}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const SLargePicture picture = largePicture(width, height);
    expectLoadsAndOutlivesItsDisplay(test::makePng(width, height, picture.pixels), width, height, picture.loaded);
  }
}

// One JPEG stream decoded by libjpeg alone: its samples, rows packed.
Bytes decodedJpeg(const Bytes& stream) {
  Bytes out;
  test::decodeJpeg(stream, out);
  return out;
}

// What a JNG shows: the colour its JDAT stream decodes to under the alpha of
// its JDAA stream, clear pixels without colour.
Bytes shownJng(const Bytes& file) {
  const Bytes colour = decodedJpeg(test::chunkData(file, "JDAT"));
  const Bytes alpha = decodedJpeg(test::chunkData(file, "JDAA"));
  Bytes out;
  for (size_t i = 0; i < alpha.size(); ++i) {
    if (alpha[i] == 0) {
      out.insert(out.end(), {0, 0, 0, 0});
    } else {
      out.insert(out.end(), {colour[3 * i], colour[3 * i + 1], colour[3 * i + 2], alpha[i]});
    }
  }
  return out;
}

// Sizes below and above a megabyte of pixels, wide and tall, and an sRGB
// chunk, which shows the pixels unchanged.
TEST(MNGLoader, AJngLoadsWithThePixelsOfItsJpegStreamsAndOutlivesItsDisplay) {
  struct {
    int32_t width, height;
    bool sRGB;
  } cases[] = {{16, 8, false}, {700, 500, false}, {4000, 70, false}, {70, 4000, false}, {700, 500, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.sRGB ? " sRGB" : ""));
    Bytes file = test::makeJng(c.width, c.height, largePicture(c.width, c.height).pixels);
    if (c.sRGB) file = test::withChunkAfterHeader(file, "sRGB", {0});
    expectLoadsAndOutlivesItsDisplay(file, c.width, c.height, shownJng(file));
  }
}

TEST(MNGLoader, TheURIFormReadsItsExtensionsInAnyCaseOnly) {
  test::CTempFolder folder;
  P<IURI> png = test::fileURI(folder.file("Logo.PNG", test::makePng(3, 2, Pixels3x2)));
  P<CMNGLoader> loader = makeP<CMNGLoader>();
  P<IImage> image = loader->tryLoadImage(*png);
  ASSERT_TRUE(image);
  EXPECT_EQ(bytesOf(*image), Loaded3x2);
  // Not opened: the file does not exist.
  P<IURI> mng = test::fileURI((folder.path / "missing.mng").string());
  EXPECT_FALSE(loader->tryLoadImage(*mng));
  EXPECT_THROW(loader->tryLoadAnimation(*mng), CException);
}

TEST(MNGLoader, OtherDataIsNotForIt) {
  P<CMNGLoader> loader = makeP<CMNGLoader>();
  Bytes text = {'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e', ' ', 'h', 'e', 'r', 'e'};
  EXPECT_FALSE(loader->tryLoadImage(*streamOf(text)));
  EXPECT_FALSE(loader->tryLoadAnimation(*streamOf(text)));
  try {
    loader->loadImage(*streamOf(text));
    FAIL() << "no error";
  } catch (const CFileFormatNotSupportedError& e) {
    EXPECT_EQ(e.getMessage().toStdString(), "The file format is not supported.");
  }
  EXPECT_THROW(loader->loadAnimation(*streamOf(text)), CFileFormatNotSupportedError);
}

TEST(MNGLoader, ListsItsExtensions) {
  auto names = [](P<IEnum> e) {
    std::vector<std::string> out;
    while (e->hasMore()) out.push_back(nextAsString(*e).toStdString());
    return out;
  };
  P<CMNGLoader> loader = makeP<CMNGLoader>();
  EXPECT_EQ(names(loader->getExtensions()), (std::vector<std::string>{".png", ".jng"}));
  EXPECT_EQ(names(loader->getAnimationExtensions()), (std::vector<std::string>{".mng", ".png", ".jng"}));
}

TEST(MNGAnimation, FramesOf100MillisecondsAdvanceToTheEnd) {
  P<IAnimation> animation = makeP<CMNGLoader>()->tryLoadAnimation(*streamOf(test::makeMng(4, 3, 3, 100)));
  ASSERT_TRUE(animation);
  int32_t w = 0;
  int32_t h = 0;
  animation->getSize(w, h);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 3);
  P<IAnimationState> state = animation->createState();
  EXPECT_EQ(redOf(*state), 10);
  EXPECT_EQ(state->getDelay(), 100);
  EXPECT_TRUE(state->advance());
  EXPECT_EQ(redOf(*state), 11);
  EXPECT_EQ(state->getDelay(), 100);
  // The last frame: the display ends with it.
  EXPECT_TRUE(state->advance());
  EXPECT_EQ(redOf(*state), 12);
  EXPECT_FALSE(state->advance());
  EXPECT_EQ(state->getDelay(), -1);

  state->restart();
  EXPECT_EQ(redOf(*state), 10);
  EXPECT_EQ(state->getDelay(), 100);
  // Every state of a real animation has a display of its own.
  P<IAnimationState> other = animation->createState();
  EXPECT_NE(dynamic_cast<CMNGAnimationState&>(*other).getContext(),
            dynamic_cast<CMNGAnimationState&>(*state).getContext());
}

// A surface that notes the images it is asked to draw.
class CImageRecordingDraw : public test::CFakeDraw {
public:
  CImageRecordingDraw() : CFakeDraw(CRect{0, 0, 100, 100}) {}
  void drawImage(const SPoint& point, IImage* image, const CRect* source, int32_t flag) override {
    drawn = image;
    at = point;
    part = source ? *source : CRect{};
    flags = flag;
  }
  IImage* drawn = nullptr;
  SPoint at;
  CRect part;
  int32_t flags = -1;
};

TEST(MNGAnimation, DrawsTheFrameOnShowThroughTheSurface) {
  P<IAnimation> animation = makeP<CMNGLoader>()->tryLoadAnimation(*streamOf(test::makeMng(4, 3, 3, 100)));
  ASSERT_TRUE(animation);
  P<IAnimationState> state = animation->createState();
  P<CImageRecordingDraw> surface = makeP<CImageRecordingDraw>();
  CRect source{1, 1, 2, 2};
  state->draw(*surface, SPoint{5, 6}, &source, 3);
  EXPECT_EQ(surface->drawn, state->getImage().get());
  EXPECT_EQ(surface->at, (SPoint{5, 6}));
  EXPECT_EQ(surface->part.x, 1);
  EXPECT_EQ(surface->part.width, 2);
  EXPECT_EQ(surface->flags, 3);
}

TEST(MNGAnimation, StatesOfASingleFrameShareOneDisplay) {
  struct {
    const char* what;
    Bytes file;
  } cases[] = {{"png", test::makePng(3, 2, Pixels3x2)}, {"one-frame mng", test::makeMng(4, 3, 1, 100)}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    P<IAnimation> animation = makeP<CMNGLoader>()->tryLoadAnimation(*streamOf(c.file));
    ASSERT_TRUE(animation);
    P<IAnimationState> first = animation->createState();
    P<IAnimationState> second = animation->createState();
    EXPECT_EQ(dynamic_cast<CMNGAnimationState&>(*first).getContext(),
              dynamic_cast<CMNGAnimationState&>(*second).getContext());
    EXPECT_FALSE(first->advance());
    EXPECT_EQ(first->getDelay(), -1);
  }
}

// 70 frames of 1 ms: 50 pass while the display is made, 10 per advance.
TEST(MNGAnimation, OneMillisecondWaitsPassAtOnceWithinLimits) {
  P<IAnimation> animation = makeP<CMNGLoader>()->tryLoadAnimation(*streamOf(test::makeMng(2, 2, 70, 1)));
  ASSERT_TRUE(animation);
  P<IAnimationState> state = animation->createState();
  EXPECT_EQ(redOf(*state), 10 + 50);
  EXPECT_EQ(state->getDelay(), 1);
  EXPECT_TRUE(state->advance());
  EXPECT_EQ(redOf(*state), 10 + 60);
  EXPECT_TRUE(state->advance());
  EXPECT_EQ(redOf(*state), 10 + 69);
  EXPECT_FALSE(state->advance());
}

// Streams that do not know their size, or that were read from before.
TEST(MNGLoader, ReadsAnyStreamFromWhereItStandsToItsEnd) {
  Bytes png = test::makePng(3, 2, Pixels3x2);
  Bytes shifted(7, 'x');
  shifted.insert(shifted.end(), png.begin(), png.end());
  struct {
    const char* what;
    P<test::CTestInStream> stream;
  } cases[] = {{"no size", streamOf(png, nullptr, false)},
               {"not at its start", streamOf(shifted, nullptr, true, 7)},
               {"neither", streamOf(shifted, nullptr, false, 7)}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    P<IImage> image = makeP<CMNGLoader>()->tryLoadImage(*c.stream);
    ASSERT_TRUE(image);
    EXPECT_EQ(bytesOf(*image), Loaded3x2);
  }
}

// A PNG header of the size, without pixels.
Bytes pngHeader(uint32_t width, uint32_t height);

// A PNG whose header asks for 40000 x 40000 pixels, more than an image holds.
Bytes hugePng() { return pngHeader(40000, 40000); }

Bytes pngHeader(uint32_t width, uint32_t height) {
  Bytes file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  auto chunk = [&](const char* type, const Bytes& data) {
    uint32_t n = static_cast<uint32_t>(data.size());
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    for (int shift : {24, 16, 8, 0}) file.push_back(static_cast<uint8_t>(n >> shift));
    file.insert(file.end(), body.begin(), body.end());
    uint32_t crc = static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size())));
    for (int shift : {24, 16, 8, 0}) file.push_back(static_cast<uint8_t>(crc >> shift));
  };
  Bytes header;
  for (uint32_t side : {width, height})
    for (int shift : {24, 16, 8, 0}) header.push_back(static_cast<uint8_t>(side >> shift));
  header.insert(header.end(), {8, 6, 0, 0, 0});
  chunk("IHDR", header);
  chunk("IEND", {});
  return file;
}

TEST(MNGLoader, AHeaderLargerThanAnImageIsNotLoaded) {
  P<CMNGLoader> loader = makeP<CMNGLoader>();
  EXPECT_FALSE(loader->tryLoadImage(*streamOf(hugePng())));
  EXPECT_FALSE(loader->tryLoadAnimation(*streamOf(hugePng())));
  EXPECT_THROW(loader->loadImage(*streamOf(hugePng())), CFileFormatNotSupportedError);
}

// A header claims what its file never fills: beyond the image pixel limit
// (a setting, 64 Mpixel unless set) nothing is allocated for it.
TEST(MNGLoader, AHeaderBeyondThePixelLimitIsNotLoaded) {
  P<CMNGLoader> loader = makeP<CMNGLoader>();
  EXPECT_FALSE(loader->tryLoadAnimation(*streamOf(pngHeader(8192, 8193))));
  EXPECT_FALSE(loader->tryLoadAnimation(*streamOf(pngHeader(1, 67108865))));
  EXPECT_TRUE(loader->tryLoadAnimation(*streamOf(pngHeader(8192, 8192))));
  setImagePixelLimit(6);
  EXPECT_TRUE(loader->tryLoadImage(*streamOf(test::makePng(3, 2, Pixels3x2))));
  setImagePixelLimit(5);
  EXPECT_FALSE(loader->tryLoadImage(*streamOf(test::makePng(3, 2, Pixels3x2))));
  EXPECT_THROW(loader->loadImage(*streamOf(test::makePng(3, 2, Pixels3x2))), CFileFormatNotSupportedError);
  setImagePixelLimit(DefaultImagePixelLimit);
}

// Sides of 31 bits each overflow a 64-bit product: the size check divides.
TEST(ImageBlocks, SizesBeyondAnImageAreRefusedWithoutOverflow) {
  EXPECT_TRUE(fitsRGBAImage(16384, 32767));
  EXPECT_TRUE(fitsRGBAImage(536870911, 1));
  EXPECT_TRUE(fitsRGBAImage(0, INT32_MAX));
  EXPECT_FALSE(fitsRGBAImage(536870912, 1));
  EXPECT_FALSE(fitsRGBAImage(1785246251, 1577058306));
  EXPECT_FALSE(fitsRGBAImage(INT32_MAX, INT32_MAX));
  EXPECT_FALSE(withinImagePixelLimit(1785246251, 1577058306));
}

// libmng keeps and copies objects of the sizes the images declare: one far
// beyond what the frame shows is refused before it is made.
TEST(MNGAnimation, EmbeddedImagesLargerThanTheFrameAreRefused) {
  struct SCase {
    int32_t imageWidth;
    int32_t imageHeight;
    bool refused;
  };
  for (const SCase& c : {SCase{4, 4, false}, SCase{3, 2, false}, SCase{5, 4, true}, SCase{4, 5, true},
                         SCase{30000, 1, true}, SCase{1, 30000, true}}) {
    SCOPED_TRACE(std::to_string(c.imageWidth) + "x" + std::to_string(c.imageHeight));
    const Bytes file = test::makeMng(4, 4, 2, 100, 10, c.imageWidth, c.imageHeight);
    P<CMNGLoader> loader = makeP<CMNGLoader>();
    P<IAnimation> animation = loader->tryLoadAnimation(*streamOf(file));
    ASSERT_TRUE(animation);
    if (c.refused) {
      EXPECT_THROW(animation->createState(), CMNGError);
      EXPECT_THROW(loader->tryLoadImage(*streamOf(file)), CMNGError);
    } else {
      P<IAnimationState> state = animation->createState();
      expectSize(*state->getImage(), 4, 4);
      EXPECT_EQ(redOf(*state), 10);
    }
  }
}

// A MAGN chunk of the proper layout (18 bytes) for objects first to last.
Bytes magnification(uint16_t first, uint16_t last, uint8_t methodX, uint16_t mx, uint16_t my, uint16_t ml,
                    uint16_t mr, uint16_t mt, uint16_t mb, uint8_t methodY) {
  Bytes data;
  auto put16 = [&data](uint16_t v) { data.insert(data.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}); };
  put16(first);
  put16(last);
  data.push_back(methodX);
  for (uint16_t factor : {mx, my, ml, mr, mt, mb}) put16(factor);
  data.push_back(methodY);
  return data;
}

// libmng sizes a magnified image in 32 bits, a side from a zero factor one
// pixel short and the bottom rows of method 1 by the left factor, and then
// writes past what it took: such files are refused before it draws.
TEST(MNGAnimation, MagnificationsLibmngCannotDrawAreRefused) {
  struct SCase {
    const char* name;
    Bytes magn;
    bool refused;
  };
  const SCase cases[] = {
      {"twice", magnification(0, 0, 1, 2, 2, 2, 2, 2, 2, 1), false},
      {"interpolated", magnification(0, 0, 2, 3, 3, 3, 3, 3, 3, 2), false},
      {"zero left factor", magnification(0, 0, 1, 2, 2, 0, 2, 2, 2, 1), true},
      {"zero top factor", magnification(0, 0, 2, 2, 2, 2, 2, 0, 2, 2), true},
      {"bottom above left", magnification(0, 0, 0, 1, 1, 1, 1, 1, 200, 1), true},
      // 46800 x 46800 pixels, 8.2 GiB that libmng's 32 bits make 153 MiB.
      {"beyond the pixel limit", magnification(0, 0, 1, 23400, 23400, 23400, 23400, 23400, 23400, 1), true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = test::withChunkAfterHeader(test::makeMng(2, 2, 1, 100), "MAGN", c.magn);
    P<CMNGLoader> loader = makeP<CMNGLoader>();
    P<IAnimation> animation = loader->tryLoadAnimation(*streamOf(file));
    ASSERT_TRUE(animation);
    if (c.refused) {
      EXPECT_THROW(animation->createState(), CMNGError);
    } else {
      P<IAnimationState> state = animation->createState();
      expectSize(*state->getImage(), 2, 2);
      EXPECT_EQ(redOf(*state), 10);
    }
  }
}

TEST(MNGError, CarriesItsTypeMessageAndCode) {
  CMNGError error(String::fromLatin1("broken"), 6);
  EXPECT_EQ(error.getType().toStdString(), "MNG Error");
  EXPECT_EQ(error.getMessage().toStdString(), "broken");
  EXPECT_EQ(error.getCode(), 6);
  P<CException> copy = error.clone();
  ASSERT_NE(dynamic_cast<CMNGError*>(copy.get()), nullptr);
  EXPECT_EQ(dynamic_cast<CMNGError&>(*copy).getCode(), 6);
}

} // namespace
} // namespace veko::gui::format::mng
