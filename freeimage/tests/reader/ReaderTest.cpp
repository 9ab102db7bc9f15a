#include <gtest/gtest.h>

#include <FreeImage.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "freeimage/CError.h"
#include "freeimage/CFreeImageFactory.h"
#include "freeimage/CFreeImageReader.h"
#include "freeimage/FileFormat.h"
#include "veko/base/CGlobalObjFactory.h"

namespace freeimage {
namespace {

using veko::P;

// A folder of its own for the fixtures of one test program.
std::string fixtureFolder() {
  static std::string folder = [] {
    char name[] = "/tmp/freeimage_test_XXXXXX";
    return std::string(mkdtemp(name));
  }();
  return folder;
}

// width x height, red rising to the right, green downwards (top row 0),
// blue 7, alpha 200.
FIBITMAP* gradient(int width, int height) {
  FIBITMAP* b = FreeImage_Allocate(width, height, 32);
  for (int y = 0; y < height; ++y) {
    BYTE* line = FreeImage_GetScanLine(b, height - 1 - y);
    for (int x = 0; x < width; ++x) {
      line[x * 4 + FI_RGBA_RED] = static_cast<BYTE>(x * 255 / std::max(1, width - 1));
      line[x * 4 + FI_RGBA_GREEN] = static_cast<BYTE>(y * 255 / std::max(1, height - 1));
      line[x * 4 + FI_RGBA_BLUE] = 7;
      line[x * 4 + FI_RGBA_ALPHA] = 200;
    }
  }
  return b;
}

std::string save(FIBITMAP* b, FREE_IMAGE_FORMAT fif, const std::string& name) {
  std::string path = fixtureFolder() + "/" + name;
  FIBITMAP* out = b;
  if (fif == FIF_JPEG) out = FreeImage_ConvertTo24Bits(b);
  if (fif == FIF_GIF) {
    FIBITMAP* rgb = FreeImage_ConvertTo24Bits(b);
    out = FreeImage_ColorQuantize(rgb, FIQ_WUQUANT);
    FreeImage_Unload(rgb);
  }
  EXPECT_TRUE(FreeImage_Save(fif, out, path.c_str(), fif == FIF_JPEG ? JPEG_QUALITYSUPERB : 0)) << name;
  if (out != b) FreeImage_Unload(out);
  FreeImage_Unload(b);
  return path;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The JPEG with an EXIF segment holding only the orientation.
std::string withOrientation(const std::string& jpeg, int orientation, const std::string& name) {
  std::string tiff = std::string("II*\0\x08\0\0\0", 8);
  tiff += std::string("\x01\0", 2);                          // one entry
  tiff += std::string("\x12\x01\x03\0\x01\0\0\0", 8);       // 0x0112 SHORT x1
  tiff += std::string(1, static_cast<char>(orientation)) + std::string("\0\0\0", 3);
  tiff += std::string("\0\0\0\0", 4);                        // no next IFD
  std::string payload = std::string("Exif\0\0", 6) + tiff;
  size_t length = payload.size() + 2;
  std::string segment = std::string("\xFF\xE1", 2) + static_cast<char>(length >> 8) + static_cast<char>(length & 255) + payload;
  std::string out = jpeg.substr(0, 2) + segment + jpeg.substr(2);
  std::string path = fixtureFolder() + "/" + name;
  writeAll(path, out);
  return path;
}

std::u16string wide(const std::string& path) { return std::u16string(path.begin(), path.end()); }

P<IFreeImageReader> readerFor(const std::string& path) {
  std::u16string w = wide(path);
  return getFreeImageFactory()->createReader(w.c_str());
}

TEST(Reader, FormatsOpenAndConvertTo32Bits) {
  struct {
    FREE_IMAGE_FORMAT fif;
    const char* name;
  } cases[] = {{FIF_PNG, "a.png"}, {FIF_BMP, "a.bmp"}, {FIF_GIF, "a.gif"}, {FIF_TIFF, "a.tif"}, {FIF_JPEG, "a.jpg"}};
  for (const auto& c : cases) {
    std::string path = save(gradient(40, 30), c.fif, c.name);
    auto reader = readerFor(path);
    ASSERT_NO_THROW(reader->open()) << c.name;
    EXPECT_EQ(reader->getOriginalWidth(), 40) << c.name;
    EXPECT_EQ(reader->getOriginalHeight(), 30) << c.name;
    EXPECT_EQ(reader->getWidth(), 40);
    std::vector<uint8_t> pixels(40 * 30 * 4);
    reader->copyPixels(pixels.data(), 40 * 4);
    // Top left is dark red and green, bottom right full red and green.
    EXPECT_LT(pixels[FI_RGBA_RED], 30) << c.name;
    size_t last = (29 * 40 + 39) * 4;
    EXPECT_GT(pixels[last + FI_RGBA_RED], 220) << c.name;
    EXPECT_GT(pixels[last + FI_RGBA_GREEN], 220) << c.name;
    reader->close();
  }
}

TEST(Reader, PngKeepsItsAlpha) {
  std::string path = save(gradient(8, 8), FIF_PNG, "alpha.png");
  auto reader = readerFor(path);
  reader->open();
  std::vector<uint8_t> pixels(8 * 8 * 4);
  reader->copyPixels(pixels.data(), 32);
  EXPECT_EQ(pixels[FI_RGBA_ALPHA], 200);
  EXPECT_EQ(pixels[FI_RGBA_BLUE], 7);
}

TEST(Reader, ExifOrientationTurnsThePicture) {
  std::string plain = readAll(save(gradient(60, 20), FIF_JPEG, "plain.jpg"));
  struct {
    int exif;
    int code;
    int width;
  } cases[] = {{6, 2, 20}, {3, 3, 60}, {8, 4, 20}, {1, 1, 60}};
  for (const auto& c : cases) {
    auto reader = readerFor(withOrientation(plain, c.exif, "o" + std::to_string(c.exif) + ".jpg"));
    reader->open();
    EXPECT_EQ(reader->getOrientation(), c.code) << c.exif;
    EXPECT_EQ(reader->getWidth(), c.width) << c.exif;
    if (c.exif == 6) {
      // A quarter turn clockwise: the picture's left column becomes the top row.
      std::vector<uint8_t> pixels(20 * 60 * 4);
      reader->copyPixels(pixels.data(), 20 * 4);
      EXPECT_LT(pixels[FI_RGBA_RED], 40);
      EXPECT_GT(pixels[(59 * 20) * 4 + FI_RGBA_RED], 200);
    }
  }
  auto none = readerFor(fixtureFolder() + "/plain.jpg");
  none->open();
  EXPECT_EQ(none->getOrientation(), 1);
}

TEST(Reader, LayoutInABox) {
  std::string wideFile = save(gradient(400, 300), FIF_PNG, "box.png");
  struct {
    int boxW, boxH;
    bool enlarge, fit;
    int outW, outH, offX, offY;
  } cases[] = {
      {256, 192, true, true, 256, 192, 0, 0},
      {256, 256, true, true, 256, 192, 0, 32},
  };
  for (const auto& c : cases) {
    auto reader = readerFor(wideFile);
    reader->setTargetSize(c.boxW, c.boxH, c.enlarge, c.fit);
    reader->setMarginAlpha(0x1ab);
    reader->open();
    auto* r = dynamic_cast<CFreeImageReader*>(reader.get());
    EXPECT_EQ(r->getOutputWidth(), c.outW);
    EXPECT_EQ(r->getOutputHeight(), c.outH);
    EXPECT_EQ(r->getOutputX(), c.offX);
    EXPECT_EQ(r->getOutputY(), c.offY);
    std::vector<uint8_t> pixels(static_cast<size_t>(c.boxW * c.boxH * 4), 0x55);
    reader->copyPixels(pixels.data(), c.boxW * 4);
    if (c.offY > 0) {
      EXPECT_EQ(pixels[0], 0);
      EXPECT_EQ(pixels[3], 0xab);
      EXPECT_EQ(pixels[static_cast<size_t>((c.boxH - 1) * c.boxW * 4 + 3)], 0xab);
      EXPECT_EQ(pixels[static_cast<size_t>(c.offY * c.boxW * 4 + 3)], 200);
    }
    int32_t left, top, right, bottom;
    reader->getContentRect(left, top, right, bottom);
    EXPECT_EQ(top, c.offY);
    EXPECT_EQ(bottom, c.offY + c.outH);
  }
  std::string small = save(gradient(100, 50), FIF_PNG, "small.png");
  for (bool enlarge : {false, true}) {
    auto reader = readerFor(small);
    reader->setTargetSize(400, 400, enlarge, true);
    reader->open();
    auto* r = dynamic_cast<CFreeImageReader*>(reader.get());
    EXPECT_EQ(r->getOutputWidth(), enlarge ? 400 : 100);
    EXPECT_EQ(r->getOutputHeight(), enlarge ? 200 : 50);
    EXPECT_EQ(r->getOutputX(), enlarge ? 0 : 150);
    EXPECT_EQ(r->getOutputY(), enlarge ? 100 : 175);
  }
  auto unfitted = readerFor(wideFile);
  unfitted->setTargetSize(100, 100, true, false);
  unfitted->open();
  EXPECT_EQ(dynamic_cast<CFreeImageReader*>(unfitted.get())->getOutputWidth(), 100); // the thumbnail
}

TEST(Reader, MarginsSurroundThePictureOnEverySide) {
  std::string small = save(gradient(100, 50), FIF_PNG, "margins.png");
  for (bool enlarge : {false, true}) {
    auto reader = readerFor(small);
    reader->setTargetSize(400, 400, enlarge, true);
    reader->setMarginAlpha(0x31);
    reader->open();
    int32_t left, top, right, bottom;
    reader->getContentRect(left, top, right, bottom);
    std::vector<uint8_t> pixels(400 * 400 * 4, 0x55);
    reader->copyPixels(pixels.data(), 400 * 4);
    for (int32_t y = 0; y < 400; ++y) {
      for (int32_t x = 0; x < 400; ++x) {
        const uint8_t* p = &pixels[static_cast<size_t>((y * 400 + x) * 4)];
        bool inside = x >= left && x < right && y >= top && y < bottom;
        if (inside) {
          ASSERT_EQ(p[FI_RGBA_BLUE], 7) << enlarge << " " << x << "," << y;
          ASSERT_EQ(p[FI_RGBA_ALPHA], 200) << enlarge << " " << x << "," << y;
        } else {
          ASSERT_EQ(p[0] | p[1] | p[2], 0) << enlarge << " " << x << "," << y;
          ASSERT_EQ(p[3], 0x31) << enlarge << " " << x << "," << y;
        }
      }
    }
    // The picture the right way up: green grows downwards, red to the right.
    const uint8_t* topLeft = &pixels[static_cast<size_t>((top * 400 + left) * 4)];
    const uint8_t* bottomRight = &pixels[static_cast<size_t>(((bottom - 1) * 400 + right - 1) * 4)];
    EXPECT_EQ(topLeft[FI_RGBA_GREEN], 0);
    EXPECT_EQ(topLeft[FI_RGBA_RED], 0);
    // One to one the corner is exact; the bilinear steps fall a little short.
    EXPECT_GE(bottomRight[FI_RGBA_GREEN], enlarge ? 250 : 255);
    EXPECT_GE(bottomRight[FI_RGBA_RED], enlarge ? 250 : 255);
  }
}

TEST(Reader, CropTakesAPart) {
  auto reader = readerFor(save(gradient(100, 100), FIF_PNG, "crop.png"));
  reader->setCrop(0.5, 0, 0.5, 0.5);
  reader->open();
  EXPECT_EQ(reader->getWidth(), 50);
  EXPECT_EQ(reader->getHeight(), 50);
  std::vector<uint8_t> pixels(50 * 50 * 4);
  reader->copyPixels(pixels.data(), 200);
  EXPECT_GT(pixels[FI_RGBA_RED], 120);  // starts in the middle
  EXPECT_LT(pixels[FI_RGBA_GREEN], 5);  // at the top
}

std::string text(const char16_t* wide) {
  std::string out;
  for (; wide && *wide; ++wide) out += static_cast<char>(*wide);
  return out;
}

// The box getWidth and getHeight report is the one copyPixels fills: the
// target box with fit into box, else the crop (a 4 x 3 picture asked into a
// 4 x 1 box without fitting wrote 16 bytes past a buffer of the box).
TEST(Reader, TheBoxItReportsIsTheBoxItFills) {
  std::string picture = save(gradient(4, 3), FIF_PNG, "four-by-three.png");
  const struct {
    int boxW, boxH;
    bool fit;
    int width, height;
    int32_t left, top, right, bottom;
  } cases[] = {
      {4, 1, false, 4, 3, 0, 0, 4, 3},  // the crop
      {0, 0, true, 4, 3, 0, 0, 4, 3},   // no box
      {4, 1, true, 4, 1, 1, 0, 2, 1},   // the box, the picture fitted in
      {8, 8, true, 8, 8, 0, 1, 8, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.boxW) + "x" + std::to_string(c.boxH) + (c.fit ? " fitted" : ""));
    auto reader = readerFor(picture);
    reader->setTargetSize(c.boxW, c.boxH, true, c.fit);
    reader->open();
    ASSERT_EQ(reader->getWidth(), c.width);
    ASSERT_EQ(reader->getHeight(), c.height);
    int32_t left, top, right, bottom;
    reader->getContentRect(left, top, right, bottom);
    EXPECT_EQ(std::vector<int32_t>({left, top, right, bottom}), std::vector<int32_t>({c.left, c.top, c.right, c.bottom}));
    // A guard after the box: nothing is written past it.
    const size_t box = size_t(c.width) * size_t(c.height) * 4;
    std::vector<uint8_t> pixels(box + 64, 0x55);
    reader->copyPixels(pixels.data(), c.width * 4);
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + std::ptrdiff_t(box), pixels.end()), std::vector<uint8_t>(64, 0x55));
    // The picture's bottom right pixel lands at the content's bottom right.
    EXPECT_EQ(pixels[size_t((bottom - 1) * c.width + right - 1) * 4 + FI_RGBA_ALPHA], 200);
  }
}

