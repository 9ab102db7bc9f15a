/*
 * Converts scan lines between RGBA formats by table lookup, one pixel value at a time. The factory
 * checks that both formats are RGBA and builds the converter, whose constructor prepares a table,
 * an offset and a mask for each channel. Moving calls go on to the source scan and mark the line
 * buffer stale; getLine then converts on demand. The source must be moved through the converter
 * only, since moving it directly leaves the converted flag set and getLine returns the old line.
 */
#include "veko/gui/image/CRGBAImageScanConverter.h"

#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/gui/image/CImageConversionError.h"
#include "veko/gui/image/ConversionTexts.h"
#include "veko/gui/image/PixelAccess.h"
#include "veko/gui/image/ScanPlanes.h"
#include "veko/text/Localize.h"
#include "veko/win32/singletons/Creators.h"

namespace veko::gui {

// Fills in the placeholders of the error text. A null source, source format or target appears as
// "null", so createConverter can also report the null arguments that tryCreateConverter turns
// down.
String conversionDetails(const String& text, IImageScan* source, IPixelFormat* target) {
  P<IPixelFormat> sourceFormat = source ? source->getPixelFormat() : nullptr;
  String none = String::fromLatin1("null");
  return text.replace(String::fromLatin1("%SOURCE%"), sourceFormat ? sourceFormat->toString() : none)
      .replace(String::fromLatin1("%DEST%"), target ? target->toString() : none);
}

P<IImageScan> CRGBAImageScanConverterFactory::tryCreateConverter(IImageScan* source, IPixelFormat* target) {
  auto* targetFormat = castTo<IRGBAPixelFormat>(target);
  if (!targetFormat || !source) return nullptr;
  P<IPixelFormat> sourceFormat = source->getPixelFormat();
  if (!castTo<IRGBAPixelFormat>(sourceFormat.get())) return nullptr;
  return makeP<CRGBAImageScanConverter>(source, *targetFormat);
}

P<IImageScan> CRGBAImageScanConverterFactory::createConverter(IImageScan* source, IPixelFormat* target) {
  if (P<IImageScan> converter = tryCreateConverter(source, target)) return converter;
  throw CImageConversionError(conversionDetails(
      localize("veko.gui.CRGBAImageScanConverter.CannotConvert", "Cannot convert from '%SOURCE%' to '%DEST%'."), source,
      target));
}

CRGBAImageScanConverter::CRGBAImageScanConverter(IImageScan* scan, const IRGBAPixelFormat& targetFormat)
    : source(scan), target(CRGBAPixelFormat::create(targetFormat)) {
  if (!scan) throw CInvalidArgError(String::fromLatin1("source"), String::fromLatin1("CRGBAImageScanConverter"));
  P<IPixelFormat> sourcePixelFormat = scan->getPixelFormat();
  const IRGBAPixelFormat* from = checkedCastTo<IRGBAPixelFormat>(sourcePixelFormat.get());
  if (!from) throw CCastError(sourcePixelFormat.get(), typeid(IRGBAPixelFormat));
  sourceBytes = (from->getBitsPerPixel() + 7) / 8;
  targetBytes = target->getBytesPerPixel();
  // Pixels are read and written as values of up to 4 bytes.
  if (sourceBytes < 1 || sourceBytes > 4 || targetBytes < 1 || targetBytes > 4) {
    throw CImageConversionError(conversionDetails(
        localize("veko.gui.CRGBAImageScanConverter.CannotConvert", "Cannot convert from '%SOURCE%' to '%DEST%'."),
        scan, target.get()));
  }
  width = scan->getRect().width;
  int64_t size = int64_t{width} * targetBytes;
  // A width of 0 or a line above INT32_MAX bytes leaves the size 0 and no buffer; convertLine then
  // does nothing and getLine returns null.
  lineBufferSize = size > 0 && size <= INT32_MAX ? static_cast<int32_t>(size) : 0;
  if (lineBufferSize > 0) lineBuffer.reset(new uint8_t[static_cast<size_t>(lineBufferSize)]());
  bool sourceHasAlpha = from->getAlphaBits() > 0;
  for (int32_t c = 0; c < 4; ++c) {
    int32_t sourceBits = from->getChannelBits(c);
    int32_t targetBits = target->getChannelBits(c);
    // Tables of more than 16 bits would be huge and no format has such channels.
    if (sourceBits > 16) sourceBits = 16;
    sourceOffsets[c] = from->getChannelOffset(c);
    sourceMasks[c] = pixels::maxOf(sourceBits);
    targetOffsets[c] = target->getChannelOffset(c);
    // A source without alpha must not share a table here: another channel of 0 bits has a table
    // that yields 0, while the missing alpha has to yield the target's maximum.
    bool fullAlpha = c == IRGBAPixelFormat::Alpha && !sourceHasAlpha;
    if (!fullAlpha) {
      for (int32_t j = c - 1; j >= 0 && !tables[c]; --j) {
        // A table depends only on the source and target widths, so channels that agree in both use
        // one. From 8-bit channels to 8-bit channels, red's table serves all four. ownedTables
        // keeps the memory and tables only points to it, so a shared table is freed once.
        if (from->getChannelBits(j) == from->getChannelBits(c) && target->getChannelBits(j) == targetBits) {
          tables[c] = tables[j];
        }
      }
    }
    if (tables[c]) continue;
    uint32_t entries = sourceBits > 0 ? 1u << sourceBits : 1u;
    ownedTables[c].reset(new uint32_t[entries]);
    uint32_t* table = ownedTables[c].get();
    uint32_t sourceMax = entries - 1;
    uint32_t targetMax = pixels::maxOf(targetBits);
    if (fullAlpha) {
      table[0] = targetMax;
      // With a mask of 0 each pixel looks up entry 0, whatever bits the source holds there.
      sourceMasks[c] = 0;
    } else if (sourceBits <= 0) {
      table[0] = 0;
    } else {
      for (uint32_t v = 0; v < entries; ++v) {
        // From 5 to 8 bits, v = 16 gives 16 * 255 / 31 = 131.6, stored as 131, and v = 31 gives
        // exactly 255. The branch above takes widths of 0, so sourceMax is at least 1 here.
        auto scaled = static_cast<uint64_t>(static_cast<double>(v) * targetMax / sourceMax);
        table[v] = static_cast<uint32_t>(scaled < targetMax ? scaled : targetMax);
      }
    }
    tables[c] = table;
  }
  for (int32_t c = 0; c < 4; ++c) {
    // A channel outside the value contributes nothing.
    if (sourceOffsets[c] < 0 || sourceOffsets[c] >= 32) sourceMasks[c] = 0, sourceOffsets[c] = 0;
    if (targetOffsets[c] < 0 || targetOffsets[c] >= 32) targetOffsets[c] = 32;
  }
}

CRGBAImageScanConverter::~CRGBAImageScanConverter() = default;

SImageRect CRGBAImageScanConverter::getRect() { return source->getRect(); }

P<IPixelFormat> CRGBAImageScanConverter::getPixelFormat() { return target; }

const uint8_t* CRGBAImageScanConverter::getLine(int32_t plane) {
  checkPlane(plane);
  if (!converted) {
    convertLine();
    converted = true;
  }
  return lineBuffer.get();
}

int32_t CRGBAImageScanConverter::getLineLength(int32_t plane) {
  checkPlane(plane);
  return lineBufferSize;
}

int32_t CRGBAImageScanConverter::getLineIndex() { return source->getLineIndex(); }

bool CRGBAImageScanConverter::nextLine() {
  bool moved = source->nextLine();
  if (moved) converted = false;
  return moved;
}

int32_t CRGBAImageScanConverter::skipLines(int32_t count) {
  int32_t skipped = source->skipLines(count);
  // When the source did not move, the converted line is still the current one and is kept.
  if (skipped > 0) converted = false;
  return skipped;
}

void CRGBAImageScanConverter::rewind() {
  source->rewind();
  converted = false;
}

namespace {
inline uint32_t shiftLeft(uint32_t v, int32_t offset) { return offset < 32 ? v << offset : 0; }
} // namespace

// Leaves the buffer untouched when the source has no line, as before its first nextLine: the
// buffer then holds its initial zeros or, after a rewind, the line converted last.
void CRGBAImageScanConverter::convertLine() {
  const uint8_t* in = source->getLine(0);
  uint8_t* out = lineBuffer.get();
  if (!in || !out) return;
  for (int32_t i = 0; i < width; ++i, in += sourceBytes, out += targetBytes) {
    uint32_t v = pixels::read(in, sourceBytes);
    uint32_t result = 0;
    for (int32_t c = 0; c < 4; ++c) {
      // From dib() to rgba(), 0x80FF4020 holds alpha 80, red FF, green 40 and blue 20; put at
      // offsets 24, 0, 8 and 16 they give 0x802040FF.
      result |= shiftLeft(tables[c][(v >> sourceOffsets[c]) & sourceMasks[c]], targetOffsets[c]);
    }
    pixels::write(out, targetBytes, result);
  }
}

P<CRGBAImageScanConverterFactory>& createCRGBAImageScanConverterFactory(P<CRGBAImageScanConverterFactory>& out) {
  return createObject(out);
}

} // namespace veko::gui
