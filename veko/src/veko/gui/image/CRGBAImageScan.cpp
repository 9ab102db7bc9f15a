/*
 * Hands out pointers straight into an RGBA image's pixels, one line of a rectangle at a time,
 * copying nothing. The constructor checks the rectangle and captures format, row 0 and stride;
 * nextLine and skipLines then derive the pointer that getLine returns. Before the first move, and
 * again after rewind, the index is -1 and that pointer is null.
 */
#include "veko/gui/image/CRGBAImageScan.h"

#include "veko/errors/CException.h"
#include "veko/gui/image/ScanPlanes.h"

namespace veko::gui {

CRGBAImageScan::CRGBAImageScan(IRGBAImage* scanned, const SImageRect* area) : image(scanned) {
  if (!scanned) throw CInvalidArgError(String::fromLatin1("image"), String::fromLatin1("CRGBAImageScan"));
  P<IRGBAPixelFormat> imageFormat = scanned->getRGBAPixelFormat();
  format = CRGBAPixelFormat::create(*imageFormat);
  int32_t w = scanned->getWidth();
  int32_t h = scanned->getHeight();
  rect = area ? *area : SImageRect{0, 0, w, h};
  // Checked in 64 bits: a rectangle outside the image would hand out
  // pointers outside its block.
  if (rect.x < 0 || rect.y < 0 || rect.width < 0 || rect.height < 0 || int64_t{rect.x} + rect.width > w ||
      int64_t{rect.y} + rect.height > h) {
    throw CInvalidArgError(String::fromLatin1("rect"), String::fromLatin1("CRGBAImageScan"));
  }
  bytesPerPixel = format->getBytesPerPixel();
  lineLength = rect.width * bytesPerPixel;
  stride = scanned->getStride();
  rowZero = scanned->getFirstRow();
}

P<IPixelFormat> CRGBAImageScan::getPixelFormat() { return format; }

const uint8_t* CRGBAImageScan::getLine(int32_t plane) {
  checkPlane(plane);
  return linePointer;
}

int32_t CRGBAImageScan::getLineLength(int32_t plane) {
  checkPlane(plane);
  return lineLength;
}

bool CRGBAImageScan::nextLine() {
  if (lineIndex + 1 >= rect.height) return false;
  ++lineIndex;
  // The stride is signed, so in a bottom-up image this walks from row 0 towards lower addresses.
  // lineIndex counts inside the rectangle, hence the added rect.y.
  linePointer = rowZero + int64_t{stride} * (rect.y + lineIndex) + int64_t{bytesPerPixel} * rect.x;
  return true;
}

int32_t CRGBAImageScan::skipLines(int32_t count) {
  if (count <= 0 || rect.height == 0) return 0;
  // With 10 lines, index 3 and count 20, count becomes 6, the index ends at 9 and 6 is returned.
  if (int64_t{lineIndex} + count >= rect.height) count = rect.height - lineIndex - 1;
  lineIndex += count;
  linePointer = rowZero + int64_t{stride} * (rect.y + lineIndex) + int64_t{bytesPerPixel} * rect.x;
  return count;
}

void CRGBAImageScan::rewind() {
  lineIndex = -1;
  linePointer = nullptr;
}

} // namespace veko::gui
