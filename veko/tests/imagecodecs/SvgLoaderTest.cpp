/*
 * Checks how the SVG loader turns text into RGBA images: their size, pixels and refusals. The
 * tests build drawings as strings, wrap them in memory streams and read single pixels back through
 * the image's rows. Failures come in two forms: loadImage throws, while tryLoadImage returns an
 * empty pointer and also turns away sources whose name does not end in svg. The pixel limit is
 * state shared by all loads, so the test that changes it puts the default back.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "imagecodecs/CodecTestSupport.h"
#include "support/FileTestSupport.h"
#include "veko/containers/IValueList.h"
#include "veko/gui/format/svg/CSvgLoader.h"
#include "veko/gui/image/IImage.h"
#include "veko/gui/image/ImageBlocks.h"
#include "veko/uri/CURI.h"

namespace veko::gui::format::svg {
namespace {

using test::Bytes;

// Copies the characters without a terminator, so an empty text becomes an empty stream.
Bytes textOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The size text lands inside the root tag as attributes, so it can carry width and height, or just
// a viewBox.
std::string document(const std::string& size, const std::string& body) {
  return "<svg xmlns='http://www.w3.org/2000/svg' " + size + ">" + body + "</svg>";
}

// Red on the left half, half-transparent blue on the right half.
const std::string TwoHalves = document("width='100' height='50'",
                                       "<rect x='0' y='0' width='50' height='50' fill='#ff0000'/>"
                                       "<rect x='50' y='0' width='50' height='50' fill='#0000ff' fill-opacity='0.5'/>");

// Uses a new loader for each call and lets its exceptions through. Null options leave the drawing
// at its natural size.
P<IImage> load(const std::string& text, IValueList* options = nullptr) {
  return makeP<CSvgLoader>()->loadImage(*test::streamOf(textOf(text)), options);
}

std::pair<int32_t, int32_t> sizeOf(IImage& image) {
  int32_t w = 0;
  int32_t h = 0;
  image.getSize(w, h);
  return {w, h};
}

// Rows are stride bytes apart, which may be more than 4 * width, so the offset is y * stride + 4 *
// x. Nothing checks the range: x and y must lie inside the image. An image without RGBA rows makes
// the cast throw.
std::array<uint8_t, 4> pixelAt(IImage& image, int32_t x, int32_t y) {
  IRGBAImage& rgba = dynamic_cast<IRGBAImage&>(image);
  const uint8_t* p = rgba.getFirstRow() + y * rgba.getStride() + 4 * x;
  return {p[0], p[1], p[2], p[3]};
}

TEST(SvgLoader, RendersAtItsNaturalSizeInRedGreenBlueAlphaWithoutPremultiplying) {
  P<IImage> image = load(TwoHalves);
  EXPECT_EQ(sizeOf(*image), std::make_pair(100, 50));
  EXPECT_TRUE(CRGBAPixelFormat::rgba().equals(image->getPixelFormat().get()));
  EXPECT_EQ(pixelAt(*image, 10, 25), (std::array<uint8_t, 4>{255, 0, 0, 255}));
  // Half opacity is 127.5 of 255, hence the tolerance of one around 128. Blue stays at 255;
  // premultiplied pixels would hold about 128 there.
  std::array<uint8_t, 4> blue = pixelAt(*image, 90, 25);
  EXPECT_EQ(blue[0], 0);
  EXPECT_EQ(blue[1], 0);
  EXPECT_EQ(blue[2], 255);
  EXPECT_NEAR(blue[3], 128, 1);
  // The drawing fills the whole image.
  EXPECT_EQ(pixelAt(*image, 99, 49)[3], blue[3]);
}

TEST(SvgLoader, FitsTheRequestedSizeKeepingTheAspectRatio) {
  // The smaller of the two scale factors wins. For 1000 x 30 they are 10 and 0.6, so 100 x 50
  // becomes 60 x 30. Zero and negative sizes count as not given.
  struct {
    int32_t width;
    int32_t height;
    std::pair<int32_t, int32_t> expected;
  } cases[] = {{200, 200, {200, 100}}, {0, -5, {100, 50}}, {50, 400, {50, 25}}, {1000, 30, {60, 30}}};
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    P<IValueList> options = createValueList();
    options->setInt(String::fromLatin1("width"), c.width);
    options->setInt(String::fromLatin1("height"), c.height);
    P<IImage> image = load(TwoHalves, options.get());
    EXPECT_EQ(sizeOf(*image), c.expected);
    // The last pixel belongs to the blue half, so this fails if the image got the new size but the
    // drawing in it was not scaled along.
    EXPECT_EQ(pixelAt(*image, c.expected.first - 1, c.expected.second - 1)[2], 255);
  }
}

TEST(SvgLoader, MeasuresAt96Dpi) {
  // 25.4 mm is one inch, thus 96 pixels, and 12.7 mm is half of that. With only a viewBox, one
  // unit becomes one pixel.
  P<IImage> image = load(document("width='25.4mm' height='12.7mm'", "<rect width='100%' height='100%'/>"));
  EXPECT_EQ(sizeOf(*image), std::make_pair(96, 48));
  P<IImage> viewBoxOnly = load(document("viewBox='0 0 30 20'", "<rect width='30' height='20'/>"));
  EXPECT_EQ(sizeOf(*viewBoxOnly), std::make_pair(30, 20));
}

TEST(SvgLoader, TextThatDrawsNothingIsNoImage) {
  const std::string cases[] = {"this is no svg", document("width='10' height='10'", ""),
                               document("width='10' height='10'", "<g/>"), ""};
  P<CSvgLoader> loader = makeP<CSvgLoader>();
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    try {
      loader->loadImage(*test::streamOf(textOf(text)));
      FAIL() << "no error";
    } catch (const CError& e) {
      EXPECT_EQ(e.getMessage().toStdString(), "could not parse svg image");
    }
    // The name ends in svg, so it is the content that makes the loader decline, here without
    // throwing.
    EXPECT_FALSE(loader->tryLoadImage(*test::streamOf(textOf(text), "file:///a/b.svg")));
  }
}

// A drawing renders at any size it names: beyond the image pixel limit it
// is refused, unless its caller gives a size within the limit, which the
// drawing is scaled down to.
TEST(SvgLoader, ADrawingBeyondThePixelLimitRendersOnlyAtTheCallersSize) {
  // 64 << 20 is 67108864 pixels, the area of 8192 x 8192. The drawing below names 20000 x 20000,
  // or 400 million.
  EXPECT_EQ(getImagePixelLimit(), int64_t{64} << 20);
  const std::string huge = document("width='20000' height='20000'", "<rect width='20000' height='20000' fill='red'/>");
  try {
    load(huge);
    FAIL() << "no error";
  } catch (const CError& e) {
    EXPECT_EQ(e.getMessage().toStdString(), "svg image larger than the limit of 67108864 pixels");
  }
  P<IValueList> options = createValueList();
  options->setInt(String::fromLatin1("width"), 100);
  options->setInt(String::fromLatin1("height"), 80);
  P<IImage> image = load(huge, options.get());
  // The square drawing fits into 100 x 80 as 80 x 80, and this final size is what counts against
  // the limit.
  EXPECT_EQ(sizeOf(*image), std::make_pair(80, 80));
  EXPECT_EQ(pixelAt(*image, 40, 40), (std::array<uint8_t, 4>{255, 0, 0, 255}));
  // A caller's size beyond the limit is refused as well.
  options->setInt(String::fromLatin1("width"), 9000);
  // 9000 x 9000 is 81 million pixels, still above the limit.
  options->setInt(String::fromLatin1("height"), 9000);
  EXPECT_THROW(load(huge, options.get()), CError);

  // The limit is a setting.
  setImagePixelLimit(100 * 50);
  // The limit is inclusive: 5000 pixels pass at a limit of 5000 and are refused at 4999.
  EXPECT_EQ(sizeOf(*load(TwoHalves)), std::make_pair(100, 50));
  setImagePixelLimit(100 * 50 - 1);
  EXPECT_THROW(load(TwoHalves), CError);
  // Later tests in the same process would otherwise run with the tiny limit.
  setImagePixelLimit(DefaultImagePixelLimit);
}

// Shapes that leave no paint are still shapes: a clear image.
TEST(SvgLoader, AnInvisibleShapeGivesAClearImage) {
  P<IImage> image = load(document("width='10' height='8'", "<rect width='10' height='8' opacity='0'/>"));
  EXPECT_EQ(sizeOf(*image), std::make_pair(10, 8));
  EXPECT_EQ(pixelAt(*image, 5, 4), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

TEST(SvgLoader, TakesOnlyStreamsAndURIsNamedSvg) {
  P<CSvgLoader> loader = makeP<CSvgLoader>();
  struct {
    const char* uri;
    bool passes;
  } cases[] = {{"file:///a/Logo.SVG", true}, {"file:///a/logo.svg", true}, {"file:///a/logo.svgz", false},
               {"file:///a/logo", false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.uri);
    // The extension is compared without regard to case and as a whole, so svgz does not pass as
    // svg.
    EXPECT_EQ(hasLoaderExtension(*loader, *CURI::create(String::fromLatin1(c.uri))), c.passes);
    EXPECT_EQ(static_cast<bool>(loader->tryLoadImage(*test::streamOf(textOf(TwoHalves), c.uri))), c.passes);
  }
  // A stream without a URI has no name to judge by, so it is declined, although loadImage accepts
  // the same kind of stream.
  EXPECT_FALSE(loader->tryLoadImage(*test::streamOf(textOf(TwoHalves))));

  test::CTempFolder folder;
  P<IURI> file = test::fileURI(folder.file("Icon.SVG", textOf(TwoHalves)));
  P<IImage> image = loader->tryLoadImage(*file);
  ASSERT_TRUE(image);
  EXPECT_EQ(sizeOf(*image), std::make_pair(100, 50));
  EXPECT_FALSE(loader->tryLoadImage(*test::fileURI((folder.path / "missing.svg").string())));
  // For a missing file the two ways differ again: an empty pointer above, an exception here.
  EXPECT_THROW(loader->loadImage(*test::fileURI((folder.path / "missing.svg").string())), CException);
}

} // namespace
} // namespace veko::gui::format::svg
