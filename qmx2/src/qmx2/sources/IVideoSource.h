#pragma once

#include "qmx2/sources/ISource.h"

namespace qmx2::common {

class IQMXPicture;

// A source of video frames as pictures.
class IVideoSource : public virtual ISource {
public:
  virtual void setMaxSize(int32_t width, int32_t height) = 0;
  virtual int32_t getWidth() = 0;
  virtual int32_t getHeight() = 0;
  virtual double peekNextPictureTimestamp() = 0;
  // Null when no picture is available.
  virtual veko::P<IQMXPicture> getNextPicture() = 0;
  virtual int32_t getPixelAspectNum() = 0;
  virtual int32_t getPixelAspectDen() = 0;
  virtual double getFrameDuration() = 0;
  virtual int32_t getFrameRateNum() = 0;
  virtual int32_t getFrameRateDen() = 0;
};

} // namespace qmx2::common
