#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/gui/image/CRGBAPixelFormat.h"
#include "veko/gui/image/IRGBAImage.h"

namespace veko {
class IAllocationTracker;
}

namespace veko::gui {

// The toolkit's in-memory bitmap, in a block of its own (cleared to 0) or
// over a block a caller supplies. Sizes are checked in 64 bits: a negative
// size, a stride shorter than a row or a block beyond 2 GiB throws
// CInvalidArgError. Blocks the image allocates are reported to the
// allocation tracker.
class CRGBAImage : public CObject, public virtual IRGBAImage {
public:
  // The DIB layout (blue, green, red, alpha). A stride of 0 is 4 * width; a
  // negative one stores the rows bottom-up.
  CRGBAImage(int32_t width, int32_t height, int32_t stride = 0);
  // Any RGBA layout. A stride of 0 is bytes per pixel * width. Without a
  // buffer the image allocates and owns one. A given buffer is used as it
  // is and must outlive the image unless ownsBuffer, in which case it came
  // from std::malloc and the image releases it with std::free (an image
  // refused for its size leaves the block to the caller).
  CRGBAImage(int32_t width, int32_t height, const IRGBAPixelFormat& format, int32_t stride = 0,
             uint8_t* buffer = nullptr, bool ownsBuffer = false);
  ~CRGBAImage() override;
  CRGBAImage(const CRGBAImage&) = delete;
  CRGBAImage& operator=(const CRGBAImage&) = delete;

  static P<CRGBAImage> create(int32_t width, int32_t height, int32_t stride = 0);
  static P<CRGBAImage> create(int32_t width, int32_t height, const IRGBAPixelFormat& format, int32_t stride = 0,
                              uint8_t* buffer = nullptr, bool ownsBuffer = false);
  // A top-down DIB-layout copy of width * height pixels whose row r starts
  // at firstRow + r * stride (a negative stride walks upwards in memory).
  static P<CRGBAImage> createFromPixels(const void* firstRow, int32_t stride, int32_t width, int32_t height);

  // IImage
  void getSize(int32_t& width, int32_t& height) const override;
  int32_t getWidth() const override { return width; }
  int32_t getHeight() const override { return height; }
  bool isOpaque() const override { return opaque; }
  P<IPixelFormat> getPixelFormat() override;
  P<IImageScan> tryCreateScan(IPixelFormat* wanted, SImageScanArea area = {},
                              IImageScanConverterFactory* factory = nullptr) override;
  P<IImageScan> createScan(IPixelFormat* wanted, SImageScanArea area = {},
                           IImageScanConverterFactory* factory = nullptr) override;
  void setUserObject(IBase* object) override;
  P<IBase> getUserObject() override;
  void setAttachedObject(IBase* object) override;
  P<IBase> getAttachedObject() override;

  // IRGBAImage
  P<IRGBAPixelFormat> getRGBAPixelFormat() override;
  const uint8_t* getBuffer() const override { return buffer; }
  uint8_t* getBuffer() override { return buffer; }
  int32_t getBufferSize() const override { return bufferSize; }
  void fill(uint32_t colour, double opacity) override;
  void setOpacity(double opacity) override;
  const uint8_t* getFirstRow() const override { return firstRow; }
  uint8_t* getFirstRow() override { return firstRow; }
  void setOpaque(bool value) override { opaque = value; }
  bool updateOpaque() override;
  int32_t getStride() const override { return stride; }
  void mirrorHorizontally() override;
  void flipVertically() override;
  void resize(int32_t width, int32_t height, int32_t mode) override;
  uint32_t getPixel(int32_t x, int32_t y) const override;
  void setPixel(int32_t x, int32_t y, uint32_t value) override;

  const CRGBAPixelFormat& getFormat() const { return *format; }
  int32_t getBytesPerPixel() const { return bytesPerPixel; }

private:
  // A block the image allocates is cleared unless `cleared` is false.
  void initialise(int32_t width, int32_t height, int32_t stride, uint8_t* buffer, bool ownsBuffer, bool cleared = true);
  void releaseBuffer();
  uint8_t* pixelAt(const char* method, int32_t x, int32_t y) const;

  int32_t width = 0;
  int32_t height = 0;
  P<CRGBAPixelFormat> format;
  int32_t bytesPerPixel = 0;
  uint8_t* buffer = nullptr;
  int32_t bufferSize = 0;
  bool ownsBuffer = false;
  uint8_t* firstRow = nullptr;
  int32_t stride = 0;
  bool opaque = false;
  P<IBase> userObject;
  P<IBase> attachedObject;
  P<IAllocationTracker> tracker;
};

} // namespace veko::gui
