/*
 * Tests the conversion of lines from one RGBA pixel format to another and the objects that hand
 * out such converters. A converter wraps a source scan, moves it along with itself and converts a
 * line when asked for it, keeping the result until it moves. A factory gives a converter where
 * both formats are RGBA formats; a manager passes a request on to its factories. The try calls
 * answer null where nothing fits, the create calls throw.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "veko/errors/CException.h"
#include "veko/gui/image/CImageConversionError.h"
#include "veko/gui/image/CImageScanConverterManager.h"
#include "veko/gui/image/CRGBAImage.h"
#include "veko/gui/image/CRGBAImageScanConverter.h"

namespace veko::test {

using gui::CRGBAImage;
using gui::CRGBAPixelFormat;
using gui::IImageScan;

namespace {

// A one-line scan over given bytes in a given format, counting its reads.
class CBytesScan : public CObject, public virtual IImageScan {
public:
  CBytesScan(const CRGBAPixelFormat& f, std::vector<uint8_t> data, int32_t pixels, int32_t lines = 1)
      : format(CRGBAPixelFormat::create(f)), bytes(std::move(data)), width(pixels), height(lines) {}
  gui::SImageRect getRect() override { return {0, 0, width, height}; }
  P<gui::IPixelFormat> getPixelFormat() override { return format; }
  const uint8_t* getLine(int32_t) override {
    ++reads;
    return bytes.data() + static_cast<size_t>(index) * bytes.size() / static_cast<size_t>(height);
  }
  int32_t getLineLength(int32_t) override { return static_cast<int32_t>(bytes.size()) / height; }
  int32_t getLineIndex() override { return index; }
  // A failed step leaves index on the last line, so that line can still be read: with 2 lines it
  // goes 0, 1 and stays 1.
  bool nextLine() override {
    if (index + 1 >= height) return false;
    ++index;
    return true;
  }
  int32_t skipLines(int32_t n) override {
    // Stops on the last line rather than behind it: from index 0 of 2 lines, a skip of 3 moves 1.
    int32_t k = std::min(n, height - 1 - index);
    index += k;
    return k;
  }
  void rewind() override { index = -1; }

  P<CRGBAPixelFormat> format;
  std::vector<uint8_t> bytes;
  int32_t width, height, index = -1, reads = 0;
};

// Implements the interface without being an RGBA format, for the paths that decline it.
class COtherFormat : public CObject, public virtual gui::IPixelFormat {};

std::vector<uint8_t> convert(const CRGBAPixelFormat& from, const CRGBAPixelFormat& to, std::vector<uint8_t> in,
                             int32_t pixels) {
  P<CBytesScan> source = makeP<CBytesScan>(from, std::move(in), pixels);
  gui::CRGBAImageScanConverter converter(source.get(), to);
  EXPECT_TRUE(converter.nextLine());
  const uint8_t* line = converter.getLine(0);
  // Copied out, because the converter and its line buffer end with this function.
  return std::vector<uint8_t>(line, line + converter.getLineLength(0));
}

} // namespace

TEST(ScanConverter, ConvertsChannelsByTheirWidths) {
  const CRGBAPixelFormat& dib = CRGBAPixelFormat::dib();
  const CRGBAPixelFormat& rgba = CRGBAPixelFormat::rgba();
  const CRGBAPixelFormat five(8, 5, 0, 0, 0, 0, 0, 0, 0);  // one 5-bit red channel
  const CRGBAPixelFormat eight(8, 8, 0, 0, 0, 0, 0, 0, 0);
  // Pixels are read low byte first: the bytes 0x00, 0xF8 below are 0xF800, red alone at its full 5
  // bits.
  const CRGBAPixelFormat rgb565(16, 5, 11, 6, 5, 5, 0, 0, 0);
  // A channel is scaled by the two maxima and cut off: 16 * 255 / 31 = 131.6 gives 131, and 128 *
  // 31 / 255 = 15.6 gives 15, where plain shifting would give 128 and 16.
  struct {
    const char* name;
    const CRGBAPixelFormat& from;
    const CRGBAPixelFormat& to;
    std::vector<uint8_t> in;
    int32_t pixels;
    std::vector<uint8_t> out;
  } cases[] = {
      {"B,G,R,A to R,G,B,A", dib, rgba, {1, 2, 3, 4, 5, 6, 7, 8}, 2, {3, 2, 1, 4, 7, 6, 5, 8}},
      {"no alpha gives 255", CRGBAPixelFormat::dibNoAlpha(), rgba, {1, 2, 3, 0}, 1, {3, 2, 1, 255}},
      {"24-bit R,G,B to B,G,R,A", CRGBAPixelFormat::rgb24(), dib, {0x33, 0x22, 0x11, 0x33, 0x22, 0x11}, 2,
       {0x11, 0x22, 0x33, 0xFF, 0x11, 0x22, 0x33, 0xFF}},
      {"R,G,B,A to 24 bits", rgba, CRGBAPixelFormat::rgb24(), {9, 8, 7, 6}, 1, {9, 8, 7}},
      {"5 bits to 8", five, eight, {31, 16, 0, 1}, 4, {255, 131, 0, 8}},
      {"8 bits to 5", eight, five, {255, 128, 7, 8}, 4, {31, 15, 0, 0}},
      {"5-6-5 to R,G,B,A", rgb565, rgba, {0xFF, 0xFF, 0x00, 0xF8}, 2, {255, 255, 255, 255, 255, 0, 0, 255}},
      {"to a target without alpha", rgba, CRGBAPixelFormat::dibNoAlpha(), {1, 2, 3, 4}, 1, {3, 2, 1, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(convert(c.from, c.to, c.in, c.pixels), c.out) << c.name;
}

TEST(ScanConverter, ConvertsEachLineOnceAfterTheSourceMoved) {
  P<CBytesScan> source = makeP<CBytesScan>(CRGBAPixelFormat::dib(), std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}, 1, 2);
  gui::CRGBAImageScanConverter converter(source.get(), CRGBAPixelFormat::rgba());
  ASSERT_TRUE(converter.nextLine());
  converter.getLine(0);
  const uint8_t* line = converter.getLine(0);
  // Two fetches, one source read: the second is served from the converted line.
  EXPECT_EQ(source->reads, 1);
  EXPECT_EQ(line[0], 3);
  ASSERT_TRUE(converter.nextLine());
  EXPECT_EQ(converter.getLine(0)[0], 7);
  EXPECT_EQ(source->reads, 2);
  EXPECT_FALSE(converter.nextLine());
  converter.getLine(0);
  EXPECT_EQ(source->reads, 2) << "a false nextLine keeps the line";
  // The source already stands on its last line, so nothing moves and the converted line stays
  // valid.
  EXPECT_EQ(converter.skipLines(3), 0);
  converter.getLine(0);
  EXPECT_EQ(source->reads, 2);
  converter.rewind();
  EXPECT_EQ(converter.getLineIndex(), -1);
  ASSERT_TRUE(converter.nextLine());
  EXPECT_EQ(converter.getLine(0)[0], 3);
  EXPECT_EQ(source->reads, 3);
  EXPECT_THROW(converter.getLine(1), CInvalidArgError);
  EXPECT_THROW(converter.getLineLength(2), CInvalidArgError);
  EXPECT_EQ(converter.getLineLength(0), 4);
}

TEST(ScanConverter, FactoriesDeclineWhatIsNoRGBAFormat) {
  P<CBytesScan> source = makeP<CBytesScan>(CRGBAPixelFormat::dib(), std::vector<uint8_t>(4), 1);
  P<gui::IPixelFormat> other = makeP<COtherFormat>();
  P<gui::IPixelFormat> rgba = CRGBAPixelFormat::create(CRGBAPixelFormat::rgba());
  gui::CRGBAImageScanConverterFactory factory;
  EXPECT_EQ(factory.tryCreateConverter(source.get(), other.get()), nullptr);
  EXPECT_NE(factory.tryCreateConverter(source.get(), rgba.get()), nullptr);
  P<CBytesScan> alien = makeP<CBytesScan>(CRGBAPixelFormat::dib(), std::vector<uint8_t>(4), 1);
  // A null format must lead to a refusal, not to a failing cast.
  alien->format = nullptr;
  EXPECT_EQ(factory.tryCreateConverter(alien.get(), rgba.get()), nullptr) << "a source without RGBA format";
  // The shifts fit the byte order B, G, R, A: red at bit 16 is the third byte. The text is
  // compared exactly, blanks included.
  std::string sourceText = "RGBA pixel format (bpp: 32, r: 8 bits at 16, g:8 bits at 8, b:8 bits at 0, a:8 bits at 24)";
  try {
    factory.createConverter(source.get(), other.get());
    FAIL();
  } catch (const gui::CImageConversionError& e) {
    EXPECT_EQ(e.getMessage().toStdString(),
              "Error converting image data (Cannot convert from '" + sourceText + "' to '" +
                  other->toString().toStdString() + "'.).");
  }
  // A manager made directly starts empty, unlike the shared one from getImageScanConverterManager.
  gui::CImageScanConverterManager manager;
  EXPECT_EQ(manager.tryCreateConverter(source.get(), rgba.get()), nullptr) << "no factory yet";
  try {
    manager.createConverter(source.get(), rgba.get());
    FAIL();
  } catch (const gui::CImageConversionError& e) {
    EXPECT_EQ(e.getMessage().toStdString(),
              "Error converting image data (No suitable converter could be created from '" + sourceText + "' to '" +
                  rgba->toString().toStdString() + "'.).");
  }
  EXPECT_EQ(gui::CImageConversionError().getMessage().toStdString(), "Error converting image data.");
  P<CException> copy = gui::CImageConversionError(String::fromLatin1("x")).clone();
  // clone returns the base type; the cast shows that the derived type survives, and with it a
  // catch by that type.
  EXPECT_NE(dynamic_cast<gui::CImageConversionError*>(copy.get()), nullptr);
  EXPECT_EQ(copy->getMessage().toStdString(), "Error converting image data (x).");
  // Made directly, a converter over a format that is no RGBA format is a cast error.
  class COddScan : public CBytesScan {
  public:
    using CBytesScan::CBytesScan;
    P<gui::IPixelFormat> getPixelFormat() override { return makeP<COtherFormat>(); }
  };
  P<COddScan> oddScan = makeP<COddScan>(CRGBAPixelFormat::dib(), std::vector<uint8_t>(4), 1);
  // Thrown by the constructor, before a line is asked for, where the factory above returns null.
  EXPECT_THROW(gui::CRGBAImageScanConverter(oddScan.get(), CRGBAPixelFormat::rgba()), CCastError);
}

TEST(ScanConverter, TheManagerAsksItsFactoriesLastFirst) {
  // Logs its id when asked and, if it answers, gives back the source itself, so the test can
  // recognise the answer by its address.
  struct CNamed : CObject, virtual gui::IImageScanConverterFactory {
    explicit CNamed(std::vector<int>& log, int id, bool answers) : log(log), id(id), answers(answers) {}
    P<IImageScan> tryCreateConverter(IImageScan* s, gui::IPixelFormat*) override {
      log.push_back(id);
      return answers ? P<IImageScan>(s) : nullptr;
    }
    P<IImageScan> createConverter(IImageScan* s, gui::IPixelFormat* t) override { return tryCreateConverter(s, t); }
    // A reference shared by the factories, which is how the order across them is recorded.
    std::vector<int>& log;
    int id;
    bool answers;
  };
  std::vector<int> log;
  // The one that answers is added first, so both others must be asked and decline before it.
  P<CNamed> first = makeP<CNamed>(log, 1, true);
  P<CNamed> second = makeP<CNamed>(log, 2, false);
  P<CNamed> third = makeP<CNamed>(log, 3, false);
  P<CBytesScan> source = makeP<CBytesScan>(CRGBAPixelFormat::dib(), std::vector<uint8_t>(4), 1);
  gui::CImageScanConverterManager manager;
  manager.addFactory(first.get());
  manager.addFactory(second.get());
  manager.addFactory(third.get());
  EXPECT_EQ(manager.tryCreateConverter(source.get(), nullptr).get(), static_cast<IImageScan*>(source.get()));
  EXPECT_EQ(log, (std::vector<int>{3, 2, 1}));
  P<CNamed> stranger = makeP<CNamed>(log, 4, true);
  // This one was not added, so removing it changes nothing.
  manager.removeFactory(stranger.get());
  manager.removeFactory(second.get());
  log.clear();
  manager.tryCreateConverter(source.get(), nullptr);
  EXPECT_EQ(log, (std::vector<int>{3, 1}));
  // The process-wide manager is born with the RGBA factory.
  P<gui::IPixelFormat> rgba = CRGBAPixelFormat::create(CRGBAPixelFormat::rgba());
  EXPECT_NE(gui::getImageScanConverterManager()->tryCreateConverter(source.get(), rgba.get()), nullptr);
}

} // namespace veko::test