// A 54-byte header of a 24-bit BMP of width x height and `tail` bytes of
// pixels.
std::string bmpHeader(uint32_t width, uint32_t height, size_t tail) {
  std::string b = "BM";
  auto put32 = [&b](uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto put16 = [&b](uint16_t v) { b += static_cast<char>(v & 0xff), b += static_cast<char>(v >> 8); };
  put32(static_cast<uint32_t>(54 + tail));
  put32(0);
  put32(54);
  put32(40);
  put32(width);
  put32(height);
  put16(1);
  put16(24);
  for (int i = 0; i < 6; ++i) put32(0);
  return b + std::string(tail, '\x7f');
}

// A header is read before the pixels: a 91-byte BMP claiming 10755 x
// 262151 pixels asked FreeImage for 8.4 GB.
TEST(Reader, APictureBeyondThePixelLimitIsRefusedByItsHeader) {
  const std::string claims = bmpHeader(10755, 262151, 37);
  ASSERT_EQ(claims.size(), 91u);
  std::string path = fixtureFolder() + "/claims.bmp";
  writeAll(path, claims);
  auto fromFile = readerFor(path);
  auto fromMemory =
      getFreeImageFactory()->createReader(reinterpret_cast<const uint8_t*>(claims.data()), int32_t(claims.size()));
  for (IFreeImageReader* reader : {fromFile.get(), fromMemory.get()}) {
    EXPECT_THROW(reader->open(), CError);
    EXPECT_NE(text(reader->getErrorText()).find("is 10755 x 262151 pixels, more than the limit of 67108864"),
              std::string::npos)
        << text(reader->getErrorText());
    // The header alone is read without its pixels.
    reader->openOnlyMetadata();
    EXPECT_EQ(reader->getOriginalWidth(), 10755);
    EXPECT_EQ(reader->getOriginalHeight(), 262151);
  }
  // Formats whose plug-ins cannot read a header alone: a GIF's sizes are
  // read here; XBM, whose size nothing reads, is not read at all.
  const std::string gif = std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13) +
                          std::string("\x2c\x00\x00\x00\x00\x30\x75\x30\x75\x00\x02\x02\x44\x01\x00\x3b", 16);
  const std::string xbm = "#define x_width 1\n#define x_height 1\nstatic char x_bits[] = { 0x00 };\n";
  const struct {
    const std::string* bytes;
    const char* expected;
  } others[] = {{&gif, "is 30000 x 30000 pixels, more than the limit"},
                {&xbm, "the XBM picture Memory block (70 bytes) is not read: its loader trusts the file"}};
  for (const auto& other : others) {
    auto reader = getFreeImageFactory()->createReader(reinterpret_cast<const uint8_t*>(other.bytes->data()),
                                                      int32_t(other.bytes->size()));
    EXPECT_THROW(reader->open(), CError);
    EXPECT_NE(text(reader->getErrorText()).find(other.expected), std::string::npos) << text(reader->getErrorText());
  }
  // Within the limit the same kind of file loads.
  std::string small = fixtureFolder() + "/small.bmp";
  writeAll(small, bmpHeader(4, 2, 24));
  auto reader = readerFor(small);
  reader->open();
  EXPECT_EQ(reader->getWidth(), 4);
}

