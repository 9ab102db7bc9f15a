#pragma once

#include <cstdint>

#include "qmx2/mediainfo/model/IStream.h"

namespace qmx2::mediainfo {

class IVideoStream : public virtual IStream {
public:
  virtual int32_t getWidth() = 0;
  virtual int32_t getHeight() = 0;
  // The display aspect ratio as one number (width over height).
  virtual double getDisplayAspectNum() = 0;
  // Always 1.0: the ratio is carried whole by the numerator.
  virtual double getDisplayAspectDen() = 0;
};

} // namespace qmx2::mediainfo
