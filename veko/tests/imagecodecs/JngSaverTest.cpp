/*
 * Saves small generated images as JNG into memory and examines the result. One test reads the
 * signature, header and chunk order directly from the bytes, another loads the file again with the
 * MNG loader and compares pixels within a tolerance, and the last makes the JPEG step fail and
 * checks the error and the untouched stream.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "imagecodecs/CodecTestSupport.h"
#include "veko/gui/format/mng/CJNGSaver.h"
#include "veko/gui/format/mng/CMNGError.h"
#include "veko/gui/format/mng/CMNGLoader.h"
#include "veko/gui/image/IImage.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"

namespace veko::gui::format::mng {
namespace {

using test::Bytes;

// A width x height image in R, G, B, A whose pixel i is given by `pixel`.
template <class F>
P<CRGBAImage> imageOf(int32_t width, int32_t height, F pixel) {
  P<CRGBAImage> image = CRGBAImage::create(width, height, CRGBAPixelFormat::rgba());
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = image->getFirstRow() + y * image->getStride();
    for (int32_t x = 0; x < width; ++x) {
      // The callable must return four bytes in R, G, B, A order, matching the pixel format of the
      // image.
      std::array<uint8_t, 4> value = pixel(x, y);
      std::copy(value.begin(), value.end(), row + 4 * x);
    }
  }
  return image;
}

Bytes saved(IImage& image) {
  P<CMemoryIOStream> out = CMemoryIOStream::create();
  makeP<CJNGSaver>()->save(image, *out);
  P<IMemoryBlock> block = out->getMemoryBlock();
  return Bytes(block->getData(), block->getData() + out->getSize());
}

uint32_t be32(const Bytes& b, size_t at) {
  return uint32_t{b[at]} << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

// The chunk types in file order.
std::vector<std::string> chunksOf(const Bytes& file) {
  std::vector<std::string> types;
  // Starts behind the 8-byte signature. A chunk takes its data plus 12 bytes for length, type and
  // CRC, so a JHDR with 16 data bytes at 8 puts the next chunk at 8 + 12 + 16 = 36.
  for (size_t at = 8; at + 8 <= file.size(); at += 12 + be32(file, at))
    types.emplace_back(reinterpret_cast<const char*>(&file[at + 4]), 4);
  return types;
}

TEST(JNGSaver, WritesTheSignatureAndASequentialHeaderBeforeAlphaAndColour) {
  Bytes file = saved(*imageOf(2, 2, [](int32_t x, int32_t y) {
    return std::array<uint8_t, 4>{static_cast<uint8_t>(100 * x), static_cast<uint8_t>(100 * y), 50, 255};
  }));
  // Signature, chunk length and type, and header data make 32 bytes, the furthest the checks below
  // read.
  ASSERT_GT(file.size(), 8u + 8u + 16u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{0x8B, 'J', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
  EXPECT_EQ(be32(file, 8), 16u);
  EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 16), "JHDR");
  EXPECT_EQ(be32(file, 16), 2u);
  EXPECT_EQ(be32(file, 20), 2u);
  // Colour type, sample depth, compression, interlace 0 (the JPEG data is
  // sequential), then the same for alpha and its filter and interlace.
  EXPECT_EQ(Bytes(file.begin() + 24, file.begin() + 32), (Bytes{14, 8, 8, 0, 8, 8, 0, 0}));
  // A JDAA chunk is expected although each pixel is opaque, and it stands before the colour.
  EXPECT_EQ(chunksOf(file), (std::vector<std::string>{"JHDR", "JDAA", "JDAT", "IEND"}));
}

TEST(JNGSaver, AlphaSurvivesTheRoundTripWithinJpegAccuracy) {
  struct {
    const char* what;
    uint8_t (*alpha)(int32_t x, int32_t y);
  } cases[] = {{"ramp", [](int32_t x, int32_t) { return static_cast<uint8_t>(x * 255 / 15); }},
               {"transparent", [](int32_t, int32_t) { return uint8_t{0}; }},
               {"opaque", [](int32_t, int32_t) { return uint8_t{255}; }}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto pixel = [&](int32_t x, int32_t y) {
      return std::array<uint8_t, 4>{200, 100, 50, c.alpha(x, y)};
    };
    Bytes file = saved(*imageOf(16, 8, pixel));
    EXPECT_EQ(chunksOf(file), (std::vector<std::string>{"JHDR", "JDAA", "JDAT", "IEND"}));
    P<IImage> back = makeP<CMNGLoader>()->tryLoadImage(*test::streamOf(file));
    ASSERT_TRUE(back);
    int32_t width = 0;
    int32_t height = 0;
    back->getSize(width, height);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 8);
    IRGBAImage& rgba = dynamic_cast<IRGBAImage&>(*back);
    for (int32_t y = 0; y < 8; ++y) {
      for (int32_t x = 0; x < 16; ++x) {
        const uint8_t* p = rgba.getFirstRow() + y * rgba.getStride() + 4 * x;
        // JPEG is lossy: at x = 5 the ramp gives 85, and 82 to 88 pass.
        EXPECT_NEAR(p[3], c.alpha(x, y), 3) << x << "," << y;
        // Colour is compared only where the loaded pixel is fully opaque, since clear pixels come
        // back without colour. The transparent case therefore tests alpha alone.
        if (p[3] == 255) {
          EXPECT_NEAR(p[0], 200, 6) << x << "," << y;
        }
      }
    }
  }
}

// libjpeg cannot compress an image without pixels: the save fails with the
// writer's own error, and the stream gets nothing.
TEST(JNGSaver, AFatalJpegErrorEndsTheSave) {
  P<CMemoryIOStream> out = CMemoryIOStream::create();
  P<CRGBAImage> empty = CRGBAImage::create(0, 0, CRGBAPixelFormat::rgba());
  try {
    makeP<CJNGSaver>()->save(*empty, *out);
    FAIL() << "no error";
  } catch (const CMNGError& e) {
    EXPECT_EQ(e.getType().toStdString(), "MNG Error");
    EXPECT_FALSE(e.getMessage().isEmpty());
  }
  // Not even the signature may have been written before the error.
  EXPECT_EQ(out->getSize(), 0);
}

} // namespace
} // namespace veko::gui::format::mng
