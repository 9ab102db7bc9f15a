#pragma once

#include <cstdint>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/gui/image/IImageScan.h"
#include "veko/gui/image/IRGBAPixelFormat.h"

namespace veko::gui {

// A scan that delivers another scan's rectangle stretched or shrunk to a
// target size, interpolating bilinearly (20-bit positions, 11-bit
// weights) with 8-bit channels, each byte on its own. Sources in other
// formats are converted first, through the process-wide converter
// manager, to byte-order RGB (no alpha) or RGBA. Equal sizes pass the
// source through. Source lines are read forward; only a rewind of this scan
// rewinds the source.
class CScalingImageScan : public CObject, public virtual IImageScan {
public:
  // Throws CImageConversionError when the source must be converted and
  // cannot be, CInvalidArgError for a negative target size.
  CScalingImageScan(IImageScan* source, int32_t targetWidth, int32_t targetHeight);
  ~CScalingImageScan() override;

  // (0, 0, target width, target height), in pass-through too.
  SImageRect getRect() override;
  P<IPixelFormat> getPixelFormat() override;
  // Past the last line throws CInvalidArgError and reads nothing.
  const uint8_t* getLine(int32_t plane) override;
  int32_t getLineLength(int32_t plane) override;
  int32_t getLineIndex() override;
  bool nextLine() override;
  // Skipping past the end leaves the index at the target height, one
  // beyond the last line.
  int32_t skipLines(int32_t count) override;
  void rewind() override;

  bool isScaling() const { return scaling; }

private:
  struct SColumn {
    int32_t offset; // byte offset of the left pixel in a source line
    uint32_t right; // weight of the right pixel, 0..2047
  };

  void moveSourceTo(int32_t line);
  void computeLine();

  P<IImageScan> source;
  int32_t targetWidth = 0;
  int32_t targetHeight = 0;
  int32_t sourceWidth = 0;
  int32_t sourceHeight = 0;
  P<IRGBAPixelFormat> workFormat;
  int32_t bytesPerPixel = 0;
  int32_t lineIndex = -1;
  int32_t cachedSourceLine = -1;
  std::vector<uint8_t> sourceCopy;
  std::vector<uint8_t> outputLine;
  std::vector<SColumn> columns;
  bool lineReady = false;
  bool scaling = false;
};

} // namespace veko::gui
