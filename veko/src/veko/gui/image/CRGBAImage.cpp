#include "veko/gui/image/CRGBAImage.h"

#include <cstring>

#include "veko/errors/CException.h"

namespace veko::gui {

namespace {

constexpr int32_t BytesPerPixel = 4;

[[noreturn]] void badArgument(const char* argument, const char* method) {
  throw CInvalidArgError(String::fromLatin1(argument), String::fromLatin1(method));
}

} // namespace

CRGBAImage::CRGBAImage(int32_t w, int32_t h, int32_t s) : width(w), height(h), stride(s) {
  if (w < 0) badArgument("width", "CRGBAImage::CRGBAImage");
  if (h < 0) badArgument("height", "CRGBAImage::CRGBAImage");
  int64_t rowBytes = int64_t{BytesPerPixel} * w;
  int64_t step = s == 0 ? rowBytes : (s < 0 ? -int64_t{s} : int64_t{s});
  if (step < rowBytes || step > INT32_MAX) badArgument("stride", "CRGBAImage::CRGBAImage");
  int64_t size = step * h;
  if (size > INT32_MAX) badArgument("size", "CRGBAImage::CRGBAImage");
  if (s == 0) stride = static_cast<int32_t>(rowBytes);
  bufferSize = static_cast<int32_t>(size);
  if (bufferSize > 0) {
    buffer.reset(new uint8_t[static_cast<size_t>(bufferSize)]());
    firstRow = stride < 0 ? buffer.get() + step * (h - 1) : buffer.get();
  }
}

CRGBAImage::~CRGBAImage() = default;

P<CRGBAImage> CRGBAImage::create(int32_t w, int32_t h, int32_t s) { return makeP<CRGBAImage>(w, h, s); }

P<CRGBAImage> CRGBAImage::createFromPixels(const void* pixels, int32_t s, int32_t w, int32_t h) {
  P<CRGBAImage> image = create(w, h);
  if (image->bufferSize == 0) return image;
  if (!pixels) badArgument("pixels", "CRGBAImage::createFromPixels");
  int64_t rowBytes = int64_t{BytesPerPixel} * w;
  if ((s < 0 ? -int64_t{s} : int64_t{s}) < rowBytes) badArgument("stride", "CRGBAImage::createFromPixels");
  const auto* source = static_cast<const uint8_t*>(pixels);
  for (int32_t r = 0; r < h; ++r) {
    std::memcpy(image->firstRow + rowBytes * r, source + int64_t{s} * r, static_cast<size_t>(rowBytes));
  }
  return image;
}

void CRGBAImage::getSize(int32_t& w, int32_t& h) const {
  w = width;
  h = height;
}

size_t CRGBAImage::offsetOf(const char* method, int32_t x, int32_t y) const {
  if (x < 0 || x >= width) badArgument("x", method);
  if (y < 0 || y >= height) badArgument("y", method);
  return static_cast<size_t>(firstRow - buffer.get() + int64_t{stride} * y + int64_t{BytesPerPixel} * x);
}

uint32_t CRGBAImage::getPixel(int32_t x, int32_t y) const {
  const uint8_t* p = buffer.get() + offsetOf("CRGBAImage::getPixel", x, y);
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void CRGBAImage::setPixel(int32_t x, int32_t y, uint32_t argb) {
  uint8_t* p = buffer.get() + offsetOf("CRGBAImage::setPixel", x, y);
  p[0] = static_cast<uint8_t>(argb);
  p[1] = static_cast<uint8_t>(argb >> 8);
  p[2] = static_cast<uint8_t>(argb >> 16);
  p[3] = static_cast<uint8_t>(argb >> 24);
}

} // namespace veko::gui
