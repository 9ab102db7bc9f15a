/*
 * Serialises a picture by building the header in a local buffer, asking the image for a scan in
 * the dib pixel format and writing the gathered rows last to first. The stream form does the real
 * work; the URI form opens a stream around it, and the save forms turn a false answer into an
 * exception.
 */
#include "veko/gui/imaging/CBitmapImageSaver.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "veko/errors/CException.h"
#include "veko/gui/image/CRGBAPixelFormat.h"
#include "veko/gui/image/IImage.h"
#include "veko/streams/IOutStream.h"
#include "veko/streams/IStreamManager.h"
#include "veko/text/String.h"
#include "veko/win32/singletons/Creators.h"

namespace veko::gui {

namespace {

constexpr int32_t HeaderSize = 54;

// Stores the low byte first whatever the host's byte order; put32 builds on it, so 0x12345678
// becomes 78 56 34 12.
void put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void put32(uint8_t* at, uint32_t value) {
  put16(at, value);
  put16(at + 2, value >> 16);
}

} // namespace

// The image manager asks this before each attempt; trySaveImage does not look at the selector
// again.
bool CBitmapImageSaver::canSave(IBase* format, IBase*, bool) { return format == nullptr; }

bool CBitmapImageSaver::trySaveImage(IImage& image, IOutStream& stream, IBase*, IBase*, bool) {
  int32_t width = 0;
  int32_t height = 0;
  image.getSize(width, height);
  // The sizes of the header are 32-bit: checked in 64 bits before a byte is written.
  const int64_t rowBytes = int64_t{4} * width;
  const int64_t pixelBytes = rowBytes * height;
  // Even the try form throws for such a size. A 23170 x 23170 picture needs 2147395654 bytes and
  // passes, 23171 x 23171 does not. The limit also keeps the narrowing casts below exact.
  if (width < 0 || height < 0 || HeaderSize + pixelBytes > INT32_MAX)
    throw CInvalidArgError(String::fromLatin1("image"), String::fromLatin1("CBitmapImageSaver::trySaveImage"), this);

  uint8_t header[HeaderSize] = {};
  header[0] = 'B';
  header[1] = 'M';
  // For 3 x 2 pixels a row is 12 bytes, the pixels 24 and the file 78. Four-byte pixels keep each
  // row a multiple of four, so no padding is counted.
  put32(header + 2, static_cast<uint32_t>(HeaderSize + pixelBytes));
  put32(header + 10, HeaderSize);
  put32(header + 14, 40);
  put32(header + 18, static_cast<uint32_t>(width));
  put32(header + 22, static_cast<uint32_t>(height));
  put16(header + 26, 1);
  put16(header + 28, 32);
  put32(header + 34, static_cast<uint32_t>(pixelBytes));
  put32(header + 38, 2835);
  put32(header + 42, 2835);
  stream.write(header, HeaderSize);
  // With no pixels the header alone is a complete result, and no scan is requested.
  if (pixelBytes == 0) return true;

  // A scan walks top-down and the file is bottom-up: the rows are gathered first.
  P<CRGBAPixelFormat> dib = makeP<CRGBAPixelFormat>(CRGBAPixelFormat::dib());
  P<IImageScan> scan = image.createScan(dib.get(), SImageScanArea{nullptr, true});
  // The buffer starts zeroed, so rows the scan does not deliver are written as zeros.
  std::vector<uint8_t> pixels(static_cast<size_t>(pixelBytes));
  for (int32_t row = 0; row < height && scan->nextLine(); ++row)
    std::memcpy(pixels.data() + row * rowBytes, scan->getLine(0), static_cast<size_t>(rowBytes));
  for (int32_t row = height - 1; row >= 0; --row)
    stream.write(pixels.data() + row * rowBytes, static_cast<int32_t>(rowBytes));
  return true;
}

bool CBitmapImageSaver::trySaveImage(IImage& image, IURI& uri, IBase* format, IBase* options, bool flag) {
  P<IOutStream> stream = createOutStream(uri, 0, 2, false);
  if (!stream) return false;
  bool written = trySaveImage(image, *stream, format, options, flag);
  stream->close();
  return written;
}

void CBitmapImageSaver::saveImage(IImage& image, IOutStream& stream, IBase* format, IBase* options, bool flag) {
  if (!trySaveImage(image, stream, format, options, flag)) throw CFileFormatNotSupportedError(stream.getURI().get());
}

// Also thrown when no stream could be made for the URI, since trySaveImage answers false then too.
void CBitmapImageSaver::saveImage(IImage& image, IURI& uri, IBase* format, IBase* options, bool flag) {
  if (!trySaveImage(image, uri, format, options, flag)) throw CFileFormatNotSupportedError(&uri);
}

P<CBitmapImageSaver>& createCBitmapImageSaver(P<CBitmapImageSaver>& out) { return createObject(out); }

} // namespace veko::gui
