#pragma once

#include <cstdint>

#include "veko/base/IBase.h"

namespace freeimage {

// One picture: opened whole or for its header only, turned upright by its
// EXIF orientation, in 32 bits, fitted into a box with a crop and margins.
class IFreeImageReader : public virtual veko::IBase {
public:
  virtual void open() = 0;
  virtual void openOnlyMetadata() = 0;
  virtual void setRotation(int32_t code) = 0;
  virtual void setRotationAngle(double radians) = 0;
  virtual int32_t getOriginalWidth() = 0;
  virtual int32_t getOriginalHeight() = 0;
  virtual int32_t getWidth() = 0;
  virtual int32_t getHeight() = 0;
  virtual void setTargetSize(int32_t width, int32_t height, bool allowEnlarging, bool fitIntoBox) = 0;
  // The part of the picture to read, as shares of its size; the whole by
  // default. The cover editor reads whole pictures, so only callers of the
  // reader from outside it (and its tests and fuzzer) set one.
  virtual void setCrop(double x, double y, double width, double height) = 0;
  virtual void copyPixels(uint8_t* buffer, int32_t stride) = 0;
  virtual void close() = 0;
  virtual void onMessage(int32_t format, const char* text) = 0;
  virtual const char16_t* getErrorText() = 0;
  virtual const char* getDateTime() = 0;
  virtual const char* getModel() = 0;
  virtual int32_t getOrientation() = 0;
  virtual void setMarginAlpha(int32_t alpha) = 0;
  virtual void getContentRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) = 0;
  // The last FreeImage message, valid until the next one.
  virtual const char16_t* getLastMessage() = 0;
};

} // namespace freeimage
