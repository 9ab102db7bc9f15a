#pragma once

#include <FreeImage.h>

#include <map>
#include <string>

#include "freeimage/IFreeImageReader.h"
#include "veko/base/CObject.h"
#include "veko/sync/IMutex.h"

namespace freeimage {

class CFreeImageReader : public veko::CObject, public virtual IFreeImageReader {
public:
  // A file reader (UTF-8 path) or, with data, a memory reader.
  CFreeImageReader(veko::P<veko::IMutex> mutex, std::string path, const uint8_t* data, int32_t size);
  ~CFreeImageReader() override;

  void open() override;
  void openOnlyMetadata() override;
  void setRotation(int32_t code) override;
  void setRotationAngle(double radians) override { extraRotation = radians; }
  int32_t getOriginalWidth() override { return originalWidth; }
  int32_t getOriginalHeight() override { return originalHeight; }
  // The box that copyPixels fills.
  int32_t getWidth() override {
    int32_t width = 0, height = 0;
    layoutBox(width, height);
    return width;
  }
  int32_t getHeight() override {
    int32_t width = 0, height = 0;
    layoutBox(width, height);
    return height;
  }
  void setTargetSize(int32_t width, int32_t height, bool allowEnlarging, bool fitIntoBox) override;
  void setCrop(double x, double y, double width, double height) override;
  void copyPixels(uint8_t* buffer, int32_t stride) override;
  void close() override;
  void onMessage(int32_t format, const char* text) override;
  const char16_t* getErrorText() override;
  const char16_t* getLastMessage() override;
  const char* getDateTime() override;
  const char* getModel() override;
  int32_t getOrientation() override;
  void setMarginAlpha(int32_t alpha) override { marginAlpha = alpha; }
  void getContentRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) override;

  // "file:///path" or "Memory block (n bytes)".
  std::string describeSource() const;
  int32_t getOutputX() const { return outputX; }
  int32_t getOutputY() const { return outputY; }
  int32_t getOutputWidth() const { return outputWidth; }
  int32_t getOutputHeight() const { return outputHeight; }

private:
  bool load(bool headerOnly);
  FREE_IMAGE_FORMAT detectFormat();
  // One model's tags; a failure is the reader's failure text and drops the
  // bitmap.
  void readTags(FREE_IMAGE_MDMODEL model);
  void readTagsOf(FREE_IMAGE_MDMODEL model);
  // Refuses (with the failure text) a picture whose header gives more
  // pixels than the image pixel limit, or whose size cannot be read before
  // its pixels are: FreeImage allocates what a header claims. Also one
  // whose loader would fill the bitmap with other sides than the header's
  // or look for its pixels beyond the end.
  bool sizeWithinLimit(FREE_IMAGE_FORMAT fif);
  bool loaderSeesHeader(FREE_IMAGE_FORMAT fif, uint64_t width, uint64_t height);
  // side x fraction, truncated, within 0 to most.
  static int32_t pixelsOf(int32_t side, double fraction, int32_t most);
  // The box of the layout: the target box when fit into box is on and both
  // its sides are above 0, else the crop.
  void layoutBox(int32_t& width, int32_t& height) const;
  void computeLayout();
  void fail(const std::string& text);
  void unload();

  veko::P<veko::IMutex> mutex;
  std::string path;
  const uint8_t* data;
  int32_t size;
  std::string lastMessage;
  std::string failureText;
  std::u16string errorText, lastMessageText;
  std::string dateTime, model;
  std::map<std::string, std::string> texts;
  std::map<std::string, int64_t> numbers;
  FIBITMAP* bitmap = nullptr;
  FIMEMORY* memory = nullptr;
  FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
  double cropX = 0, cropY = 0, cropW = 1, cropH = 1;
  double extraRotation = 0;
  int32_t boxWidth = 0, boxHeight = 0;
  bool allowEnlarging = true, fitIntoBox = false;
  int32_t marginAlpha = 255;
  int32_t originalWidth = 0, originalHeight = 0, bitmapWidth = 0, bitmapHeight = 0;
  int32_t cropPixelX = 0, cropPixelY = 0, cropWidth = 0, cropHeight = 0;
  int32_t outputWidth = 0, outputHeight = 0, outputX = 0, outputY = 0;
};

} // namespace freeimage
