/*
 * Turns the bytes of an ICO or PNG file into an RGBA image of a wished size. readIconFile loads a
 * file into memory for decodeIconFile, which tells PNG from ICO by the signature. For an ICO, one
 * directory entry is chosen and decoded as an embedded PNG or as a bitmap, and the result then
 * goes through scaleIconImage. Pixels are 32-bit values with alpha in the top byte and blue in the
 * lowest, not premultiplied. Input that fails a check ends as null.
 */
#include "veko/win32/icons/IconImages.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "veko/gui/image/CRGBAImage.h"
#include "veko/text/String.h"

namespace veko::win32 {

namespace {

using gui::CRGBAImage;
using gui::IRGBAImage;

const uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24; }

bool isPng(const uint8_t* data, size_t size) { return size >= 8 && std::memcmp(data, PngSignature, 8) == 0; }

// Takes 64 bits so that an unsigned 32-bit side from a PNG header is compared before it is
// narrowed and cannot turn negative.
bool sideFits(int64_t side) { return side > 0 && side <= MaxIconSide; }

struct SIconEntry {
  int32_t width;
  int32_t height;
  int32_t bitCount;
  uint32_t size;
  uint32_t offset;
};

// Closest in size to the wish; on a tie the larger entry, then the deeper
// one. A wish of 0 takes the largest.
size_t chooseEntry(const std::vector<SIconEntry>& entries, int32_t width, int32_t height) {
  size_t best = 0;
  auto score = [&](const SIconEntry& e) -> int64_t {
    // The lowest score wins, so the area is negated: a 256x256 entry scores -65536 and beats a
    // 16x16 one at -256.
    if (width <= 0 || height <= 0) return -int64_t{e.width} * e.height;
    // For a wish of 40x40, entries of 32x32 and 48x48 both score 16, and the tie rule below then
    // picks 48x48.
    return (e.width > width ? e.width - width : width - e.width) + (e.height > height ? e.height - height : height - e.height);
  };
  for (size_t i = 1; i < entries.size(); ++i) {
    const SIconEntry& e = entries[i];
    const SIconEntry& b = entries[best];
    int64_t se = score(e);
    int64_t sb = score(b);
    if (se < sb || (se == sb && (int64_t{e.width} * e.height > int64_t{b.width} * b.height ||
                                 (e.width == b.width && e.height == b.height && e.bitCount > b.bitCount)))) {
      best = i;
    }
  }
  return best;
}

// One device-independent bitmap of an ICO entry: the colour rows, bottom-up,
// then the 1-bit transparency mask.
P<IRGBAImage> decodeIconBitmap(const uint8_t* data, size_t size) {
  // The fields read below lie within the first 40 bytes, so this check has to come before them.
  if (size < 40) return nullptr;
  uint32_t headerSize = le32(data);
  int64_t width = static_cast<int32_t>(le32(data + 4));
  int64_t doubleHeight = static_cast<int32_t>(le32(data + 8));
  uint16_t bitCount = le16(data + 14);
  uint32_t compression = le32(data + 16);
  uint32_t colorsUsed = le32(data + 32);
  if (headerSize < 40 || headerSize > size || compression != 0) return nullptr;
  // The stored height counts the colour rows and the mask rows together: a 32-pixel icon says 64.
  // A negative height fails the side check.
  int64_t height = doubleHeight / 2;
  if (!sideFits(width) || !sideFits(height)) return nullptr;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return nullptr;

  uint64_t paletteCount = 0;
  if (bitCount <= 8) {
    uint64_t full = uint64_t{1} << bitCount;
    // An absent or too large colour count means the full palette, for example 16 colours at 4
    // bits.
    paletteCount = colorsUsed == 0 || colorsUsed > full ? full : colorsUsed;
  }
  uint64_t paletteAt = headerSize;
  uint64_t colorAt = paletteAt + paletteCount * 4;
  // Rows are padded to whole 4-byte units: 17 pixels of 24 bits are 51 bytes and take 52.
  uint64_t colorRow = ((static_cast<uint64_t>(width) * bitCount + 31) / 32) * 4;
  uint64_t maskAt = colorAt + colorRow * static_cast<uint64_t>(height);
  uint64_t maskRow = ((static_cast<uint64_t>(width) + 31) / 32) * 4;
  // The offsets are 64-bit and both sides are already bounded, so the sums cannot wrap. Passing
  // here means that the palette and all colour rows lie inside the data.
  if (maskAt > size) return nullptr;
  // A 32-bit entry may come without its mask; the others need it.
  bool hasMask = maskAt + maskRow * static_cast<uint64_t>(height) <= size;
  if (!hasMask && bitCount != 32) return nullptr;

  auto w = static_cast<int32_t>(width);
  auto h = static_cast<int32_t>(height);
  P<CRGBAImage> image = CRGBAImage::create(w, h);
  bool anyAlpha = false;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row = data + colorAt + colorRow * static_cast<uint64_t>(h - 1 - y);
    for (int32_t x = 0; x < w; ++x) {
      uint32_t pixel = 0;
      if (bitCount == 32) {
        pixel = le32(row + 4 * x);
        // Remembers whether the alpha bytes carry anything; if all are 0, the mask decides
        // instead.
        anyAlpha = anyAlpha || (pixel >> 24) != 0;
      } else if (bitCount == 24) {
        const uint8_t* p = row + 3 * x;
        pixel = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | 0xFF000000u;
      } else {
        int32_t bitsAt = x * bitCount;
        // The leftmost pixel is in the highest bits. At 4 bits, x = 3 gives bit 12, so byte 1 is
        // shifted by 0 and its low half is the index.
        uint32_t index = (row[bitsAt / 8] >> (8 - bitCount - bitsAt % 8)) & ((1u << bitCount) - 1);
        // A shortened palette can leave indexes without a colour; they become opaque black rather
        // than a read past the palette.
        if (index < paletteCount) pixel = (le32(data + paletteAt + 4 * index) & 0x00FFFFFFu) | 0xFF000000u;
        else pixel = 0xFF000000u;
      }
      image->setPixel(x, y, pixel);
    }
  }
  // Without any alpha in the colours, the mask says what is transparent.
  if (hasMask && (bitCount != 32 || !anyAlpha)) {
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* row = data + maskAt + maskRow * static_cast<uint64_t>(h - 1 - y);
      for (int32_t x = 0; x < w; ++x) {
        bool transparent = (row[x / 8] >> (7 - x % 8)) & 1;
        uint32_t pixel = image->getPixel(x, y);
        image->setPixel(x, y, transparent ? 0 : (pixel | 0xFF000000u));
      }
    }
  }
  return image;
}