// Crop fractions above 1, below 0 or NaN on a header two billion pixels
// wide: the crop is cut to the picture in doubles (a cast of 3e9 to an
// integer was undefined).
TEST(Reader, CropsBeyondTheSidesOfAHugeHeaderAreCutToThem) {
  const std::string wide = bmpHeader(2000000000, 1, 16);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double x, width;
    int32_t expected;
  } cases[] = {{0, 1.5, 2000000000}, {0.5, 1.5, 1000000000}, {-0.5, 0.25, 500000000}, {nan, nan, 0}, {2, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.width));
    auto reader =
        getFreeImageFactory()->createReader(reinterpret_cast<const uint8_t*>(wide.data()), int32_t(wide.size()));
    reader->setCrop(c.x, 0, c.width, 1e300);
    reader->openOnlyMetadata();
    EXPECT_EQ(reader->getOriginalWidth(), 2000000000);
    EXPECT_EQ(reader->getWidth(), c.expected);
    EXPECT_EQ(reader->getHeight(), 1);
  }
}

TEST(Reader, JpegSizeHintAndMetadataOnly) {
  std::string path = save(gradient(1600, 1200), FIF_JPEG, "big.jpg");
  auto reader = readerFor(path);
  reader->setTargetSize(200, 150, true, true);
  reader->open();
  EXPECT_EQ(reader->getOriginalWidth(), 1600);
  EXPECT_EQ(reader->getOriginalHeight(), 1200);
  EXPECT_EQ(reader->getWidth(), 200);
  reader->close();
  auto header = readerFor(path);
  header->openOnlyMetadata();
  EXPECT_EQ(header->getOriginalWidth(), 1600);
  std::vector<uint8_t> pixels(16, 9);
  header->copyPixels(pixels.data(), 16); // nothing loaded: nothing written
  EXPECT_EQ(pixels[0], 9);
}

