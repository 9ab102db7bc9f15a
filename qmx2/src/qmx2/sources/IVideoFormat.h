#pragma once

#include "qmx2/plugin/IQMXPlugin.h"
#include "qmx2/sources/IFormat.h"

namespace qmx2::common {

class IQMXPicture;

// A writer of video frames.
class IVideoFormat : public virtual IFormat {
public:
  // The whole writer record, video words included.
  virtual IQMXPlugin::SFormatParams getVideoParameter() = 0;
  virtual void writeFrame(IQMXPicture* picture) = 0;
  // The picture kind the writer wants.
  virtual int32_t getWantedImageType() = 0;
};

} // namespace qmx2::common
