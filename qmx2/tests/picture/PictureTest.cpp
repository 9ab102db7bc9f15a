/*
 * Tests video frames held in one memory block in four layouts: RGB with four bytes a pixel, YUY2,
 * NV12 and YV12. makePicture builds a picture over a block of known bytes, so a test can name the
 * source byte of an expected result. One group sends pictures through CQMXPictureRemote as a byte
 * stream and alters the header to see how the receiver handles sizes that do not fit. The rest
 * read planes and regions, convert to RGB, shrink, fill and copy. The converted RGB form is kept
 * by its source picture and renewed after a shrink.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <numeric>

#include "qmx2/common/CQMXError.h"
#include "qmx2/picture/CNV12Picture.h"
#include "qmx2/picture/CQMXPictureRemote.h"
#include "qmx2/picture/CRGBPicture.h"
#include "qmx2/picture/CYUY2Picture.h"
#include "qmx2/picture/CYV12Picture.h"
#include "support/QmxTestSupport.h"
#include "veko/gui/image/YuvToBgra.h"

namespace qmx2::test {
namespace {

using namespace qmx2::common;

// Bytes 0, 1, 2, ... so every position shows where it came from.
P<veko::IMemoryBlock> countingBlock(int32_t size) {
  P<veko::IMemoryBlock> block = veko::CMemoryBlock::create(size);
  // Byte i holds (i * 7 + 3) mod 256, and as 7 is odd, 256 neighbouring bytes are all different.
  for (int32_t i = 0; i < size; ++i) block->getData()[i] = static_cast<uint8_t>(i * 7 + 3);
  return block;
}

// missing takes that many bytes off the block the kind needs, so a value of 1 makes the
// constructor throw. Types other than the three named in the switch build a YV12 picture.
P<IQMXPictureInt> makePicture(int32_t type, int32_t w, int32_t h, bool bottomUp = false, double t = 1.5,
                              int32_t missing = 0) {
  P<veko::IMemoryBlock> block =
      countingBlock(static_cast<int32_t>(CQMXPictureBase::requiredBytes(type, w, h)) - missing);
  switch (type) {
  case PictureRGB: return veko::makeP<CRGBPicture>(nullptr, t, block.get(), w, h, bottomUp);
  case PictureYUY2: return veko::makeP<CYUY2Picture>(nullptr, t, block.get(), w, h, bottomUp);
  case PictureNV12: return veko::makeP<CNV12Picture>(nullptr, t, block.get(), w, h, bottomUp);
  default: return veko::makeP<CYV12Picture>(nullptr, t, block.get(), w, h, bottomUp);
  }
}

// Unlike messageOf in the converter tests this catches veko::CException; an exception outside that
// type passes through and fails the test.
std::string errorOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const veko::CException& e) {
    return e.getMessage().toStdString();
  }
  return "no error";
}

Bytes blockBytes(veko::IMemoryBlock& b) { return Bytes(b.getData(), b.getData() + b.getSize()); }

struct KindCase {
  // bytes is the size of the pixel data for w x h: 4 bytes a pixel for RGB, 2 for YUY2 and 1.5 for
  // NV12 and YV12.
  int32_t type, w, h, bytes;
  const char* conversion;
};

class PictureKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(PictureKinds, PipeRoundTripRemakesTheKind) {
  const KindCase& c = GetParam();
  P<IQMXPictureInt> picture = makePicture(c.type, c.w, c.h, true, 2.25);
  EXPECT_EQ(picture->getConversionName().toStdString(), c.conversion);
  CQMXPictureRemote sender(picture.get(), nullptr);
  Bytes wire = bytesOf(sender);
  // Type, timestamp, width, height, bottom-up flag and block size take 25 bytes before the pixels,
  // so RGB at 4 x 2 comes to 57.
  ASSERT_EQ(wire.size(), 4u + 8 + 4 + 4 + 1 + 4 + c.bytes);
  // The receiver starts without a picture and has to create one of the kind named on the stream.
  CQMXPictureRemote receiver(nullptr, veko::createMemoryManager().get());
  ASSERT_TRUE(receiver.deserialize(dataStreamOf(wire).get()));
  P<IQMXPicture> back = receiver.getPicture();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->getType(), c.type);
  EXPECT_EQ(back->getTimestamp(), 2.25);
  EXPECT_EQ(back->getWidth(), c.w);
  EXPECT_EQ(back->getHeight(), c.h);
  EXPECT_TRUE(back->isBottomUp());
  EXPECT_EQ(bytesOf(*back), bytesOf(*picture));
}

TEST_P(PictureKinds, PipeSizesMustFitTheData) {
  const KindCase& c = GetParam();
  // The pointer from makePicture ends with this statement, so the sender needs a reference of its
  // own to serialise the picture on the next line.
  CQMXPictureRemote sender(makePicture(c.type, c.w, c.h).get(), nullptr);
  Bytes wire = bytesOf(sender);
  // 65536 * 65536 is 2^32, which is 0 in 32 bits, and 0x7FFFFFFF * 2 wraps to -2. The needed size
  // therefore has to be worked out in a wider type before it is compared.
  for (auto [w, h] : {std::pair{c.w * 10, c.h}, std::pair{-c.w, c.h}, std::pair{65536, 65536},
                      std::pair{0x7FFFFFFF, 0x7FFFFFFF}, std::pair{0x7FFFFFFF, 2}}) {
    Bytes bad = wire;
    // Width follows type and timestamp at 4 + 8 = 12, and height follows it at 16.
    std::memcpy(bad.data() + 12, &w, 4);
    std::memcpy(bad.data() + 16, &h, 4);
    CQMXPictureRemote receiver(nullptr, nullptr);
    EXPECT_FALSE(receiver.deserialize(dataStreamOf(bad).get())) << w << " x " << h;
    EXPECT_FALSE(receiver.getPicture());
  }
  // Sizes that do not fit are refused with false on the pipe, but a constructor handed a block one
  // byte short throws.
  EXPECT_EQ(errorOf([&] { makePicture(c.type, c.w, c.h, false, 0.0, 1); }), "picture data does not fit its size");
}

// A memory stream that, like the slave's pipe, does not tell its size.
class CSizelessStream : public veko::CMemoryIOStream {
public:
  using veko::CMemoryIOStream::CMemoryIOStream;
  // With -1 the receiver cannot compare a claimed length with what the stream has, so the limit
  // must come from the picture's own size.
  int64_t getSize() override { return -1; }
};

// A lying sender's block size costs the receiver no more than the
// picture's own width, height and kind ask; bytes beyond them are passed
// over, so the next value on the stream is read where it lies.
TEST_P(PictureKinds, PipeBlockIsBoundedByThePictureSize) {
  const KindCase& c = GetParam();
  CQMXPictureRemote sender(makePicture(c.type, c.w, c.h).get(), nullptr);
  const Bytes wire = bytesOf(sender);
  // Offset 21, just past type, timestamp, width, height and flag.
  const size_t sizeAt = 4 + 8 + 4 + 4 + 1;
  struct Case {
    const char* what;
    // claimed is written over the block size, extra is the number of filler bytes that really
    // follow the pixels, and read tells whether the picture should arrive.
    int32_t claimed;
    int32_t extra;
    bool read;
  } cases[] = {
      {"1 GiB claimed", 1 << 30, 0, false},
      {"2 GiB - 1 claimed", 0x7FFFFFFF, 0, false},
      {"8 bytes beyond the pixels", c.bytes + 8, 8, true},
  };
  for (const Case& k : cases) {
    Bytes bad = wire;
    std::memcpy(bad.data() + sizeAt, &k.claimed, 4);
    bad.insert(bad.end(), static_cast<size_t>(k.extra), 0xEE);
    // A marker behind the block: reading it back shows that the stream was left at the right
    // position.
    appendLE(bad, 0x12345678, 4);
    auto block = veko::makeP<veko::CMemoryBlock>(static_cast<int32_t>(bad.size()), bad.data());
    P<veko::CMemoryIOStream> memory(new CSizelessStream(block.get()), veko::adoptRef);
    P<veko::CDataInStream> in = veko::CDataInStream::create(memory.get());
    P<veko::IMemoryManager> manager = veko::createMemoryManager();
    {
      CQMXPictureRemote receiver(nullptr, manager.get());
      if (k.read) {
        ASSERT_TRUE(receiver.deserialize(in.get())) << k.what;
        EXPECT_EQ(bytesOf(*receiver.getPicture()), bytesOf(*sender.getPicture())) << k.what;
        EXPECT_EQ(in->readInt(), 0x12345678) << k.what;
      } else {
        // The data end long before the claimed length, so skipping the surplus runs off the stream
        // and throws, and the receiver must still be empty.
        EXPECT_THROW(receiver.deserialize(in.get()), veko::CStreamError) << k.what;
        EXPECT_FALSE(receiver.getPicture()) << k.what;
      }
    }
    // The receiver's scope has ended, so memory it handed back to the manager can show up in the
    // cached size. The pictures take at most 32 bytes, and staying below 4096 rules out a cached
    // buffer of the claimed length.
    EXPECT_LT(manager->getCachedSize(), 4096u) << k.what;
  }
}

// The 4 x 2 NV12 picture carries 12 bytes.
INSTANTIATE_TEST_SUITE_P(All, PictureKinds,
                         ::testing::Values(KindCase{PictureRGB, 4, 2, 32, ""}, KindCase{PictureYUY2, 4, 2, 16, "yuy2rgbMain"},
                                           KindCase{PictureNV12, 4, 2, 12, "nv12rgbMain"},
                                           KindCase{PictureYV12, 4, 2, 12, "yv12rgbMain"}),
                         [](const auto& info) { return std::to_string(info.param.type); });

TEST(PictureRemote, UnknownKindAndEmptyCarrier) {
  Bytes wire;
  // Nothing follows the type, so the kind has to be refused before the rest of the header is read.
  appendLE(wire, 5, 4);
  CQMXPictureRemote receiver(nullptr, nullptr);
  EXPECT_EQ(errorOf([&] { receiver.deserialize(dataStreamOf(wire).get()); }),
            "CQMXPictureRemote: unknown picture type received");
  // Without a picture inside, serialising fails, while getType answers 0 and getPixels null.
  EXPECT_NE(errorOf([&] { bytesOf(receiver); }), "no error");
  EXPECT_EQ(receiver.getType(), 0);
  EXPECT_FALSE(receiver.getPixels(0, 0, 1, 1));
}

TEST(Picture, WholePlanesShareTheData) {
  P<IQMXPictureInt> yv12 = makePicture(PictureYV12, 8, 4);
  P<veko::IMemoryBlock> plane0 = yv12->getImagePlane(0, 0, 0, 8, 4);
  P<veko::IMemoryBlock> v = yv12->getImagePlane(1, 0, 0, 8, 4);
  P<veko::IMemoryBlock> u = yv12->getImagePlane(2, 0, 0, 8, 4);
  ASSERT_TRUE(plane0 && v && u);
  // Plane 0 of the whole picture is the complete block of 48 bytes: 32 of luma, 8 of V at 32 and 8
  // of U at 40. The pointer comparisons below prove that the chroma planes are views into it and
  // not copies.
  EXPECT_EQ(plane0->getSize(), 48);
  EXPECT_EQ(v->getSize(), 8);
  EXPECT_EQ(v->getData(), plane0->getData() + 32);
  EXPECT_EQ(u->getData(), plane0->getData() + 40);
  EXPECT_FALSE(yv12->getImagePlane(3, 0, 0, 8, 4));
  yv12 = nullptr; // the views keep the data alive
  plane0 = nullptr;
  // 40 * 7 + 3 = 283 is stored as 27.
  EXPECT_EQ(u->getData()[0], static_cast<uint8_t>(40 * 7 + 3));

  P<IQMXPictureInt> nv12 = makePicture(PictureNV12, 8, 4);
  P<veko::IMemoryBlock> chroma = nv12->getImagePlane(1, 0, 0, 8, 4);
  // NV12 keeps both chroma components in a single plane of 16 bytes, so index 2 gives null, as
  // index 1 does for YUY2.
  EXPECT_EQ(chroma->getSize(), 16);
  EXPECT_EQ(chroma->getData(), nv12->getImagePlane(0, 0, 0, 8, 4)->getData() + 32);
  EXPECT_FALSE(nv12->getImagePlane(2, 0, 0, 8, 4));
  EXPECT_FALSE(makePicture(PictureYUY2, 8, 4)->getImagePlane(1, 0, 0, 8, 4));
}

TEST(Picture, OddPlaneWidthsRefusedOnYuvKinds) {
  // Horizontal neighbours share their chroma in these kinds, so a region 3 wide would split a
  // pair. RGB pixels stand alone and may be cut at any width.
  EXPECT_EQ(errorOf([] { makePicture(PictureYUY2, 8, 4)->getImagePlane(0, 0, 0, 3, 2); }),
            "CYUY2Picture::getImagePlane nWidth must be a pow of 2!");
  EXPECT_EQ(errorOf([] { makePicture(PictureNV12, 8, 4)->getImagePlane(0, 0, 0, 3, 2); }),
            "CNV12Picture::getImagePlane nWidth must be a pow of 2!");
  EXPECT_EQ(errorOf([] { makePicture(PictureYV12, 8, 4)->getImagePlane(1, 0, 0, 3, 2); }),
            "CYV12Picture::getImagePlane nWidth must be a pow of 2!");
  EXPECT_EQ(errorOf([] { makePicture(PictureRGB, 8, 4)->getImagePlane(0, 0, 0, 3, 2); }), "no error");
}

TEST(Picture, RegionsOfPlanes) {
  // YV12 8 x 4: V plane rows of 4 bytes at 32; region (2, 2, 4, 2) -> row 1, bytes 1..2.
  P<IQMXPictureInt> yv12 = makePicture(PictureYV12, 8, 4);
  Bytes all = blockBytes(*yv12->getImagePlane(0, 0, 0, 8, 4));
  EXPECT_EQ(blockBytes(*yv12->getImagePlane(1, 2, 2, 4, 2)), (Bytes{all[32 + 4 + 1], all[32 + 4 + 2]}));
  // Luma rows are 8 bytes, so columns 2 and 3 are bytes 10 and 11 in row 1 and bytes 18 and 19 in
  // row 2.
  EXPECT_EQ(blockBytes(*yv12->getImagePlane(0, 2, 1, 2, 2)), (Bytes{all[10], all[11], all[18], all[19]}));
  // A region reaching past the picture is clipped: zeros outside, nothing read beyond.
  Bytes clipped = blockBytes(*yv12->getImagePlane(0, 6, 3, 4, 2));
  // Only columns 6 and 7 of row 3 lie inside, starting at 3 * 8 + 6 = 30, and the result still has
  // the requested 4 x 2 size.
  EXPECT_EQ(clipped, (Bytes{all[30], all[31], 0, 0, 0, 0, 0, 0}));
  P<IQMXPictureInt> rgb = makePicture(PictureRGB, 2, 2);
  // From (-1, -1) only the last of the four pixels falls on the picture. It is pixel (0, 0) with
  // the bytes 3, 10, 17 and 24.
  Bytes outside = blockBytes(*rgb->getPixels(-1, -1, 2, 2));
  EXPECT_EQ(outside, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 10, 17, 24}));
}

TEST(Picture, Yuy2ConvertsOnceThroughTheKernel) {
  P<IQMXPictureInt> yuy2 = makePicture(PictureYUY2, 6, 3);
  P<IQMXPicture> rgb = yuy2->getRGBPicture();
  // Two calls return the same object, so the conversion is kept and not repeated.
  EXPECT_EQ(rgb.get(), yuy2->getRGBPicture().get());
  EXPECT_EQ(rgb->getType(), PictureRGB);
  Bytes expected(6 * 3 * 4);
  veko::gui::convertYuy2ToBgra(6, 3, yuy2->getImagePlane(0, 0, 0, 6, 3)->getData(), expected.data());
  EXPECT_EQ(blockBytes(*yuy2->getPixels(0, 0, 6, 3)), expected);
  yuy2->setTimestamp(9.0);
  EXPECT_EQ(yuy2->getTimestamp(), 9.0);
  // The RGB picture got its timestamp when it was made; a later change on the source does not
  // reach it.
  EXPECT_EQ(rgb->getTimestamp(), 1.5);
}

TEST(Picture, Yv12ConvertsWithUAfterV) {
  P<IQMXPictureInt> yv12 = makePicture(PictureYV12, 4, 2);
  // d points into the picture's data and the plane view it came from is gone after this line, so
  // yv12 must stay alive while d is in use.
  const uint8_t* d = yv12->getImagePlane(0, 0, 0, 4, 2)->getData();
  Bytes expected(32);
  // Luma fills 8 bytes, then come 2 bytes of V at 8 and 2 of U at 10. The kernel takes U before V,
  // so the later offset is passed first.
  veko::gui::convertPlanarYuv420ToBgra(4, 2, d, d + 10, d + 8, expected.data());
  EXPECT_EQ(blockBytes(*yv12->getPixels(0, 0, 4, 2)), expected);
}

TEST(Picture, BottomUpCopiesComeOutTopDown) {
  P<IQMXPictureInt> rgb = makePicture(PictureRGB, 2, 3, true);
  Bytes all = blockBytes(*rgb->getPixels(0, 0, 2, 3));
  Bytes out(3 * 12, 0xEE); // pitch 12 for 8 bytes a row
  // getPixels returned the rows as stored, whereas copyPixels reverses them, so output row 0 must
  // equal stored row 2.
  rgb->copyPixels(out.data(), 12, 0, 0, 2, 3);
  for (int row = 0; row < 3; ++row)
    EXPECT_EQ(Bytes(out.begin() + row * 12, out.begin() + row * 12 + 8),
              Bytes(all.begin() + (2 - row) * 8, all.begin() + (3 - row) * 8));
  // A row fills 8 of its 12 bytes, and the padding after it must not be written.
  EXPECT_EQ(out[8], 0xEE);
}

TEST(Picture, ShrinkByFourSizesAndSamples) {
  P<IQMXPictureInt> yuy2 = makePicture(PictureYUY2, 100, 60);
  yuy2->shrinkByFour();
  // 100 / 4 = 25 and 60 / 4 = 15 are brought down to 24 and 12 for YUY2, while RGB keeps 25 x 15.
  EXPECT_EQ(yuy2->getWidth(), 24);
  EXPECT_EQ(yuy2->getHeight(), 12);
  EXPECT_EQ(yuy2->getImagePlane(0, 0, 0, 24, 12)->getSize(), 24 * 12 * 2);
  P<IQMXPictureInt> rgb = makePicture(PictureRGB, 100, 60);
  rgb->shrinkByFour();
  EXPECT_EQ(rgb->getWidth(), 25);
  EXPECT_EQ(rgb->getHeight(), 15);

  P<IQMXPictureInt> nv12 = makePicture(PictureNV12, 32, 16);
  Bytes old = blockBytes(*nv12->getImagePlane(0, 0, 0, 32, 16));
  // Builds the RGB form before shrinking, so the last check can show that the old one is not
  // handed out again.
  nv12->getRGBPicture();
  nv12->shrinkByFour(); // 8 x 4
  Bytes now = blockBytes(*nv12->getImagePlane(0, 0, 0, 8, 4));
  // Samples are picked, not averaged. Chroma starts at 32 * 16 = 512 in the old data and at 8 * 4
  // = 32 in the new, and the two bytes of a chroma pair move together.
  EXPECT_EQ(now[1 * 8 + 2], old[4 * 32 + 8]);              // luma (2, 1) <- (8, 4)
  EXPECT_EQ(now[32 + 1 * 8 + 2], old[512 + 4 * 32 + 8]);   // chroma pair (1, 1) <- (4, 4)
  EXPECT_EQ(now[32 + 1 * 8 + 3], old[512 + 4 * 32 + 9]);
  // The converted form follows the new size.
  EXPECT_EQ(nv12->getRGBPicture()->getWidth(), 8);
}

TEST(Picture, FillBlackInTheOwnLayout) {
  Bytes yuy2(2 * 12, 0);
  makePicture(PictureYUY2, 4, 2)->fillBlack(yuy2.data(), 12, 2, 2);
  // Black is luma 16 with chroma 128, since zeros in both would show as green. The last 4 bytes of
  // the 12-byte row stay as they were.
  EXPECT_EQ(Bytes(yuy2.begin(), yuy2.begin() + 12), (Bytes{16, 128, 16, 128, 16, 128, 16, 128, 0, 0, 0, 0}));
  Bytes nv12(2 * 6, 0);
  makePicture(PictureNV12, 4, 2)->fillBlack(nv12.data(), 6, 0, 2);
  EXPECT_EQ(nv12, (Bytes{16, 16, 16, 128, 128, 128, 16, 16, 16, 128, 128, 128}));
}

TEST(Picture, CopyPlanesToASurface) {
  // NV12 4 x 2 into an 8-byte pitch surface at (2, 0): luma rows, then chroma.
  P<IQMXPictureInt> nv12 = makePicture(PictureNV12, 4, 2);
  Bytes all = blockBytes(*nv12->getImagePlane(0, 0, 0, 4, 2));
  Bytes surface(24, 0);
  // Surface rows start at 0, 8 and 16, two for luma and one for chroma, so column 2 puts the
  // copies at 2, 10 and 18. Chroma keeps the same byte offset because one pair takes as many bytes
  // as two luma samples.
  nv12->copyPlanesTo(surface.data(), 8, 8, 0, 2, 0, 0, 0, 4, 2);
  EXPECT_EQ(Bytes(surface.begin() + 2, surface.begin() + 6), Bytes(all.begin(), all.begin() + 4));
  EXPECT_EQ(Bytes(surface.begin() + 10, surface.begin() + 14), Bytes(all.begin() + 4, all.begin() + 8));
  EXPECT_EQ(Bytes(surface.begin() + 18, surface.begin() + 22), Bytes(all.begin() + 8, all.begin() + 12));
}

} // namespace
} // namespace qmx2::test