TEST(Reader, WrongExtensionStillLoads) {
  std::string png = save(gradient(10, 10), FIF_PNG, "real.png");
  std::string renamed = fixtureFolder() + "/really_png.jpg";
  writeAll(renamed, readAll(png));
  auto reader = readerFor(renamed);
  EXPECT_NO_THROW(reader->open());
}

TEST(Reader, BadFilesGiveTheError) {
  std::string full = readAll(save(gradient(64, 64), FIF_JPEG, "whole.jpg"));
  std::string truncated = fixtureFolder() + "/truncated.jpg";
  writeAll(truncated, full.substr(0, 20));
  std::mt19937 random(7);
  std::string noise(5000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::string noisy = fixtureFolder() + "/noise.png";
  writeAll(noisy, noise);
  for (const std::string& path : {truncated, noisy, fixtureFolder() + "/missing.bmp"}) {
    auto reader = readerFor(path);
    try {
      reader->open();
      // A cut-off JPEG may decode to a grey picture; it must not crash.
    } catch (const CError& e) {
      EXPECT_EQ(e.getCode(), 0);
      EXPECT_EQ(std::string(e.getMessage()), "file://" + path);
    }
  }
  auto reader = readerFor(noisy);
  EXPECT_THROW(reader->open(), CError);
  std::vector<uint8_t> memoryNoise(noise.begin(), noise.end());
  auto fromMemory = getFreeImageFactory()->createReader(memoryNoise.data(), static_cast<int32_t>(memoryNoise.size()));
  try {
    fromMemory->open();
    ADD_FAILURE();
  } catch (const CError& e) {
    EXPECT_EQ(std::string(e.getMessage()), "Memory block (5000 bytes)");
  }
}

// The picture as a file of that name and as a memory block of the bytes,
// which stay the caller's.
std::vector<P<IFreeImageReader>> readersOf(const std::string& name, const std::string& bytes) {
  const std::string path = fixtureFolder() + "/" + name;
  writeAll(path, bytes);
  return {readerFor(path), getFreeImageFactory()->createReader(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                               static_cast<int32_t>(bytes.size()))};
}

// Big-endian 32-bit words.
std::string words(std::initializer_list<uint32_t> values) {
  std::string out;
  for (uint32_t v : values)
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
  return out;
}

// A Sun raster of 8-bit grey pixels, rows padded to 16 bits.
std::string rasterBytes(uint32_t width, uint32_t height, const std::string& pixels) {
  return words({0x59a66a95, width, height, 8, static_cast<uint32_t>(pixels.size()), 1, 0, 0}) + pixels;
}

// A Photoshop header of three 8-bit RGB channels, no resources or layers.
std::string photoshopBytes(uint32_t width, uint32_t height) {
  std::string head = std::string("8BPS\0\1", 6) + std::string(6, '\0') + std::string("\0\3", 2) +
                     words({height, width}) + std::string("\0\x08\0\x03", 4);
  return head + words({0, 0, 0}) + std::string("\0\0", 2) + std::string(64, '\1');
}

// An icon of one 24-bit bitmap with the sides of its bitmap header.
std::string iconBytes(int32_t width, int32_t height) {
  const auto le = [](uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
    return out;
  };
  const std::string bitmap = le(40, 4) + le(static_cast<uint32_t>(width), 4) + le(static_cast<uint32_t>(height), 4) +
                             le(1, 2) + le(24, 2) + std::string(24, '\0') + std::string(400, '\1');
  return le(0, 2) + le(1, 2) + le(1, 2) + std::string("\3\2\0\0", 4) + le(1, 2) + le(24, 2) +
         le(static_cast<uint32_t>(bitmap.size()), 4) + le(22, 4) + bitmap;
}

// A run-length compressed Photoshop picture of three 8-bit channels, one
// row each: the rows' PackBits packets as given.
std::string photoshopRleBytes(uint32_t width, const std::vector<std::string>& rows) {
  std::string out = std::string("8BPS\0\1", 6) + std::string(6, '\0') + std::string("\0\3", 2) + words({1, width}) +
                    std::string("\0\x08\0\x03", 4) + words({0, 0, 0}) + std::string("\0\1", 2);
  for (const std::string& row : rows) out += std::string{static_cast<char>(row.size() >> 8), static_cast<char>(row.size())};
  for (const std::string& row : rows) out += row;
  return out;
}

std::string hdrBytes(const std::string& sizeLine) {
  return "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n" + sizeLine + "\n" + std::string(64, '\0');
}

// PNM headers whose sides the loader reads otherwise than the header-only
// load reports (which gives the absolute values): each loaded its pixels
// past the bitmap; a TARGA whose pixels begin past its end. They are
// refused before any pixel is read, from a file and from memory; headers
// that mean what they say still load.
TEST(Reader, HeadersTheLoaderReadsOtherwiseAreRefused) {
  const struct {
    const char* name;
    std::string bytes;
    int32_t width, height; // 0: refused
  } cases[] = {
      // Digits beyond an int: the loader's width wraps to -3.
      {"wrapped-width.pbm", "P410000000000000000000000000004294967293 2\n", 0, 0},
      {"wrapped-height.ppm", "P6\n3 10000000000000000000000000004294967294\n255\n" + std::string(18, 'x'), 0, 0},
      // Wrapping to 3 would be read alike, but no picture is that wide.
      {"wide-wrap.pgm", "P5\n4294967299 2\n255\n" + std::string(6, 'x'), 0, 0},
      // A TARGA whose identification field runs past the end: its loader
      // asked for 2^64 bytes for its packed pixels.
      {"long-identification.tga", std::string("\x60\0\x0a\0\0\0\0\0\0\0\0\0\x05\0\x02\0\x20\0", 18) + "\1", 0, 0},
      {"identified.tga", std::string("\x02\0\x02\0\0\0\0\0\0\0\0\0\x03\0\x02\0\x18\0", 18) + "id" +
                             std::string(18, '\7'), 3, 2},
      {"commented.pbm", "P4\n# a comment\n#\n3 2\n\x1f\xff", 3, 2},
      {"plain.pgm", "P2 3 2 255 0 1 2 3 4 5\n", 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const P<IFreeImageReader>& reader : readersOf(c.name, c.bytes)) {
      if (c.width == 0) {
        EXPECT_THROW(reader->open(), CError);
        const std::u16string text = reader->getErrorText();
        EXPECT_NE(text.find(u"has sides its loader reads otherwise than its header, or pixels beyond its end"),
                  std::u16string::npos)
            << std::string(text.begin(), text.end());
        continue;
      }
      ASSERT_NO_THROW(reader->open());
      EXPECT_EQ(reader->getWidth(), c.width);
      EXPECT_EQ(reader->getHeight(), c.height);
      std::vector<uint8_t> pixels(size_t(c.width) * size_t(c.height) * 4);
      reader->copyPixels(pixels.data(), c.width * 4);
      reader->close();
    }
  }
  // What FreeImage writes of these formats reads back.
  for (FREE_IMAGE_FORMAT fif : {FIF_PPMRAW, FIF_PGM}) {
    FIBITMAP* made = gradient(7, 5);
    FIBITMAP* picture = FreeImage_ConvertTo24Bits(made);
    FreeImage_Unload(made);
    if (fif == FIF_PGM) {
      FIBITMAP* grey = FreeImage_ConvertToGreyscale(picture);
      FreeImage_Unload(picture);
      picture = grey;
    }
    const std::string path = fixtureFolder() + "/saved." + FreeImage_GetFormatFromFIF(fif);
    ASSERT_TRUE(FreeImage_Save(fif, picture, path.c_str(), 0)) << path;
    FreeImage_Unload(picture);
    auto reader = readerFor(path);
    ASSERT_NO_THROW(reader->open()) << path;
    EXPECT_EQ(reader->getWidth(), 7) << path;
    EXPECT_EQ(reader->getHeight(), 5) << path;
  }
}

// FreeImage's loaders of the other built-in formats trust what the file
// says: Photoshop sides beyond an int, packed rows longer or shorter than
// their lines, resource lengths of a gigabyte in a few hundred bytes; a
// Sun raster's palette for 24-bit pixels, which have none, and sides
// beyond the 16 bits its loader counts in, where it never ends; negative
// HDR and icon sides; an icon's bitmap header that lies. No such picture
// is read, a sound one neither, for its header or its pixels.
TEST(Reader, PicturesWhoseLoaderTrustsTheFileAreNotRead) {
  // Made by hand: FreeImage's own Photoshop writer leaks.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"sound.psd", photoshopBytes(4, 4)},
      {"negative-width.psd", photoshopBytes(0xFFFFFFFD, 2)},
      {"negative-height.psd", photoshopBytes(3, 0xFFFFFFFE)},
      // Rows of 5 bytes: a literal of 5, then a run of 6 or a literal of 2.
      {"overlong-row.psd", photoshopRleBytes(5, {"\x04" "abcde", "\xfb\x07", "\x04" "abcde"})},
      {"short-row.psd", photoshopRleBytes(5, {"\x01" "ab", "\x04" "abcde", "\x04" "abcde"})},
      {"grey.ras", rasterBytes(3, 2, std::string("\x0a\x14\x1e\0\x28\x32\x3c\0", 8))},
      {"negative-width.ras", rasterBytes(0xFFFFFFFD, 2, std::string(64, '\1'))},
      {"tall.ras", rasterBytes(3, 0x10000, std::string(64, '\1'))},
      // Depth 24 with an RGB palette of the length below.
      {"palette-for-24-bits.ras", words({0x59a66a95, 3, 2, 24, 24, 0, 1, 0x02030405}) + std::string(24, '\1')},
      {"negative-height.hdr", hdrBytes("-Y -2 +X 3")},
      {"sized.hdr", hdrBytes("-Y 2 +X 3")},
      {"negative-width.ico", iconBytes(-3, 4)},
      {"bitmap.ico", iconBytes(3, 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const P<IFreeImageReader>& reader : readersOf(c.name, c.bytes)) {
      reader->openOnlyMetadata();
      EXPECT_EQ(reader->getOriginalWidth(), 0);
      EXPECT_THROW(reader->open(), CError);
      const std::u16string text = reader->getErrorText();
      EXPECT_NE(text.find(u" is not read: its loader trusts the file"), std::u16string::npos)
          << std::string(text.begin(), text.end());
    }
  }
}

// A file of `size` bytes that starts with `head` and holds no data after it.
std::string sparseFile(const std::string& name, const std::string& head, int64_t size) {
  std::string path = fixtureFolder() + "/" + name;
  writeAll(path, head);
  EXPECT_EQ(::truncate(path.c_str(), size), 0) << path;
  return path;
}

TEST(FileFormat, ContentDecidesNotTheName) {
  std::string png = readAll(save(gradient(8, 8), FIF_PNG, "content.png"));
  std::string jpeg = readAll(save(gradient(8, 8), FIF_JPEG, "content.jpg"));
  std::string bmp = readAll(save(gradient(8, 8), FIF_BMP, "content.bmp"));
  const struct {
    std::string bytes;
    const char* name;
    FREE_IMAGE_FORMAT format;
  } cases[] = {
      {png, "png-named.gif", FIF_PNG},
      {jpeg, "jpeg-named.tif", FIF_JPEG},
      {bmp, "bmp-named", FIF_BMP},
      {std::string(300, 'x'), "text.jpg", FIF_UNKNOWN},
      {std::string(), "empty.png", FIF_UNKNOWN},
  };
  for (const auto& c : cases) {
    std::string path = fixtureFolder() + "/" + c.name;
    writeAll(path, c.bytes);
    EXPECT_EQ(detectFileFormat(path), c.format) << c.name;
  }
  EXPECT_EQ(detectFileFormat(fixtureFolder() + "/not-there.png"), FIF_UNKNOWN);
}

TEST(FileFormat, LargeFilesAreNotReadWhole) {
  std::string png = readAll(save(gradient(8, 8), FIF_PNG, "head.png"));
  // 5 GiB: the check reads the header only (a whole read would take minutes
  // under the sanitizers, and a 32-bit size would see 1 GiB).
  EXPECT_EQ(detectFileFormat(sparseFile("large.png", png, int64_t(5) << 30)), FIF_PNG);
  // From 30 GiB on the content is not examined at all.
  EXPECT_EQ(detectFileFormat(sparseFile("huge.png", png, int64_t(31) << 30)), FIF_UNKNOWN);
  // A large file of nothing, named as a JPEG: the load and the second try
  // fail without reading it through.
  std::string nothing = sparseFile("nothing.jpg", std::string(16, '\0'), int64_t(5) << 30);
  auto reader = readerFor(nothing);
  EXPECT_THROW(reader->open(), CError);
  ::unlink(fixtureFolder().append("/large.png").c_str());
  ::unlink(fixtureFolder().append("/huge.png").c_str());
  ::unlink(nothing.c_str());
}

// A FreeImage format plug-in of the test's own, as a third party would add
// one: it takes data starting with "BRXTHROW" and throws while loading,
// a foreign exception or a standard one.
bool throwStandard = false;

const char* DLL_CALLCONV throwingFormat() { return "BRXTHROW"; }
const char* DLL_CALLCONV throwingDescription() { return "A format that throws"; }
const char* DLL_CALLCONV throwingExtensions() { return "brxthrow"; }
BOOL DLL_CALLCONV throwingValidate(FreeImageIO* io, fi_handle handle) {
  char head[8] = {};
  return io->read_proc(head, 1, 8, handle) == 8 && std::memcmp(head, "BRXTHROW", 8) == 0;
}
FIBITMAP* DLL_CALLCONV throwingLoad(FreeImageIO*, fi_handle, int, int, void*) {
  if (throwStandard) throw std::runtime_error("plug-in broke");
  throw 42;
}
BOOL DLL_CALLCONV noPixelsToo() { return TRUE; }
void DLL_CALLCONV initThrowing(Plugin* plugin, int) {
  plugin->format_proc = &throwingFormat;
  plugin->description_proc = &throwingDescription;
  plugin->extension_proc = &throwingExtensions;
  plugin->load_proc = &throwingLoad;
  plugin->validate_proc = &throwingValidate;
  plugin->supports_no_pixels_proc = &noPixelsToo;
}

std::u16string u16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

TEST(Reader, ExceptionsOfAFormatPlugInBecomeTheFailureText) {
  static const FREE_IMAGE_FORMAT fif = FreeImage_RegisterLocalPlugin(&initThrowing);
  ASSERT_NE(fif, FIF_UNKNOWN);
  const std::string bytes = "BRXTHROW and no picture";
  const std::string source = "Memory block (" + std::to_string(bytes.size()) + " bytes)";
  const struct {
    bool standard;
    std::string metadataText, openText;
  } cases[] = {
      {false, "Unknown exception @ openOnlyMetadata for " + source, "Unknown exception @ open for " + source},
      {true, "std::exception @ openOnlyMetadata for " + source + "\nplug-in broke",
       "std::exception @ open for " + source + "\nplug-in broke"},
  };
  for (const auto& c : cases) {
    throwStandard = c.standard;
    auto reader = getFreeImageFactory()->createReader(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                      static_cast<int32_t>(bytes.size()));
    EXPECT_NO_THROW(reader->openOnlyMetadata());
    EXPECT_EQ(std::u16string(reader->getErrorText()), u16(c.metadataText));
    EXPECT_EQ(reader->getWidth(), 0);
    EXPECT_THROW(reader->open(), CError);
    EXPECT_EQ(std::u16string(reader->getErrorText()), u16(c.openText));
    EXPECT_EQ(std::u16string(reader->getLastMessage()), u"");
  }
}

// The failure text tells the last failure until another one comes: an
// open that works afterwards leaves it as it is.
TEST(Reader, TheFailureTextOutlivesAGoodOpen) {
  static const FREE_IMAGE_FORMAT fif = FreeImage_RegisterLocalPlugin(&initThrowing);
  ASSERT_NE(fif, FIF_UNKNOWN);
  throwStandard = false;
  const std::string path = fixtureFolder() + "/changing.png";
  writeAll(path, "BRXTHROW and no picture");
  auto reader = readerFor(path);
  EXPECT_EQ(std::u16string(reader->getErrorText()), u"");
  EXPECT_THROW(reader->open(), CError);
  const std::u16string failure = u"Unknown exception @ open for file://" + u16(path);
  EXPECT_EQ(std::u16string(reader->getErrorText()).rfind(failure, 0), 0u);
  writeAll(path, readAll(save(gradient(6, 4), FIF_PNG, "good.png")));
  ASSERT_NO_THROW(reader->open());
  EXPECT_EQ(reader->getWidth(), 6);
  EXPECT_EQ(std::u16string(reader->getErrorText()).rfind(failure, 0), 0u);
}

TEST(Reader, TheLastFreeImageMessageIsKeptAsWideText) {
  auto reader = readerFor(fixtureFolder() + "/missing-picture.png");
  EXPECT_THROW(reader->open(), CError);
  const std::u16string message = reader->getLastMessage();
  EXPECT_NE(message.find(u" @ file://" + u16(fixtureFolder()) + u"/missing-picture.png (PNG)"), std::u16string::npos)
      << std::string(message.begin(), message.end());
  const std::u16string error = reader->getErrorText();
  EXPECT_NE(error.find(message), std::u16string::npos);
}

TEST(Reader, MemoryReaderOpens) {
  std::string bytes = readAll(save(gradient(12, 6), FIF_PNG, "memory.png"));
  auto reader = getFreeImageFactory()->createReader(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                    static_cast<int32_t>(bytes.size()));
  reader->open();
  EXPECT_EQ(reader->getWidth(), 12);
  auto* r = dynamic_cast<CFreeImageReader*>(reader.get());
  EXPECT_EQ(r->describeSource(), "Memory block (" + std::to_string(bytes.size()) + " bytes)");
}

// The factory is a singleton of the global object factory: releaseAll
// releases it, and the next use makes another, whose readers still hear
// FreeImage's messages after the released one has gone.
TEST(Factory, ReleaseAllReleasesTheFactory) {
  P<CFreeImageFactory> first = getFreeImageFactory();
  EXPECT_EQ(getFreeImageFactory().get(), first.get());
  const int32_t held = first->getRefCount();
  veko::CGlobalObjFactory::getGlobal()->releaseAll();
  EXPECT_EQ(first->getRefCount(), held - 1) << "the registry still holds the factory";
  P<CFreeImageFactory> second = getFreeImageFactory();
  EXPECT_NE(second.get(), first.get());
  first = P<CFreeImageFactory>();
  auto reader = readerFor(fixtureFolder() + "/after-release.png");
  EXPECT_THROW(reader->open(), CError);
  EXPECT_NE(std::u16string(reader->getLastMessage()), u"");
}

} // namespace
} // namespace freeimage
