/*
 * Resizes the lines of another scan by bilinear interpolation. The constructor picks a format with
 * one byte per channel, wrapping the source in a converter if needed, and computes the horizontal
 * positions once for all lines. nextLine and skipLines only move the target index; getLine calls
 * computeLine, which maps the index to two neighbouring source lines and blends them. When the
 * sizes are equal, scaling stays false and the other calls, except getRect, go straight to the
 * source.
 */
#include "veko/gui/image/CScalingImageScan.h"

#include <cstring>

#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/gui/image/CRGBAPixelFormat.h"
#include "veko/gui/image/IImageScanConverterManager.h"
#include "veko/gui/image/ScanPlanes.h"

namespace veko::gui {

namespace {

// Horizontal positions have 20 fraction bits and weights 11, so dividing a fraction by 512 (2^9)
// gives a weight. The 512 and the final shift by 22 in computeLine have to change along with these
// two constants.
constexpr int64_t One = int64_t{1} << 20;
constexpr uint32_t Full = 2048;

// 8-bit red, green, blue and alpha of 8 or 0 bits, each on a byte of its
// own, in 3 or 4 bytes: bytes can be interpolated one by one.
bool isByteFormat(const IRGBAPixelFormat& f) {
  int32_t bpp = f.getBitsPerPixel();
  if (bpp != 24 && bpp != 32) return false;
  for (int32_t c = 0; c < 3; ++c) {
    if (f.getChannelBits(c) != 8 || f.getChannelOffset(c) % 8 != 0 || f.getChannelOffset(c) + 8 > bpp) return false;
  }
  int32_t alphaBits = f.getAlphaBits();
  // In 32 bits without alpha the spare byte is interpolated like the others, so the output keeps
  // the source's layout.
  if (alphaBits == 0) return true;
  return alphaBits == 8 && f.getAlphaOffset() % 8 == 0 && f.getAlphaOffset() + 8 <= bpp;
}

} // namespace

CScalingImageScan::CScalingImageScan(IImageScan* scan, int32_t w, int32_t h)
    : source(scan), targetWidth(w), targetHeight(h) {
  if (!scan) throw CInvalidArgError(String::fromLatin1("source"), String::fromLatin1("CScalingImageScan"));
  if (w < 0 || h < 0) throw CInvalidArgError(String::fromLatin1("size"), String::fromLatin1("CScalingImageScan"));
  SImageRect rect = scan->getRect();
  sourceWidth = rect.width;
  sourceHeight = rect.height;
  if (w == sourceWidth && h == sourceHeight) return;
  scaling = true;
  P<IPixelFormat> format = scan->getPixelFormat();
  auto* rgba = castTo<IRGBAPixelFormat>(format.get());
  if (rgba && isByteFormat(*rgba)) {
    workFormat = rgba;
  } else {
    // A source that is no RGBA format at all goes to rgba(), which leaves room for alpha.
    bool noAlpha = rgba && rgba->getAlphaBits() == 0;
    workFormat = CRGBAPixelFormat::create(noAlpha ? CRGBAPixelFormat::rgb24() : CRGBAPixelFormat::rgba());
    source = getImageScanConverterManager()->createConverter(scan, workFormat.get());
  }
  bytesPerPixel = workFormat->getBitsPerPixel() / 8;
  sourceCopy.assign(static_cast<size_t>(int64_t{sourceWidth} * bytesPerPixel), 0);
  outputLine.assign(static_cast<size_t>(int64_t{targetWidth} * bytesPerPixel), 0);
  // The horizontal positions are the same on every line.
  columns.resize(static_cast<size_t>(targetWidth));
  // A source one pixel wide has no right neighbour; computeLine handles it apart and never reads
  // the columns.
  if (sourceWidth > 1 && targetWidth > 0) {
    // Spreads the target pixels so that the first and last meet the source's ends. From 3 to 5
    // pixels the step is 2 * 2^20 / 4 = 524288, half a pixel: the positions are 0, 0.5, 1, 1.5 and
    // 2, and a half becomes weight 1024. A single target pixel takes the first source pixel.
    int64_t step = targetWidth > 1 ? (int64_t{sourceWidth - 1} * One) / (targetWidth - 1) : 0;
    int64_t pixel = 0;
    int64_t fraction = 0;
    for (int32_t i = 0; i + 1 < targetWidth; ++i) {
      columns[static_cast<size_t>(i)] = SColumn{static_cast<int32_t>(pixel * bytesPerPixel),
                                                static_cast<uint32_t>(fraction / 512)};
      fraction += step;
      pixel += fraction / One;
      fraction &= One - 1;
    }
    // The last pixel takes the source lines' last pixel as its right side,
    // so its left pixel moves one back when it stands on the last one.
    uint32_t right = static_cast<uint32_t>(fraction / 512);
    // In that example the last position is pixel 2 with weight 0; it becomes pixel 1 with weight
    // 2048, the same colour without reading beyond the line.
    if (pixel >= sourceWidth - 1) {
      pixel = sourceWidth - 2;
      right = Full;
    }
    columns[static_cast<size_t>(targetWidth - 1)] = SColumn{static_cast<int32_t>(pixel * bytesPerPixel), right};
  }
}

CScalingImageScan::~CScalingImageScan() = default;

SImageRect CScalingImageScan::getRect() { return SImageRect{0, 0, targetWidth, targetHeight}; }

P<IPixelFormat> CScalingImageScan::getPixelFormat() {
  if (!scaling) return source->getPixelFormat();
  return workFormat;
}

const uint8_t* CScalingImageScan::getLine(int32_t plane) {
  if (!scaling) return source->getLine(plane);
  checkPlane(plane);
  if (lineIndex >= targetHeight) {
    throw CInvalidArgError(String::fromLatin1("lineIndex"), String::fromLatin1("CScalingImageScan::getLine"));
  }
  // Before the first nextLine nothing is computed, and the buffer is returned as it stands.
  if (!lineReady && lineIndex >= 0) {
    computeLine();
    lineReady = true;
  }
  return outputLine.data();
}

int32_t CScalingImageScan::getLineLength(int32_t plane) {
  if (!scaling) return source->getLineLength(plane);
  checkPlane(plane);
  return static_cast<int32_t>(outputLine.size());
}

int32_t CScalingImageScan::getLineIndex() { return scaling ? lineIndex : source->getLineIndex(); }

bool CScalingImageScan::nextLine() {
  if (!scaling) return source->nextLine();
  if (lineIndex + 1 >= targetHeight) return false;
  ++lineIndex;
  lineReady = false;
  return true;
}

int32_t CScalingImageScan::skipLines(int32_t count) {
  if (!scaling) return source->skipLines(count);
  if (count < 0) count = 0;
  // The index may reach targetHeight: with 10 lines, index 3 and count 20, count becomes 7 and the
  // index 10. From there nextLine returns false and getLine throws.
  if (int64_t{lineIndex} + count > targetHeight) count = targetHeight - lineIndex;
  lineIndex += count;
  lineReady = false;
  return count;
}

void CScalingImageScan::rewind() {
  if (!scaling) {
    source->rewind();
    return;
  }
  // The source is not touched here; moveSourceTo rewinds it once an earlier line is needed.
  lineIndex = -1;
  lineReady = false;
  cachedSourceLine = -1;
}

void CScalingImageScan::moveSourceTo(int32_t line) {
  int32_t index = source->getLineIndex();
  if (line < index) {
    source->rewind();
    index = source->getLineIndex();
  }
  if (index < line) source->skipLines(line - index);
}

void CScalingImageScan::computeLine() {
  if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0) return;
  double y = targetHeight > 1 ? static_cast<double>(lineIndex) / (targetHeight - 1) * (sourceHeight - 1) : 0.0;
  auto first = static_cast<int32_t>(y);
  // The upper line is copied because moving the source on may overwrite its line buffer, as the
  // reused buffer of a converter shows. When enlarging, several target lines share this copy, so
  // the source can stay on the line below instead of rewinding.
  if (first != cachedSourceLine) {
    moveSourceTo(first);
    const uint8_t* line = source->getLine(0);
    size_t length = static_cast<size_t>(source->getLineLength(0));
    std::memcpy(sourceCopy.data(), line, length < sourceCopy.size() ? length : sourceCopy.size());
    cachedSourceLine = first;
  }
  double fraction = y - first;
  const uint8_t* current = sourceCopy.data();
  const uint8_t* next = current;
  // On the last target line y is exactly sourceHeight - 1 and there is no line below. With next
  // equal to current the two weights add up to 2048 and give the line unchanged.
  if (fraction > 0.001) {
    moveSourceTo(first + 1);
    next = source->getLine(0);
  }
  auto w = static_cast<uint32_t>(fraction * Full);
  uint32_t wc = Full - w;
  const int32_t b = bytesPerPixel;
  uint8_t* out = outputLine.data();
  if (sourceWidth == 1) {
    for (int32_t i = 0; i < targetWidth; ++i) {
      for (int32_t k = 0; k < b; ++k) out[i * b + k] = static_cast<uint8_t>((w * next[k] + wc * current[k]) / Full);
    }
    return;
  }
  for (const SColumn& c : columns) {
    const uint8_t* cur = current + c.offset;
    const uint8_t* nxt = next + c.offset;
    uint32_t a = c.right;
    uint32_t left = Full - a;
    for (int32_t k = 0; k < b; ++k) {
      // Blends vertically first, then horizontally. The largest sum, 255 * 2048 * 2048 =
      // 1069547520, fits in 32 bits, and the shift by 22 removes both 11-bit weights. With w = 0,
      // left 0, right 200 and weight 1024, r is 409600 and the result 100.
      uint32_t l = wc * cur[k] + w * nxt[k];
      uint32_t r = wc * cur[b + k] + w * nxt[b + k];
      *out++ = static_cast<uint8_t>((left * l + a * r) >> 22);
    }
  }
}

} // namespace veko::gui