P<IRGBAImage> decodeIco(const uint8_t* data, size_t size, int32_t width, int32_t height) {
  if (size < 6 || le16(data) != 0 || le16(data + 2) != 1) return nullptr;
  uint16_t count = le16(data + 4);
  // Checks the whole directory, 6 bytes and 16 per entry, before the loop reads from it.
  if (count == 0 || 6 + uint64_t{16} * count > size) return nullptr;
  std::vector<SIconEntry> entries;
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t* e = data + 6 + 16 * i;
    // A side is stored in one byte, where 0 stands for 256. These values only guide the choice;
    // the decoded image brings its own size.
    SIconEntry entry{e[0] ? e[0] : 256, e[1] ? e[1] : 256, le16(e + 6), le32(e + 8), le32(e + 12)};
    // An entry that is empty or reaches past the file is skipped, so the remaining ones can still
    // serve.
    if (uint64_t{entry.offset} + entry.size > size || entry.size == 0) continue;
    entries.push_back(entry);
  }
  if (entries.empty()) return nullptr;
  const SIconEntry& chosen = entries[chooseEntry(entries, width, height)];
  const uint8_t* image = data + chosen.offset;
  if (isPng(image, chosen.size)) return decodePng(image, chosen.size);
  return decodeIconBitmap(image, chosen.size);
}

} // namespace

