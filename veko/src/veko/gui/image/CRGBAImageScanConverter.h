#pragma once

#include <cstdint>
#include <memory>

#include "veko/base/CObject.h"
#include "veko/gui/image/CRGBAPixelFormat.h"
#include "veko/gui/image/IImageScan.h"
#include "veko/gui/image/IImageScanConverterFactory.h"

namespace veko::gui {

// Converts between any two RGBA pixel formats, equal ones included.
class CRGBAImageScanConverterFactory : public CObject, public virtual IImageScanConverterFactory {
public:
  // Null unless both the target and the source scan's format are RGBA formats.
  P<IImageScan> tryCreateConverter(IImageScan* source, IPixelFormat* target) override;
  P<IImageScan> createConverter(IImageScan* source, IPixelFormat* target) override;
};

// A scan that delivers its source's lines in another RGBA format, each line
// converted once, on the first getLine after the source moved, into one
// reused buffer. Channels go through lookup tables of 2^source width
// entries (shared between channels of equal widths): a width scales as
// v * targetMax / sourceMax, truncated; a source without alpha gives full
// alpha.
class CRGBAImageScanConverter : public CObject, public virtual IImageScan {
public:
  // A source format that is no RGBA format throws CCastError.
  CRGBAImageScanConverter(IImageScan* source, const IRGBAPixelFormat& target);
  ~CRGBAImageScanConverter() override;

  SImageRect getRect() override;
  P<IPixelFormat> getPixelFormat() override;
  const uint8_t* getLine(int32_t plane) override;
  int32_t getLineLength(int32_t plane) override;
  int32_t getLineIndex() override;
  bool nextLine() override;
  int32_t skipLines(int32_t count) override;
  void rewind() override;

private:
  void convertLine();

  P<IImageScan> source;
  P<CRGBAPixelFormat> target;
  int32_t width = 0;
  int32_t lineBufferSize = 0;
  std::unique_ptr<uint8_t[]> lineBuffer;
  bool converted = false;
  int32_t sourceBytes = 0;
  int32_t targetBytes = 0;
  int32_t targetOffsets[4] = {};
  int32_t sourceOffsets[4] = {};
  uint32_t sourceMasks[4] = {};
  const uint32_t* tables[4] = {};
  std::unique_ptr<uint32_t[]> ownedTables[4];
};

} // namespace veko::gui
