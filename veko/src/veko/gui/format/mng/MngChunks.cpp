#include "veko/gui/format/mng/MngChunks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "veko/gui/image/ImageBlocks.h"

namespace veko::gui::format::mng {

namespace {

constexpr size_t SignatureSize = 8;
// Length, type, then the data and a CRC.
constexpr size_t ChunkOverhead = 12;

uint32_t bigEndianAt(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

bool isType(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// Where a chunk declares an image's width and height (offset into its data),
// or -1 for chunks that declare none.
int32_t sizeOffset(const uint8_t* type) {
  if (isType(type, "IHDR") || isType(type, "JHDR") || isType(type, "BASI")) return 0;
  // A delta's block size follows its object id, image type and delta type.
  if (isType(type, "DHDR")) return 4;
  return -1;
}

// Calls `visit(type, data, length)` for every whole chunk after the
// signature until it answers false.
template <typename Visit> void forEachChunk(const uint8_t* file, size_t size, Visit visit) {
  for (size_t at = SignatureSize; size - at >= ChunkOverhead;) {
    const uint32_t length = bigEndianAt(file + at);
    if (length > size - at - ChunkOverhead) return;
    if (!visit(file + at + 4, file + at + 8, length)) return;
    at += ChunkOverhead + length;
  }
}

uint16_t bigEndian16At(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

bool isMng(const uint8_t* file, size_t size) {
  return size >= SignatureSize && file[0] == 0x8A && file[1] == 'M' && file[2] == 'N' && file[3] == 'G';
}

// A MAGN chunk's fields with libmng's defaults for the ones left out.
struct SMagnification {
  uint16_t firstId = 0;
  uint16_t lastId = 0;
  uint8_t methodX = 0;
  uint8_t methodY = 0;
  uint16_t mx = 1, my = 1, ml = 1, mr = 1, mt = 1, mb = 1;
};

// Read as libmng reads it, including its guess at the layout of old
// writers that stored both methods in 16 bits.
SMagnification readMagnification(const uint8_t* data, uint32_t length) {
  auto u16 = [&](uint32_t at, uint16_t otherwise) { return length > at ? bigEndian16At(data + at) : otherwise; };
  bool wide = length == 6 || length == 8 || length == 10 || length == 12 || length == 14 || length == 16 ||
              length == 20;
  if (length == 18) {
    wide = bigEndian16At(data + 4) <= 5;
    for (uint32_t at = 6; at <= 16; at += 2) wide = wide && bigEndian16At(data + at) < 256;
  }
  // Offsets of MX and of the method Y field in the two layouts.
  const uint32_t factors = wide ? 6 : 5;
  SMagnification m;
  m.firstId = u16(0, 0);
  m.lastId = u16(2, m.firstId);
  m.methodX = length > 4 ? (wide ? static_cast<uint8_t>(bigEndian16At(data + 4)) : data[4]) : 0;
  m.mx = u16(factors, 1);
  m.my = u16(factors + 2, m.mx);
  m.ml = u16(factors + 4, m.mx);
  m.mr = u16(factors + 6, m.mx);
  m.mt = u16(factors + 8, m.my);
  m.mb = u16(factors + 10, m.my);
  const uint32_t methodY = factors + 12;
  m.methodY = length > methodY ? (wide ? static_cast<uint8_t>(bigEndian16At(data + methodY)) : data[methodY])
                               : m.methodX;
  return m;
}

// How often the chunks from here on play: the iteration counts of the
// open loops and of the animation's repeat multiplied. Saturates as a
// double does.
class CRepeats {
public:
  void openLoop(uint8_t level, uint32_t count) { loops.push_back({level, std::max<double>(count, 1)}); }
  void closeLoop(uint8_t level) {
    while (!loops.empty()) {
      const uint8_t open = loops.back().level;
      loops.pop_back();
      if (open == level) return;
    }
  }
  void repeatAll(double count) { animation = std::max(count, 1.0); }
  double times() const {
    double product = animation;
    for (const SLoop& loop : loops) product *= loop.count;
    return product;
  }

private:
  struct SLoop {
    uint8_t level;
    double count;
  };
  std::vector<SLoop> loops;
  double animation = 1;
};

bool sidesWithinLimit(double width, double height) {
  if (!(width <= INT32_MAX && height <= INT32_MAX)) return false;
  return withinImagePixelLimit(static_cast<int64_t>(width), static_cast<int64_t>(height));
}

} // namespace

const char* unsafeMagnification(const uint8_t* file, size_t size) {
  if (!isMng(file, size)) return nullptr;
  const char* unsafe = nullptr;
  double frameWidth = 0, frameHeight = 0;
  // Object 0's largest single magnification; the growth of the others.
  double zeroX = 1, zeroY = 1, growX = 1, growY = 1;
  CRepeats repeats;
  forEachChunk(file, size, [&](const uint8_t* type, const uint8_t* data, uint32_t length) {
    if (isType(type, "MHDR") && length >= 8) {
      frameWidth = bigEndianAt(data);
      frameHeight = bigEndianAt(data + 4);
    } else if (isType(type, "LOOP") && length >= 5) {
      repeats.openLoop(data[0], bigEndianAt(data + 1));
    } else if (isType(type, "ENDL") && length >= 1) {
      repeats.closeLoop(data[0]);
    } else if (isType(type, "TERM") && length >= 1 && data[0] == 3) {
      // Repeat the animation; without an iteration count, for ever.
      repeats.repeatAll(length >= 10 ? double(bigEndianAt(data + 6)) + 1 : double(INT32_MAX));
    } else if (isType(type, "MAGN") && length <= 20) {
      const SMagnification m = readMagnification(data, length);
      if ((m.methodX && (m.mx == 0 || m.ml == 0 || m.mr == 0)) ||
          (m.methodY && (m.my == 0 || m.mt == 0 || m.mb == 0))) {
        unsafe = "an image is magnified by a factor of 0";
      } else if (m.methodY == 1 && m.mb > m.ml) {
        unsafe = "an image is magnified at its bottom by more than at its left";
      } else if (m.lastId == 0xFFFF) {
        // libmng's walk over the ids, in 16 bits, would never end.
        unsafe = "an image magnification names object 65535";
      }
      const double fx = m.methodX ? std::max({m.mx, m.ml, m.mr}) : 1;
      const double fy = m.methodY ? std::max({m.my, m.mt, m.mb, m.methodY == 1 ? m.ml : uint16_t{1}}) : 1;
      if (m.firstId == 0 && m.firstId <= m.lastId) {
        zeroX = std::max(zeroX, fx);
        zeroY = std::max(zeroY, fy);
      }
      if (std::max<uint16_t>(m.firstId, 1) <= m.lastId) {
        const double times = repeats.times();
        growX *= std::pow(fx, times);
        growY *= std::pow(fy, times);
      }
    }
    return unsafe == nullptr;
  });
  if (unsafe) return unsafe;
  // Every embedded image fits the frame, so the frame bounds the objects.
  if (!sidesWithinLimit(frameWidth * zeroX, frameHeight * zeroY) ||
      !sidesWithinLimit(frameWidth * growX, frameHeight * growY))
    return "an image is magnified beyond the image pixel limit";
  return nullptr;
}

bool embeddedImagesFitFrame(const uint8_t* file, size_t size) {
  if (!isMng(file, size)) return true;
  bool framed = false;
  bool fits = true;
  uint32_t frameWidth = 0;
  uint32_t frameHeight = 0;
  forEachChunk(file, size, [&](const uint8_t* type, const uint8_t* data, uint32_t length) {
    if (isType(type, "MHDR") && length >= 8 && !framed) {
      framed = true;
      frameWidth = bigEndianAt(data);
      frameHeight = bigEndianAt(data + 4);
    } else if (const int32_t offset = sizeOffset(type); offset >= 0 && framed && length >= uint32_t(offset) + 8) {
      fits = bigEndianAt(data + offset) <= frameWidth && bigEndianAt(data + offset + 4) <= frameHeight;
    }
    return fits;
  });
  return fits;
}

bool isPlainRgba8Still(const uint8_t* file, size_t size, uint32_t& width, uint32_t& height) {
  if (size < SignatureSize) return false;
  const bool png = file[0] == 0x89 && file[1] == 'P' && file[2] == 'N' && file[3] == 'G';
  const bool jng = file[0] == 0x8B && file[1] == 'J' && file[2] == 'N' && file[3] == 'G';
  if (!png && !jng) return false;
  bool first = true;
  bool plain = false;
  forEachChunk(file, size, [&](const uint8_t* type, const uint8_t* data, uint32_t length) {
    if (first) {
      first = false;
      if (png) {
        // Bit depth 8, colour type 6.
        plain = isType(type, "IHDR") && length >= 13 && data[8] == 8 && data[9] == 6;
      } else {
        // Colour with alpha (14), both 8-bit sequential baseline JPEG: what
        // the JNG saver writes, stored as R, G, B, A bytes.
        static constexpr uint8_t Header[] = {14, 8, 8, 0, 8, 8};
        plain = isType(type, "JHDR") && length >= 16 && std::memcmp(data + 8, Header, sizeof Header) == 0;
      }
      width = bigEndianAt(data);
      height = bigEndianAt(data + 4);
      return plain;
    }
    // sRGB maps onto libmng's sRGB display unchanged; the others may not.
    if (isType(type, "gAMA") || isType(type, "iCCP") || isType(type, "cHRM")) plain = false;
    return plain && !isType(type, "IDAT") && !isType(type, "JDAT") && !isType(type, "JDAA");
  });
  return plain;
}

} // namespace veko::gui::format::mng
