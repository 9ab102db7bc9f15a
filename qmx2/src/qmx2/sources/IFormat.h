#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko {
class IURI;
}

namespace qmx2::common {

// What every writer (format) answers, audio or video.
class IFormat : public virtual veko::IBase {
public:
  virtual bool isOpened() = 0;
  virtual void open() = 0;
  virtual void close() = 0;
  virtual veko::P<veko::IURI> getURI() = 0;
  virtual bool isLicenceFree() = 0;
  virtual veko::String getPluginName() = 0;
  // The bytes that this much audio (seconds) is expected to take.
  virtual int64_t getEstimatedSizeBytes(double duration) = 0;
};

} // namespace qmx2::common
