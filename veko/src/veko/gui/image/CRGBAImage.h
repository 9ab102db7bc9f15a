#pragma once

#include <cstdint>
#include <memory>

#include "veko/base/CObject.h"
#include "veko/gui/image/IRGBAImage.h"

namespace veko::gui {

// The image in a block of its own, cleared to transparent black. Sizes are
// checked in 64 bits: a negative size, a stride shorter than a row or a
// block beyond 2 GiB throws CInvalidArgError.
class CRGBAImage : public CObject, public virtual IRGBAImage {
public:
  // A stride of 0 is 4 * width; a negative one stores the rows bottom-up.
  CRGBAImage(int32_t width, int32_t height, int32_t stride = 0);
  ~CRGBAImage() override;

  static P<CRGBAImage> create(int32_t width, int32_t height, int32_t stride = 0);
  // A top-down copy of width * height pixels whose row r starts at
  // firstRow + r * stride (a negative stride walks upwards in memory).
  static P<CRGBAImage> createFromPixels(const void* firstRow, int32_t stride, int32_t width, int32_t height);

  void getSize(int32_t& width, int32_t& height) const override;
  int32_t getWidth() const override { return width; }
  int32_t getHeight() const override { return height; }
  const uint8_t* getBuffer() const override { return buffer.get(); }
  uint8_t* getBuffer() override { return buffer.get(); }
  int32_t getBufferSize() const override { return bufferSize; }
  const uint8_t* getFirstRow() const override { return firstRow; }
  uint8_t* getFirstRow() override { return firstRow; }
  int32_t getStride() const override { return stride; }
  uint32_t getPixel(int32_t x, int32_t y) const override;
  void setPixel(int32_t x, int32_t y, uint32_t argb) override;

private:
  size_t offsetOf(const char* method, int32_t x, int32_t y) const;

  int32_t width;
  int32_t height;
  int32_t stride;
  int32_t bufferSize = 0;
  std::unique_ptr<uint8_t[]> buffer;
  uint8_t* firstRow = nullptr;
};

} // namespace veko::gui