P<IRGBAImage> decodePng(const uint8_t* data, size_t size) {
  if (!isPng(data, size)) return nullptr;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data, size)) return nullptr;
  // The header is read but no pixels yet, so an oversized image is refused before its buffer
  // exists. The read state must be freed on this path.
  if (!sideFits(png.width) || !sideFits(png.height)) {
    png_image_free(&png);
    return nullptr;
  }
  // In memory the bytes run blue, green, red, alpha, which on a little-endian machine is the pixel
  // value used throughout here.
  png.format = PNG_FORMAT_BGRA;
  P<CRGBAImage> image = CRGBAImage::create(static_cast<int32_t>(png.width), static_cast<int32_t>(png.height));
  if (!png_image_finish_read(&png, nullptr, image->getFirstRow(), image->getStride(), nullptr)) {
    png_image_free(&png);
    return nullptr;
  }
  return image;
}

P<IRGBAImage> decodeIconFile(const uint8_t* data, size_t size, int32_t width, int32_t height) {
  if (!data) return nullptr;
  P<IRGBAImage> image = isPng(data, size) ? decodePng(data, size) : decodeIco(data, size, width, height);
  if (!image) return nullptr;
  return scaleIconImage(image.get(), width, height);
}

P<IRGBAImage> readIconFile(const String& path, int32_t width, int32_t height) {
  if (path.isEmpty()) return nullptr;
  std::ifstream in(path.toStdString(), std::ios::binary);
  if (!in) return nullptr;
  in.seekg(0, std::ios::end);
  std::streamoff length = in.tellg();
  // A failed tellg gives -1, so this test catches it together with the empty file.
  if (length <= 0 || length > MaxIconFileBytes) return nullptr;
  in.seekg(0, std::ios::beg);
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) return nullptr;
  return decodeIconFile(bytes.data(), bytes.size(), width, height);
}

P<IRGBAImage> scaleIconImage(IRGBAImage* image, int32_t width, int32_t height) {
  if (!image) return nullptr;
  int32_t w = image->getWidth();
  int32_t h = image->getHeight();
  // May hand back the very image passed in, so a caller that changes the result can be changing
  // the source.
  if (width <= 0 || height <= 0 || (width == w && height == h) || w == 0 || h == 0) return P<IRGBAImage>(image);
  if (!sideFits(width) || !sideFits(height)) return nullptr;
  P<CRGBAImage> out = CRGBAImage::create(width, height);
  for (int32_t y = 0; y < height; ++y) {
    // Each target row averages source rows y0 up to but not including y1. From 48 to 32 rows, row
    // 0 covers source row 0 and row 1 covers rows 1 and 2.
    int32_t y0 = static_cast<int32_t>(int64_t{y} * h / height);
    int32_t y1 = static_cast<int32_t>((int64_t{y} + 1) * h / height);
    // When enlarging, the span can be empty: from 16 to 32, row 0 gives 0 to 0. Widening it to one
    // row repeats the source pixel and keeps n above 0.
    if (y1 <= y0) y1 = y0 + 1;
    for (int32_t x = 0; x < width; ++x) {
      int32_t x0 = static_cast<int32_t>(int64_t{x} * w / width);
      int32_t x1 = static_cast<int32_t>((int64_t{x} + 1) * w / width);
      if (x1 <= x0) x1 = x0 + 1;
      // Colours weighted by their alpha, so transparent pixels add no hue.
      uint64_t sum[3] = {0, 0, 0};
      uint64_t alpha = 0;
      uint64_t n = 0;
      for (int32_t sy = y0; sy < y1; ++sy) {
        for (int32_t sx = x0; sx < x1; ++sx) {
          uint32_t p = image->getPixel(sx, sy);
          uint32_t a = p >> 24;
          sum[0] += uint64_t{p & 0xFF} * a;
          sum[1] += uint64_t{(p >> 8) & 0xFF} * a;
          sum[2] += uint64_t{(p >> 16) & 0xFF} * a;
          alpha += a;
          ++n;
        }
      }
      uint32_t pixel = 0;
      if (alpha > 0) {
        // Colour is divided by the alpha sum but alpha by the pixel count: one opaque red and one
        // clear pixel give full red at alpha 127.
        pixel = static_cast<uint32_t>(sum[0] / alpha) | static_cast<uint32_t>(sum[1] / alpha) << 8 |
                static_cast<uint32_t>(sum[2] / alpha) << 16 | static_cast<uint32_t>(alpha / n) << 24;
      }
      out->setPixel(x, y, pixel);
    }
  }
  return out;
}

} // namespace veko::win32
