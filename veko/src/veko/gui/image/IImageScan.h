#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/gui/image/IPixelFormat.h"

namespace veko::gui {

struct SImageRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// A cursor over the lines of one rectangle of an image, top to bottom. The
// line index starts at -1, before the first line: call nextLine until it
// answers false and read getLine(0) after each successful call. A line
// pointer stays valid only until the scan moves. Only plane 0 exists; any
// other plane throws CInvalidArgError.
class IImageScan : public virtual IBase {
public:
  virtual SImageRect getRect() = 0;
  // The format of the pixels getLine delivers.
  virtual P<IPixelFormat> getPixelFormat() = 0;
  // The first pixel of the current line inside the rectangle.
  virtual const uint8_t* getLine(int32_t plane) = 0;
  // Rectangle width x bytes per pixel.
  virtual int32_t getLineLength(int32_t plane) = 0;
  virtual int32_t getLineIndex() = 0;
  // False, changing nothing, on the last line.
  virtual bool nextLine() = 0;
  // Advances by up to count lines; answers how many it skipped.
  virtual int32_t skipLines(int32_t count) = 0;
  // Back to the state before the first line.
  virtual void rewind() = 0;
};

} // namespace veko::gui
